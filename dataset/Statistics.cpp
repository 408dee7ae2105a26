/*
 * Tallies the instance rows of a set table and reports the totals through the user-interaction
 * layer. SetStatistics passes each instance row to CountRow, which adds the row's nonzero bounds
 * to one BoundSums per kind and counts each positive upload reference in a ReferenceCounts entry.
 * The report then divides those totals by the instance count. The console and the window show the
 * same lines, differing only in the format strings picked from two StatisticsTexts.
 */
#include "dataset/Statistics.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "dataset/CSV.h"
#include "dataset/Interaction.h"
#include "dataset/SetFile.h"

namespace {

// Counts of one upload reference, listed in the order first met.
struct ReferenceCounts {
    // Only positive references get an entry; each counter counts the rows whose bound of that kind
    // carries this reference.
    int32_t reference;
    int32_t lowerBounds = 0;
    int32_t upperBounds = 0;
    int32_t optima = 0;
};

// Sums and the largest CPU time of one bound kind. The sums are kept in 64
// bits: a large set with long runs passes 2^31 milliseconds.
struct BoundSums {
    int64_t values = 0;
    int64_t timeSum = 0;
    int64_t timeMax = 0;
    double deviationSum = 0.0;
};

struct SetCounts {
    int32_t instances = 0;
    int32_t solved = 0;
    int32_t closed = 0;
    int32_t open = 0;
    BoundSums lower;
    BoundSums upper;
    // For the optimum only the CPU times are summed: its values and deviation are never reported.
    BoundSums optimum;
    std::vector<ReferenceCounts> references;

    // A linear search keeps the entries in the order first met; an unseen reference is appended
    // with all counts at 0, and the caller increments the returned entry at once.
    ReferenceCounts& Reference(int32_t reference)
    {
        auto found = std::find_if(references.begin(), references.end(),
                                  [reference](const ReferenceCounts& r) { return r.reference == reference; });
        if (found != references.end()) return *found;
        references.push_back(ReferenceCounts{reference});
        return references.back();
    }
};

// Adds one nonzero bound: its value, its time and, when the row knows its
// critical path, its deviation over it.
void AddBound(BoundSums& sums, const CSVRow& row, BoundTriple triple, int32_t value)
{
    sums.values += value;
    const int64_t time = BoundTime(row, triple);
    sums.timeSum += time;
    sums.timeMax = std::max(sums.timeMax, time);
    // A row shorter than the CPM column, or with CPM 0, adds nothing to the deviation but still
    // counts in the report's divisor. Example: value 55 over CPM 50 adds 0.1, shown as 10.00% for
    // a set of one instance.
    if (row.count > kColCPM) {
        const int32_t cpm = CellInt(row, kColCPM);
        if (cpm > 0) sums.deviationSum += static_cast<double>(value - cpm) / cpm;
    }
}

void CountRow(SetCounts& counts, const CSVRow& row)
{
    ++counts.instances;
    const int32_t lb = BoundValue(row, kLB);
    if (lb > 0) {
        AddBound(counts.lower, row, kLB, lb);
        const int32_t reference = BoundReference(row, kLB);
        if (reference > 0) ++counts.Reference(reference).lowerBounds;
    }
    const int32_t ub = BoundValue(row, kUB);
    if (ub > 0) {
        AddBound(counts.upper, row, kUB, ub);
        const int32_t reference = BoundReference(row, kUB);
        if (reference > 0) ++counts.Reference(reference).upperBounds;
    }
    // A row counts as closed whenever its LB is not below its UB, so a row with both bounds 0 is
    // closed too.
    if (lb < ub)
        ++counts.open;
    else
        ++counts.closed;
    const int32_t opt = BoundValue(row, kOPT);
    if (opt > 0) {
        ++counts.solved;
        counts.optimum.timeSum += BoundTime(row, kOPT);
        counts.optimum.timeMax = std::max<int64_t>(counts.optimum.timeMax, BoundTime(row, kOPT));
        const int32_t reference = BoundReference(row, kOPT);
        if (reference > 0) ++counts.Reference(reference).optima;
    }
}

// Returns the share in percent with two decimals: Percent(3, 40) formats 7.5.
std::string Percent(double part, double whole) { return FormatReal(100.0 * part / whole, 2); }

// The report's lines in each form of the user-interaction layer: the window
// aligns its columns with tabs alone and starts without a newline.
struct StatisticsTexts {
    const char* header;        // instance count
    const char* solved;        // count, percentage
    const char* closed;
    const char* open;
    const char* deviation;     // lower and upper percentage
    const char* lowerSum;      // sum
    const char* upperSum;
    const char* openUnits;     // sum, percentage
    const char* lowerTime;     // average and largest seconds
    const char* upperTime;
    const char* optimumTime;
    const char* lowerCount;    // count, percentage
    const char* upperCount;
    const char* optimumCount;
};

// Console lines start with a newline and pad with blanks and tabs; the window form below uses tabs
// alone.
const StatisticsTexts kConsoleTexts = {
    "\nSet statistics:\nNumber of instances:\t %d",
    "\n- Solved (exact proc.):\t %d (%s%%)",
    "\n- Closed (LB=UB):\t %d (%s%%)",
    "\n- Open (LB<UB):\t\t %d (%s%%)",
    "\nAverage deviation over CPM:\n- Lower bound:\t%s%%\n- Upper bound:\t%s%%",
    "\nSum of lower bounds:\t %lld",
    "\nSum of upper bounds:\t %lld",
    "\nOpen time units:\t %lld (%s%%)",
    "\nAvg CPU lower bounds:\t %ss (max %ss)",
    "\nAvg CPU upper bounds:\t %ss (max %ss)",
    "\nAvg CPU optimal sol.:\t %ss (max %ss)",
    "\n- Lower bounds:\t %d (%s%%)",
    "\n- Upper bounds:\t %d (%s%%)",
    "\n- Optimal solutions:\t %d (%s%%)",
};

const StatisticsTexts kWindowTexts = {
    "Set statistics:\nNumber of instances:\t%d",
    "\n- Solved (exact proc.):\t%d (%s%%)",
    "\n- Closed (LB=UB):\t\t%d (%s%%)",
    "\n- Open (LB<UB):\t\t%d (%s%%)",
    "\nAverage deviation over CPM:\n- Lower bound:\t\t%s%%\n- Upper bound:\t\t%s%%",
    "\nSum of lower bounds:\t%lld",
    "\nSum of upper bounds:\t%lld",
    "\nOpen time units:\t\t%lld (%s%%)",
    "\nAvg CPU lower bounds:\t%ss (max %ss)",
    "\nAvg CPU upper bounds:\t%ss (max %ss)",
    "\nAvg CPU optimal sol.:\t%ss (max %ss)",
    "\n- Lower bounds:\t\t%d (%s%%)",
    "\n- Upper bounds:\t\t%d (%s%%)",
    "\n- Optimal solutions:\t\t%d (%s%%)",
};

void ShowCountLine(const char* format, int32_t count, double instances)
{
    ShowMessage(format, count, Percent(count, instances).c_str());
}

// The average time is divided by every instance, not only those with the bound. Example: 4500 ms
// over 3 instances gives 1.500 s; a largest time of 2000 ms gives 2.000 s.
void ShowTimeLine(const char* format, const BoundSums& sums, double instances)
{
    ShowMessage(format, FormatReal(sums.timeSum / (1000.0 * instances), 3).c_str(),
                FormatReal(sums.timeMax / 1000.0, 3).c_str());
}

}  // namespace

