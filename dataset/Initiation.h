// The set initiation: brings a set file up to date with computed bounds and
// instance indicators, or resets it to them, and ends with its statistics.
#pragma once

#include "dataset/CSV.h"

class CRCPSP;

// Normal mode completes what is missing: rows with an empty lower or upper
// bound get the critical-path or capacity bound and the sum of durations,
// and their indicator cells that still read negative are computed. Reset mode
// recomputes every row, clears the optima and cuts off the record of past
// uploads. The file is saved when anything changed; the statistics are
// reported on every run.
//
// setTable, when given, is worked on instead of reading the set file (the
// desktop program passes the table it shows; its replaced cell strings are
// then left to the window to release).
void InitiateLBUB(const char* setFile, bool reset, CSVTable* setTable = nullptr);

// Removes what the bounds, indicators and generated files of a set should
// not see: activities that take no time, resources that can never bind and,
// in a multi-mode instance, modes that are dominated or can never fit. False,
// with the instance half simplified, when the removals of activities would
// store more precedences than a simplified instance may hold (each removal
// bridges its predecessors to its successors).
bool SimplifyInstance(CRCPSP& engine);
