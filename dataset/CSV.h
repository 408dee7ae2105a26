// The CSV line table: every data file of the dataset manager (set file,
// results file, best-known-solutions file, resource-set file) is read into
// one, worked on cell by cell and written back from it.
//
// One row per line, one cell per non-empty field. The table owns every cell
// string; only FreeCSVData and the cell setters release them. Destroying a
// table or a row releases the pointer arrays only, and a copied row shares
// its strings with the row it was copied from.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/TVector.h"

using CSVRow = TVector<char*>;
using CSVTable = TVector<CSVRow>;

// How reading a table from an open file ended.
struct CSVLoad {
    // The 1-based number of the first line whose text goes on after a
    // carriage return or holds a NUL byte; 0 when there is none.
    int32_t notTextLine = 0;
    // 0 when the file was read to its end; otherwise the system's error
    // number of the read that failed, ENOMEM when memory ran out.
    int error = 0;
};

// Reads an open text file from its current position to its end into an
// empty table. Every character of separators separates fields; consecutive
// separators count as one, so an empty field makes no cell. Every ';' between
// the first two double quotes of a line is read as ','. A line of any length
// is one row; a line without fields is an empty row, except at the end.
//
// A line's text ends at its first NUL byte or carriage return; a run of
// carriage returns right before the line end (or the end of the file) is
// part of the line end. A line that goes on after a carriage return, or holds
// a NUL byte, makes the file no text table (notTextLine): its table lacks the
// rest of that line, and after a NUL nothing more is read. A read that fails,
// a cell or row that memory cannot hold, end the reading with error set: the
// table then lacks the rest of the file. A caller that would write the file
// back from the table must refuse it in either case.
[[nodiscard]] CSVLoad LoadCSVFile(CSVTable& table, FILE* file, const char* separators);

// How reading a whole file into a table ended.
enum class CSVFileRead { read, notOpen, notText, failed };

// Reads the whole set, results or best-known-solutions file at path into an
// empty table, fields separated by ';'. A file that does not open gives
// notOpen and reads nothing. A file that is not a text table gives notText,
// one that cannot be read to its end, or that memory could not open, failed; the user is told which
// (RefuseUnread) and the table is left empty, so that nothing of it is ever
// written back.
CSVFileRead LoadCSVFile(CSVTable& table, const char* path);

// What a reader of the file at path does with a load that did not read a
// whole text table: empties the table and tells the user that the file
// cannot be read (naming what failed) or is not a text table (naming the
// first line that shows it). read, and nothing said, for a whole table.
CSVFileRead RefuseUnread(CSVTable& table, const char* path, const CSVLoad& load);

// LoadCSVFile of the set file at path, with "Cannot open %s file." said
// when it does not open. True when the table holds the file.
bool LoadSetTable(CSVTable& table, const char* path);

// Writes every row as one line, cells joined by ';'. A ';' inside a cell is
// first turned into ',' in the table's own cell, so the table then holds
// what was written. Returns false when a write failed.
bool SaveCSVFile(CSVTable& table, FILE* file);

// Rewrites the file at path with the table, through a temporary file that
// replaces the old one only when every write succeeded. Returns false, and
// leaves the old file as it was, otherwise.
bool SaveCSVFile(CSVTable& table, const char* path);

// Releases every cell string; rows and table keep their storage, so the table
// can be loaded again.
void FreeCSVData(CSVTable& table);

// A table of the operation's own, whose cells are released when it goes, on
// every path, a failed one included.
class OwnedCSVTable : public CSVTable {
public:
    OwnedCSVTable() = default;
    OwnedCSVTable(const OwnedCSVTable&) = delete;
    OwnedCSVTable& operator=(const OwnedCSVTable&) = delete;
    ~OwnedCSVTable() override { FreeCSVData(*this); }
};

// A new cell string holding a copy of text (exactly its length plus one).
// A cell that cannot be allocated throws std::bad_alloc: a table never holds
// a missing cell where a text was meant, which would be saved as an empty one.
char* NewCell(const char* text);

// Appends a new cell holding a copy of text ("" for null) to row. Nothing is
// appended, and nothing kept, when memory runs out (std::bad_alloc).
void AddCell(CSVRow& row, const char* text);

// Releases a cell string made by the reader, NewCell or a setter.
void FreeCell(char* cell);

// Replace a cell by a new string: the text itself, "%d" of value, or value
// with three decimals and a decimal comma (FormatDecimalComma). The old string
// is released when freeOld is set. When the new string cannot be allocated
// the cell keeps its old one and std::bad_alloc is thrown.
void SetCellText(char*& cell, const char* text, bool freeOld);
void SetCellInt(char*& cell, int32_t value, bool freeOld);
void SetCellReal(char*& cell, double value, bool freeOld);

// value with the given number of decimals. An undefined value gives "nan"
// and infinities "inf" and "-inf", whatever sign the runtime would print for
// an undefined value.
std::string FormatReal(double value, int decimals);

// FormatReal with three decimals and a decimal comma: 0.5 gives "0,500", -1
// gives "-1,000".
std::string FormatDecimalComma(double value);

// The text of a cell, "" for a missing cell or one without a string; never
// grows the row.
const char* CellText(const CSVRow& row, int32_t column);

// A cell read with the standard decimal integer conversion (LeadingInteger:
// leading blanks, a sign, digits; "2,500" reads 2, a text such as "CPM" reads
// 0). A missing cell reads 0; a number beyond 32 bits reads as the nearest
// 32-bit value. The numeric cells of a set file are read so; a cell that must
// be a whole number, as those of a result row, is read with ParseInteger.
int32_t CellInt(const CSVRow& row, int32_t column);
int32_t TextInt(const char* text);