void SetStatistics(const CSVTable& setTable)
{
    SetCounts counts;
    for (int32_t r = 0; r < setTable.count; ++r)
        if (IsInstanceRow(setTable.items[r])) CountRow(counts, setTable.items[r]);

    // The form is chosen once, so every line of one report comes from the same text set.
    const StatisticsTexts& texts = WindowForm() ? kWindowTexts : kConsoleTexts;
    BeginReport();
    // Without instances the console prints the first line alone; the window
    // gathers nothing, so that no box opens when the command ends.
    if (counts.instances == 0) {
        if (!WindowForm()) ShowMessage(texts.header, counts.instances);
        return;
    }
    ShowMessage(texts.header, counts.instances);
    // As a double, the count makes every average and percentage a floating division.
    const double instances = counts.instances;
    ShowCountLine(texts.solved, counts.solved, instances);
    ShowCountLine(texts.closed, counts.closed, instances);
    ShowCountLine(texts.open, counts.open, instances);
    ShowMessage(texts.deviation, FormatReal(100.0 * counts.lower.deviationSum / instances, 2).c_str(),
                FormatReal(100.0 * counts.upper.deviationSum / instances, 2).c_str());
    // The 64-bit sums are cast to long long to match the %lld of both text sets.
    ShowMessage(texts.lowerSum, static_cast<long long>(counts.lower.values));
    ShowMessage(texts.upperSum, static_cast<long long>(counts.upper.values));
    // Open time units are the upper sum minus the lower sum, as a share of the lower sum. Example:
    // lower 1000, upper 1050 gives 50 (5.00%).
    const int64_t openUnits = counts.upper.values - counts.lower.values;
    ShowMessage(texts.openUnits, static_cast<long long>(openUnits),
                Percent(static_cast<double>(openUnits), static_cast<double>(counts.lower.values)).c_str());
    ShowTimeLine(texts.lowerTime, counts.lower, instances);
    ShowTimeLine(texts.upperTime, counts.upper, instances);
    ShowTimeLine(texts.optimumTime, counts.optimum, instances);
    ShowMessage("\n");
    // References appear in the order CountRow first met them. Each line is a share of all
    // instances, and zero counts print no line.
    for (const ReferenceCounts& r : counts.references) {
        ShowMessage("\nReference %d:", r.reference);
        if (r.lowerBounds > 0) ShowCountLine(texts.lowerCount, r.lowerBounds, instances);
        if (r.upperBounds > 0) ShowCountLine(texts.upperCount, r.upperBounds, instances);
        if (r.optima > 0) ShowCountLine(texts.optimumCount, r.optima, instances);
    }
    // This closes the report begun by BeginReport; the empty-set path above returns without it.
    ShowReport();
}
