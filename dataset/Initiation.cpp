#include "dataset/Initiation.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dataset/Interaction.h"
#include "dataset/SetFile.h"
#include "dataset/Statistics.h"
#include "engine/Host.h"
#include "rcpsp/CRCPSP.h"

namespace {

// A row that still needs a computed value holds a negative number in it.
inline constexpr const char* kMissingCell = "-1";

struct Counters {
    int32_t newLowerBounds = 0;
    int32_t newUpperBounds = 0;
    int32_t changes = 0;
};

// Which replaced cell strings may be released: all of them in a table the
// operation read itself; in a table the window shows, only the cells this
// run appended to the row, which no view has seen.
struct CellOwnership {
    bool all;
    int32_t firstAppended;
    bool operator()(int32_t column) const { return all || column >= firstAppended; }
};

bool IsColumnRow(const CSVRow& row)
{
    return row.count >= 4 && std::strcmp(CellText(row, kColID), "ID") == 0;
}

// Cells 1..33 get the canonical names; cell 0 and cells past the 34th stay.
void WriteColumnNames(CSVRow& row, bool freeOld)
{
    for (int32_t c = 1; c < kSetColumnCount; ++c) {
        if (c < row.count) {
            if (std::strcmp(CellText(row, c), kSetColumnNames[c]) != 0)
                SetCellText(row[c], kSetColumnNames[c], freeOld);
        } else {
            AddCell(row, kSetColumnNames[c]);
        }
    }
}

bool AnyNegative(const CSVRow& row, int32_t first, int32_t last)
{
    for (int32_t c = first; c <= last; ++c)
        if (CellInt(row, c) < 0) return true;
    return false;
}

int64_t StoredArcs(CRCPSP& engine)
{
    int64_t stored = 0;
    for (int32_t i = 0; i < engine.successors.Count(); ++i) stored += engine.successors[i].count;
    return stored;
}

// The entries a removal of activity a adds to the successor lists.
int64_t BridgesOf(CRCPSP& engine, int32_t a)
{
    int64_t before = 0, after = 0;
    for (int32_t y = 1; y <= engine.PredecessorCount(a); ++y) before += engine.Predecessor(a, y) >= 1;
    for (int32_t x = 1; x <= engine.SuccessorCount(a); ++x) after += engine.Successor(a, x) <= engine.ActivityCount();
    return 2 * before * after;
}

// Share of the pairs (resource of the kind, activity) in which some mode of
// the activity needs the resource; 0 without any pair. The used pairs over
// all pairs in one division, not the resource use divided again by the
// resource count: the two roundings could differ in the written decimals.
double ResourceFactor(CRCPSP& engine, bool renewable)
{
    const int32_t n = engine.ActivityCount();
    const int32_t renewables = engine.RenewableCount();
    const int32_t resources = renewable ? renewables : engine.ResourceCount() - renewables;
    if (resources < 1 || n < 1) return 0.0;
    const int64_t pairs = int64_t{resources} * n;
    return static_cast<double>(engine.UsedResourcePairs(renewable)) / static_cast<double>(pairs);
}

double AverageModes(CRCPSP& engine)
{
    const int32_t n = engine.ActivityCount();
    int64_t modes = 0;
    for (int32_t a = 1; a <= n; ++a) modes += engine.ModeCount(a);
    return static_cast<double>(modes) / static_cast<double>(n);
}

// Writes the indicator cells 13..33 in column order: all of them in reset
// mode, else those that still read negative. The values are taken at the
// moment their cell is written, in the order the indicators are defined:
// the critical path is read before ResourceStrength, which changes it in a
// multi-mode instance.
void WriteIndicators(CSVRow& row, CRCPSP& engine, bool reset, CellOwnership owned, Counters& counters)
{
    const int32_t n = engine.ActivityCount();
    const int32_t resources = engine.ResourceCount();
    const int32_t renewable = engine.RenewableCount();
    for (int32_t c = kColCPM; c < kSetColumnCount; ++c) {
        if (!reset && CellInt(row, c) >= 0) continue;
        ++counters.changes;
        char*& cell = row[c];
        const bool freeOld = owned(c);
        switch (c) {
        case kColCPM: SetCellInt(cell, engine.cpmLength, freeOld); break;
        case kColSumPT: SetCellInt(cell, engine.durationSum, freeOld); break;
        case kColActivities: SetCellInt(cell, n, freeOld); break;
        case kColCNC: SetCellReal(cell, engine.networkIndicators[1], freeOld); break;
        case kColCNC + 1: SetCellReal(cell, engine.networkIndicators[0], freeOld); break;
        case kColCNC + 2:
        case kColCNC + 3:
        case kColCNC + 4:
        case kColCNC + 5:
        case kColTFI6: SetCellReal(cell, engine.networkIndicators[c - kColCNC], freeOld); break;
        case kColRenewable: SetCellInt(cell, renewable, freeOld); break;
        case kColRenewable + 1: SetCellReal(cell, ResourceFactor(engine, true), freeOld); break;
        case kColRenewable + 2: SetCellReal(cell, engine.ResourceUse(true), freeOld); break;
        case kColRenewable + 3: SetCellReal(cell, engine.ResourceStrength(true), freeOld); break;
        case kColRenewable + 4: SetCellReal(cell, engine.ResourceConstrainedness(true), freeOld); break;
        case kColNonrenewable: SetCellInt(cell, resources - renewable, freeOld); break;
        case kColNonrenewable + 1: SetCellReal(cell, ResourceFactor(engine, false), freeOld); break;
        case kColNonrenewable + 2: SetCellReal(cell, engine.ResourceUse(false), freeOld); break;
        case kColNonrenewable + 3: SetCellReal(cell, engine.ResourceStrength(false), freeOld); break;
        case kColNonrenewable + 4: SetCellReal(cell, engine.ResourceConstrainedness(false), freeOld); break;
        case kColModes: SetCellReal(cell, AverageModes(engine), freeOld); break;
        }
    }
}

// Readies the loaded instance of a row for its figures: simplification when
// its resource cells are to be written, the network indicators when theirs
// are. This is where a large instance needs the most memory. False when the
// simplification would grow the instance too far.
bool PrepareInstance(const CSVRow& row, CRCPSP& engine, bool reset)
{
    const bool resourcesToDo = reset || AnyNegative(row, kColRenewable, kColModes);
    // The mode combinations of a SAT-based instance are not in its modes:
    // simplifying could remove a combination that is the only feasible one,
    // and its critical path over the shortest modes bounds nothing.
    const bool hasSATPart = engine.SATPart().VariableCount() > 0;
    if (!hasSATPart && resourcesToDo && g_simplify >= 1 && !SimplifyInstance(engine)) return false;
    if (hasSATPart) {
        engine.cpmLength = 0;
        engine.capacityBound = 0;
    }
    if (reset || AnyNegative(row, kColCNC, kColTFI6)) {
        engine.OrderStrength();
        engine.NetworkIndicators();
    }
    return true;
}

// Writes the bounds and indicators of an instance row whose instance is
// loaded and prepared in engine.
void WriteRow(CSVRow& row, CRCPSP& engine, bool reset, bool lbEmpty, bool ubEmpty, CellOwnership owned,
              Counters& counters)
{
    if (reset || lbEmpty) {
        const bool capacityLarger = engine.cpmLength < engine.capacityBound;
        SetCellInt(row[kColLBValue], std::max(engine.cpmLength, engine.capacityBound), owned(kColLBValue));
        SetCellText(row[kColLBRef], capacityLarger ? "Capacity LB" : "CPM", owned(kColLBRef));
        SetCellText(row[kColLBTime], "0", owned(kColLBTime));
        ++counters.newLowerBounds;
    }
    if (reset || ubEmpty) {
        const bool hasResources = engine.ResourceCount() > 0;
        SetCellInt(row[kColUBValue], hasResources ? engine.durationSum : engine.cpmLength, owned(kColUBValue));
        SetCellText(row[kColUBRef], hasResources ? "Sum PT" : "CPM", owned(kColUBRef));
        SetCellText(row[kColUBTime], "0", owned(kColUBTime));
        ++counters.newUpperBounds;
    }
    if (reset) {
        for (int32_t c = kColOPTValue; c <= kColOPTTime; ++c) SetCellText(row[c], "0", owned(c));
    }
    WriteIndicators(row, engine, reset, owned, counters);
}

// WriteRow as one step: a row whose figures memory cannot hold keeps every
// cell it had, as a row whose instance does not load, never some new figures
// and some old. Replaced strings are released once the whole row is written.
bool WriteRowWhole(CSVRow& row, CRCPSP& engine, bool reset, bool lbEmpty, bool ubEmpty, CellOwnership owned,
                   Counters& counters)
{
    std::vector<char*> before;
    bool kept = false;
    Counters rowCounters;
    const bool fits = WithinMemory(engine, [&] {
        before.assign(row.items, row.items + row.count);
        kept = true;
        WriteRow(row, engine, reset, lbEmpty, ubEmpty, CellOwnership{false, INT32_MAX}, rowCounters);
    });
    const int32_t old = static_cast<int32_t>(before.size());
    if (!fits) {
        if (!kept) return false;
        for (int32_t c = 0; c < row.count; ++c)
            if (c >= old || row.items[c] != before[static_cast<size_t>(c)]) FreeCell(row.items[c]);
        for (int32_t c = 0; c < old; ++c) row.items[c] = before[static_cast<size_t>(c)];
        row.count = old;
        return false;
    }
    for (int32_t c = 0; c < old && c < row.count; ++c)
        if (row.items[c] != before[static_cast<size_t>(c)] && owned(c)) FreeCell(before[static_cast<size_t>(c)]);
    counters.newLowerBounds += rowCounters.newLowerBounds;
    counters.newUpperBounds += rowCounters.newUpperBounds;
    counters.changes += rowCounters.changes;
    return true;
}

// Cuts the record of past uploads off a reset table: after the last row that
// yielded an instance, the rows of three or more cells stay up to the first
// shorter row, which goes with everything after it; the table then ends with
// the record-set marker. A table without any instance row keeps its header
// and column rows: the cut then starts after the set's (first) column row. A
// row of "ID" and names further down belongs to the record and goes with it.
void CutRecordSets(CSVTable& table, int32_t lastInstanceRow, int32_t columnRow, bool freeOld)
{
    int32_t r = (lastInstanceRow >= 0 ? lastInstanceRow : columnRow) + 1;
    if (lastInstanceRow < 0 && columnRow < 0) {
        // Nothing tells where the set's own rows end: only an old marker and
        // what follows it go.
        r = table.count;
        for (int32_t k = 0; k < table.count; ++k) {
            const CSVRow& row = table.items[k];
            if (row.count == 1 && std::strcmp(CellText(row, 0), "# Record sets:") == 0) {
                r = k;
                break;
            }
        }
    }
    while (r < table.count && table.items[r].count >= 3) ++r;
    for (int32_t k = r; k < table.count; ++k) {
        CSVRow& row = table.items[k];
        if (freeOld)
            for (int32_t c = 0; c < row.count; ++c) FreeCell(row.items[c]);
        row.count = 0;
    }
    if (r < table.count) table.count = r;
    AddCell(table[table.count], "# Record sets:");
}

void ReportAndSave(CSVTable& table, const char* setFile, const Counters& counters)
{
    if (counters.newLowerBounds + counters.newUpperBounds + counters.changes <= 0) return;
    BeginReport();
    ShowMessage("\nNew results:");
    if (counters.newLowerBounds > 0) ShowMessage("\n %d new lower bounds", counters.newLowerBounds);
    if (counters.newUpperBounds > 0) ShowMessage("\n %d new upper bounds", counters.newUpperBounds);
    if (counters.changes > 0) ShowMessage("\n indicators calculated");
    if (SaveCSVFile(table, setFile))
        ShowMessage("\nResults saved in %s", setFile);
    else
        ShowMessage("\nResults cannot be saved in %s", setFile);
    ShowReport();
}

}  // namespace

