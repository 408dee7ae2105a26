// The set file: one row per instance with its files, best known bounds and
// indicators, and the record of every accepted upload; and LoadSetInstance,
// the one way the dataset operations load the instance of a set row.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "dataset/CSV.h"
#include "dataset/Interaction.h"

class CRCPSP;

// Columns of an instance row, by position.
enum SetColumn : int32_t {
    kColID = 0,
    kColRef1 = 1,        // instance file, relative to g_instancePath
    kColRef2 = 2,        // resource-set file, relative to g_resourcePath, or "0"
    kColRef3 = 3,        // resource set inside that file
    kColLBValue = 4,
    kColLBRef = 5,
    kColLBTime = 6,
    kColUBValue = 7,
    kColUBRef = 8,
    kColUBTime = 9,
    kColOPTValue = 10,
    kColOPTRef = 11,
    kColOPTTime = 12,
    kColCPM = 13,
    kColSumPT = 14,
    kColActivities = 15,
    kColCNC = 16,        // network indicators 16..22
    kColTFI6 = 22,
    kColRenewable = 23,  // # RR, then RF/RR RU/RR RS/RR RC/RR
    kColNonrenewable = 28,  // # NR, then RF/NR RU/NR RS/NR RC/NR
    kColModes = 33,
};

// An instance row has at least this many cells (ID to OPT time).
inline constexpr int32_t kInstanceRowCells = 13;
// A row filled by the set initiation has all 34 columns.
inline constexpr int32_t kSetColumnCount = 34;

// The canonical column names, in column order.
extern const char* const kSetColumnNames[kSetColumnCount];

// The three bound triples of an instance row: value, reference, CPU time in
// milliseconds, at cells 4 + 3 * triple and the two after it.
enum BoundTriple : int32_t { kLB = 0, kUB = 1, kOPT = 2 };

inline constexpr int32_t BoundValueColumn(BoundTriple triple) { return 4 + 3 * triple; }
inline constexpr int32_t BoundRefColumn(BoundTriple triple) { return 5 + 3 * triple; }
inline constexpr int32_t BoundTimeColumn(BoundTriple triple) { return 6 + 3 * triple; }

int32_t BoundValue(const CSVRow& row, BoundTriple triple);
// The reference as an integer; a method name such as "CPM" reads as 0.
int32_t BoundReference(const CSVRow& row, BoundTriple triple);
int32_t BoundTime(const CSVRow& row, BoundTriple triple);
// A bound is empty when its value and its reference both read as 0.
bool BoundIsEmpty(const CSVRow& row, BoundTriple triple);

// Writes one bound triple of row (value, reference and time as "%d"),
// growing the row when it is shorter. The old strings are released unless
// keepOld is set (a table shown by the window may still point at them).
void SetResult(CSVTable& table, int32_t row, int32_t value, int32_t reference, int32_t time,
               BoundTriple triple, bool keepOld);

// At least 13 cells and an ID above 0.
bool IsInstanceRow(const CSVRow& row);

// The instance folder and the resource-set folder: prefixes to which file
// names are appended directly. Set by the command line, replaced by every
// answer of AskFolder, reset when another set file is loaded.
extern char g_instancePath[kFolderSize];
extern char g_resourcePath[kFolderSize];

// Whether the operations simplify instances (on unless switched off).
extern int g_simplify;

// The instance format of the set file read last (engine parameter
// "LoadFormat"), from its "Format" row; 1 until a set file names another.
extern int32_t g_loadFormat;

// The load format named by the "Format" row among the first ten rows of
// table, before its first instance-sized row; format unchanged without one.
int32_t ReadSetFormat(CSVTable& table, int32_t format);

// Sets both folders back to the current folder.
void ResetSetFolders();

// Forgets the cached set file with its "Format" row, the cached resource-set
// file and a resource-set folder question given up on; the folders stay. The
// desktop program calls it before every command: between two commands the
// user may edit any of these files, or want to be asked again.
void ForgetSetCaches();

// Runs step, which works on engine. An instance too large for memory makes
// an allocation fail somewhere inside it: the engine is then reset, keeping
// none of its storage for the next instance, and the result is false, so
// that the row fails and the rows after it go on.
bool WithinMemory(CRCPSP& engine, const std::function<void()>& step);

// Runs one whole operation of the dataset manager (a reset, an upload, a
// generation, a subset). Memory that runs out where no guard of a row
// catches it ends the operation: the cached set and resource-set files are
// forgotten and "Out of memory: nothing was saved." is said when the
// operation had changed no file yet (HostFilesChanged), "Out of memory."
// when it had. The operations write their files last, so what was not
// written by then stays as it was. False when memory ran out.
bool WithinOperation(const std::function<void()>& operation);

// Loads the instance of set row row into engine: the instance file named by
// Ref1, then the resource set named by Ref2 and Ref3, then preprocessing.
// setTable, when given, is used instead of reading the set file. Missing
// folders are asked with AskFolder. instanceName and instancePath, when
// given, receive Ref1 and the last instance path tried.
//
// Returns the row's ID when the instance was loaded; 0 when the row is not an
// instance row, when row equals the row count, when the user gave up on a
// missing file, or when a file was not valid or too large for memory
// (reported with ShowError); -1
// when row is past the row count, after releasing the cached set file and
// resource-set file. *outOfMemory, when given, tells whether the row was not
// loaded because memory ran out (which was said): a caller words no other
// failure of the row after it.
int32_t LoadSetInstance(const char* setFile, CRCPSP& engine, int32_t row,
                        std::string* instanceName, std::string* instancePath,
                        CSVTable* setTable, bool* outOfMemory = nullptr);
