// Instance generation: the instances of a set written again as a numbered
// series of files, simplified as the set initiation simplifies them.
#pragma once

#include <cstdint>
#include <string>

#include "dataset/CSV.h"

// The file name of a generated instance: base, the ID and ".rcp" (single
// mode, Patterson format), ".mm" (multi-mode, PSPLIB format) or ".rcs" (a
// copy of a SAT-based instance file). base is a path prefix, written with
// '/' or '\\'.
std::string GeneratedInstanceName(const char* base, int32_t id, const char* extension);

class CRCPSP;

// Writes the instance of set row row (ID id), loaded in engine from
// instancePath: simplified when g_simplify is on and written in the format
// of its kind, or copied when it has a SAT part.
void GenerateInstance(CRCPSP& engine, const char* base, int32_t id, const std::string& instancePath,
                      int32_t row);

// Writes every instance row of the set, from the first instance row to the
// first row after it that is not an instance row. An instance that does not
// load is reported by the loader and passed over; each file is written whole
// or not at all. A set without an instance row is said to hold no set data.
// setTable, when given, is used instead of reading setFile.
void GenerateInstanceSet(const char* setFile, const char* base, CSVTable* setTable = nullptr);
