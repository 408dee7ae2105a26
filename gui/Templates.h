// The two files Corvane writes from nothing: the template of a new set file
// and the template of a results file for the open set. The user fills them
// in with a spreadsheet or a text editor.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "gui/MyListModel.h"

// The largest set a new set file template is written for.
inline constexpr int32_t kMaxNewInstances = 100000;

// The instance count entered for a new set file: a whole number from 1 to
// kMaxNewInstances, blanks around it allowed. False for anything else.
bool ReadInstanceCount(const std::string& text, int32_t& count);

// Header rows, the column row, count instance rows naming Patterson files
// "filename<i>.rcp" without a resource set, and the record-set heading.
// False when a write failed.
bool WriteDatasetTemplate(FILE* file, int32_t count);

// The header rows of a results file, its column row and one heuristic claim
// of 0 for every row of instances (the set's instance rows), by their IDs.
// False when a write failed.
bool WriteResultsTemplate(FILE* file, const MyListModel& instances);