bool SimplifyInstance(CRCPSP& engine)
{
    bool removed = false;
    int64_t stored = StoredArcs(engine);
    for (int32_t i = engine.ActivityCount(); i >= 1; --i) {
        if (engine.Duration(i) == 0) {
            stored += BridgesOf(engine, i);
            if (stored > kMaxSimplifiedArcs) return false;
            engine.RemoveActivity(i);
            removed = true;
        }
    }
    if (removed) engine.Preprocess();
    // The activities that may run beside each one follow from the network
    // alone, which the removals of resources and modes leave as it is: one
    // table serves every pass instead of a table built anew for each.
    TSetOfSets<int> beside;
    engine.ParallelActivities(beside, nullptr);
    auto removeResources = [&engine, &beside] { return engine.RemoveIrrelevantResources(beside, nullptr); };
    if (engine.multiMode) {
        // A removed resource can make modes dominated and a removed mode can
        // make a resource irrelevant: go on until a whole pass changes nothing.
        // The resources go first in every pass, so the two calls are
        // sequenced apart (the operands of one expression are not).
        for (;;) {
            const int32_t resources = removeResources();
            const int32_t modes = engine.ReduceModes();
            if (resources == 0 && modes == 0) break;
        }
    } else {
        removeResources();
    }
    return true;
}

