// The results upload: merges a researcher's results file into the set file,
// after validating every improving upper bound against its instance, keeps
// the best-known-solutions file and reports on the submission. With a check
// ID it is the solution check of one instance.
#pragma once

#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "dataset/CSV.h"

// The header rows ("# Author(s)" ...) and the column row of a results file,
// which the best-known-solutions file repeats.
extern const char* const kBKSHeaders[6];
extern const char* const kBKSColumns[5];

// setFile, resultsFile: paths. validate: check the schedule behind each
// improving upper bound ("noSolutions" switches it off). checkId: negative
// for an upload, an instance ID for a solution check. psplib, korvax: the
// report options (never both). setTable, resultsTable: the caller's tables
// (the desktop program's), worked on in place and never released here; null
// to read the files.
//
// False when a file cannot be read, when the results or the set hold no
// data, and when invalid data was found (then nothing is saved); true
// otherwise, also when nothing changed or a save failed.
bool UploadResults(const char* setFile, const char* resultsFile, bool validate, int32_t checkId, bool psplib,
                   bool korvax, CSVTable* setTable = nullptr, CSVTable* resultsTable = nullptr);

// The instance a result row names in its cell 0: the number itself when the
// cell is wholly a number of 1 or more (blanks around it allowed), else the ID of the first instance row
// whose Ref1 is that text with Ref2 and Ref3 both "0" (an instance without a
// resource set); -1 when none is.
int32_t ResultInstanceId(const CSVTable& setTable, const char* cell);

// A best-known-solutions table and the row of each instance in it, so that
// an upload of many claims does not search the table for each. The table
// changes only through this object, which enters every row it appends in
// the index; the cells are released with it.
class BKSTable {
public:
    BKSTable() = default;
    BKSTable(const BKSTable&) = delete;
    BKSTable& operator=(const BKSTable&) = delete;
    ~BKSTable() { FreeCSVData(table_); }

    // Reads the file at path into the empty table as LoadCSVFile does: a
    // file that does not open, or is not a text table, leaves it empty.
    CSVFileRead Load(const char* path);
    // Starts the empty table from the template of a new file.
    void StartFromTemplate();
    // Writes every row to file; false when a write failed.
    bool Save(FILE* file) { return SaveCSVFile(table_, file); }

    const CSVTable& Rows() const { return table_; }
    // The first row whose cell 0 reads id, -1 when none does.
    int32_t RowOf(int32_t id) const;
    // Makes a copy of result the row of instance id: the row of that
    // instance is replaced where it stands, or a new row is appended. Cell 0
    // becomes the numeric ID.
    void Put(const CSVRow& result, int32_t id);

private:
    void IndexRows();

    CSVTable table_;
    std::unordered_map<int32_t, int32_t> rowOf_;
};

// Puts a copy of results row resultsRow into the best-known-solutions table
// as the row of instance id (BKSTable::Put); a row outside the results table
// puts nothing.
void UpdateBKSRow(const CSVTable& resultsTable, BKSTable& bksTable, int32_t resultsRow, int32_t id);

// The rows of a best-known-solutions table, after its column row, that no
// upload could have written: a row cut short or damaged before its solution.
// The solution cells are not judged, since an upload without validation
// copies them as they stand. Empty rows do not count.
std::vector<int32_t> DamagedBKSRows(const CSVTable& bksTable);

// The reference number of a new upload: 1 plus the largest reference of the
// instance rows from firstInstanceRow on and of the record-set blocks ("ID"
// rows of two cells) already in the set, at least 1.
int32_t NewReferenceNumber(const CSVTable& setTable, int32_t firstInstanceRow);

// The template a best-known-solutions file starts from: six header rows and
// the column row.
void FillBKSTemplate(CSVTable& bksTable);
