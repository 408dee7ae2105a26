#include "dataset/Subset.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "dataset/Interaction.h"
#include "dataset/SetFile.h"
#include "engine/Host.h"
#include "engine/TextFormat.h"

namespace {

// An ID bound of an item: a whole decimal number of 0 or more (blanks around
// it allowed). Text without digits, a sign or a trailing letter is no number:
// reading it as 0 would select IDs the item does not name.
bool ReadBound(std::string_view text, int32_t& value)
{
    text = TrimBlanks(text);
    if (text.empty() || text[0] == '+' || text[0] == '-') return false;
    return ParseInteger(text, value) && value >= 0;
}

// One item: "a", "a-b" or "a-b:s"; the ':' is looked for only after the '-'.
// False for an item that names no instance as written.
bool ReadItem(std::string_view item, SubsetRange& range)
{
    const size_t dash = item.find('-');
    if (dash == std::string_view::npos) {
        if (!ReadBound(item, range.first)) return false;
        range.last = range.first;
        range.step = 1;
        return range.first >= 1;
    }
    std::string_view last = item.substr(dash + 1);
    range.step = 1;
    const size_t colon = last.find(':');
    if (colon != std::string_view::npos) {
        if (!ReadBound(last.substr(colon + 1), range.step)) return false;
        last = last.substr(0, colon);
    }
    if (!ReadBound(item.substr(0, dash), range.first) || !ReadBound(last, range.last)) return false;
    return range.step >= 1 && range.first <= range.last && range.last >= 1;
}

bool RangeHolds(const SubsetRange& range, int32_t id)
{
    if (id < range.first || id > range.last) return false;
    return (int64_t{id} - range.first) % range.step == 0;
}

}  // namespace

bool SubsetSelection::Keeps(int32_t id, int32_t lb, int32_t ub) const
{
    switch (mode) {
    case open: return lb != ub;
    case closed: return lb >= ub;
    case list: break;
    }
    for (const SubsetRange& range : ranges)
        if (RangeHolds(range, id)) return true;
    return false;
}

SubsetSelection ParseSubsetSelection(const char* text)
{
    SubsetSelection selection;
    const std::string_view whole = text ? text : "";
    if (whole == "open") {
        selection.mode = SubsetSelection::open;
        return selection;
    }
    if (whole == "closed") {
        selection.mode = SubsetSelection::closed;
        return selection;
    }
    size_t start = 0;
    while (start <= whole.size()) {
        size_t stop = whole.find(';', start);
        if (stop == std::string_view::npos) stop = whole.size();
        const std::string_view item = whole.substr(start, stop - start);
        start = stop + 1;
        if (TrimBlanks(item).empty()) continue;
        SubsetRange range{};
        if (ReadItem(item, range))
            selection.ranges.push_back(range);
        else
            selection.rejected.emplace_back(item);
    }
    return selection;
}

int32_t SelectSubsetRows(CSVTable& table, const SubsetSelection& selection)
{
    int32_t kept = 0;
    int32_t write = 0;
    for (int32_t r = 0; r < table.count; ++r) {
        CSVRow& row = table.items[r];
        if (IsInstanceRow(row)) {
            if (!selection.Keeps(CellInt(row, kColID), BoundValue(row, kLB), BoundValue(row, kUB))) {
                for (int32_t c = 0; c < row.count; ++c) FreeCell(row.items[c]);
                row.count = 0;
                continue;
            }
            ++kept;
        }
        // The kept row changes places with the empty row of a dropped one:
        // a copy could fail for memory with the row in two slots, whose
        // cells would then be released twice.
        if (write != r) table.items[write].Exchange(row);
        ++write;
    }
    // Every row past the kept ones is a dropped row, empty.
    table.count = write;
    return kept;
}

namespace {

bool CutSubset(const char* setFile, const char* newSetFile, const char* selectionText)
{
    OwnedCSVTable table;
    if (!LoadSetTable(table, setFile)) return false;
    if (HostSameFile(setFile, newSetFile)) {
        ShowError("%sSubset file %s is the set file %s itself: a subset is written to a file of its own.",
                  MessageStart(), newSetFile, setFile);
        return false;
    }

    // One report: the items not taken, then what became of the subset. The
    // first of its messages begins the report, each later one a line of its own.
    BeginReport();
    const char* start = MessageStart();
    const SubsetSelection selection = ParseSubsetSelection(selectionText);
    for (const std::string& item : selection.rejected) {
        ShowMessage("%sSubset item \"%s\" is not valid: it selects no instance.", start, item.c_str());
        start = "\n";
    }
    const int32_t kept = SelectSubsetRows(table, selection);

    // A subset without instances is no set to work on: a mistyped selection
    // must not leave an empty set file behind (nor replace an older one).
    bool saved = false;
    if (kept == 0)
        ShowMessage("%sThe selection \"%s\" selects no instance of %s: set file %s not created.", start,
                    selectionText ? selectionText : "", setFile, newSetFile);
    else if ((saved = SaveCSVFile(table, newSetFile)))
        ShowMessage("%sSet file %s created with %d instances from %s set. \nOpen the file and update the "
                    "necessary data. Keep the ID of instances, to allow\nto use the same result file for "
                    "updating both, the set and the subset.",
                    start, newSetFile, kept, setFile);
    else
        ShowMessage("%sFile %s cannot be open.", start, newSetFile);
    ShowReport();
    return saved;
}

}  // namespace

bool GenerateSubset(const char* setFile, const char* newSetFile, const char* selectionText)
{
    bool saved = false;
    WithinOperation([&] { saved = CutSubset(setFile, newSetFile, selectionText); });
    return saved;
}