namespace {

void InitiateSet(const char* setFile, bool reset, CSVTable* setTable)
{
    OwnedCSVTable ownTable;
    if (!setTable) {
        // A mistyped name is no empty set: nothing is read or created. Nor
        // is a file that is no text table rewritten without what it holds.
        if (!LoadSetTable(ownTable, setFile)) {
            SetStatistics(ownTable);
            return;
        }
    }
    CSVTable& table = setTable ? *setTable : ownTable;
    // Strings of a table the window shows may still be on screen.
    const bool freeOld = setTable == nullptr;

    CRCPSP engine;
    // The instances are loaded from the rows being worked on, not from the
    // file as it was read: a row of a new set file (ID and three references)
    // becomes an instance row only when it is filled, and a reset must
    // compute it in the same run. This first call settles the folders before
    // any row is changed. The loader scans the "Format" row only for a set
    // file named otherwise than the last one, but this table was just read:
    // a set file whose format was edited since the last run under the same
    // name is read in its new format.
    g_loadFormat = ReadSetFormat(table, g_loadFormat);
    LoadSetInstance(setFile, engine, table.count, nullptr, nullptr, &table);
    Counters counters;
    int32_t lastInstanceRow = -1;
    int32_t columnRow = -1;
    int32_t shown = 0;
    for (int32_t r = 0; r < table.count; ++r) {
        RowProgress(r, table.count, shown);
        CSVRow& row = table[r];
        if (IsColumnRow(row)) {
            if (columnRow < 0) columnRow = r;
            if (reset || row.count < kSetColumnCount) {
                ++counters.changes;
                WriteColumnNames(row, freeOld);
            }
            continue;
        }
        if (row.count < 4 || CellInt(row, kColID) < 1) continue;
        const CellOwnership owned{freeOld, row.count};
        while (row.count < kSetColumnCount) {
            AddCell(row, kMissingCell);
            ++counters.changes;
        }
        const bool lbEmpty = BoundIsEmpty(row, kLB);
        const bool ubEmpty = BoundIsEmpty(row, kUB);
        if (!reset && !lbEmpty && !ubEmpty) continue;
        // A row whose instance does not load keeps its cells: the engine then
        // holds nothing of this row, perhaps the instance of an earlier one.
        if (LoadSetInstance(setFile, engine, r, nullptr, nullptr, &table) < 1) continue;
        lastInstanceRow = r;
        // An instance too large for memory fails here at the latest; its row
        // keeps its cells.
        bool prepared = false;
        if (!WithinMemory(engine, [&] { prepared = PrepareInstance(row, engine, reset); }) ||
            (prepared && !WriteRowWhole(row, engine, reset, lbEmpty, ubEmpty, owned, counters))) {
            ShowError("%sInstance %s: not enough memory for this instance.", MessageStart(), CellText(row, kColID));
            continue;
        }
        if (!prepared) {
            ShowError("%sInstance %s: removing its activities of duration 0 would store more than %lld precedences.",
                      MessageStart(), CellText(row, kColID), static_cast<long long>(kMaxSimplifiedArcs));
            continue;
        }
    }
    if (reset) CutRecordSets(table, lastInstanceRow, columnRow, freeOld);

    ReportAndSave(table, setFile, counters);
    SetStatistics(table);

    // The set file may change before the next operation of the process reads
    // it: its cached copy and the cached resource-set file go now.
    LoadSetInstance(setFile, engine, INT32_MAX, nullptr, nullptr, &table);
}

}  // namespace

void InitiateLBUB(const char* setFile, bool reset, CSVTable* setTable)
{
    // Held also by a run that will fill nothing: whether it does is known
    // only once the file is read.
    WithinOperation([&] {
        const SetFileLock lock(setFile);
        InitiateSet(setFile, reset, setTable);
    });
}
