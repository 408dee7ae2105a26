// Subsets: a new set file that keeps the instances chosen by an ID list, or
// the open or the closed instances, with every other row of the set file
// (header rows, column row, record-set blocks) as it stands, so that the
// same results files can update both the set and the subset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dataset/CSV.h"

// One item of an ID list: the IDs first, first + step, ... up to last.
struct SubsetRange {
    int32_t first;
    int32_t last;
    int32_t step;
};

// A subset selection: exactly "open", exactly "closed", or a list of
// items separated by ';' ("1-10:3;2;4-5"). The list is kept as its ranges,
// never expanded: "1-2147483647" is one range.
struct SubsetSelection {
    enum Mode { list, open, closed };
    Mode mode = list;
    std::vector<SubsetRange> ranges;
    // Items that name no instance as written ("3-", "a", "1-10:0", "9-2"):
    // they select nothing and are reported.
    std::vector<std::string> rejected;

    // Whether the instance row with this ID, LB and UB stays in the subset.
    bool Keeps(int32_t id, int32_t lb, int32_t ub) const;
};

SubsetSelection ParseSubsetSelection(const char* text);

// Removes from table the instance rows the selection does not keep;
// every other row stays, in its order. Returns the number of instance rows
// kept. The cells of removed rows are released.
int32_t SelectSubsetRows(CSVTable& table, const SubsetSelection& selection);

// Reads setFile, cuts it by the selection and writes the result to
// newSetFile as a whole (never a partial file), reporting through the
// user-interaction layer in one report. The source set file is never
// changed: a target that names it is refused, and so is a selection that
// keeps no instance (nothing is written then). True when the new set file
// was written.
bool GenerateSubset(const char* setFile, const char* newSetFile, const char* selection);
