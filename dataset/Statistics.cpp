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
    BoundSums optimum;
    std::vector<ReferenceCounts> references;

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

std::string Percent(double part, double whole) { return FormatReal(100.0 * part / whole, 2); }

void ShowCountLine(const char* label, int32_t count, double instances)
{
    ShowMessage("\n%s %d (%s%%)", label, count, Percent(count, instances).c_str());
}

void ShowTimeLine(const char* label, const BoundSums& sums, double instances)
{
    ShowMessage("\n%s %ss (max %ss)", label, FormatReal(sums.timeSum / (1000.0 * instances), 3).c_str(),
                FormatReal(sums.timeMax / 1000.0, 3).c_str());
}

}  // namespace

void SetStatistics(const CSVTable& setTable)
{
    SetCounts counts;
    for (int32_t r = 0; r < setTable.count; ++r)
        if (IsInstanceRow(setTable.items[r])) CountRow(counts, setTable.items[r]);

    BeginReport();
    ShowMessage("\nSet statistics:\nNumber of instances:\t %d", counts.instances);
    if (counts.instances == 0) return;
    const double instances = counts.instances;
    ShowCountLine("- Solved (exact proc.):\t", counts.solved, instances);
    ShowCountLine("- Closed (LB=UB):\t", counts.closed, instances);
    ShowCountLine("- Open (LB<UB):\t\t", counts.open, instances);
    ShowMessage("\nAverage deviation over CPM:\n- Lower bound:\t%s%%\n- Upper bound:\t%s%%",
                FormatReal(100.0 * counts.lower.deviationSum / instances, 2).c_str(),
                FormatReal(100.0 * counts.upper.deviationSum / instances, 2).c_str());
    ShowMessage("\nSum of lower bounds:\t %lld", static_cast<long long>(counts.lower.values));
    ShowMessage("\nSum of upper bounds:\t %lld", static_cast<long long>(counts.upper.values));
    const int64_t openUnits = counts.upper.values - counts.lower.values;
    ShowMessage("\nOpen time units:\t %lld (%s%%)", static_cast<long long>(openUnits),
                Percent(static_cast<double>(openUnits), static_cast<double>(counts.lower.values)).c_str());
    ShowTimeLine("Avg CPU lower bounds:\t", counts.lower, instances);
    ShowTimeLine("Avg CPU upper bounds:\t", counts.upper, instances);
    ShowTimeLine("Avg CPU optimal sol.:\t", counts.optimum, instances);
    ShowMessage("\n");
    for (const ReferenceCounts& r : counts.references) {
        ShowMessage("\nReference %d:", r.reference);
        if (r.lowerBounds > 0) ShowCountLine("- Lower bounds:\t", r.lowerBounds, instances);
        if (r.upperBounds > 0) ShowCountLine("- Upper bounds:\t", r.upperBounds, instances);
        if (r.optima > 0) ShowCountLine("- Optimal solutions:\t", r.optima, instances);
    }
    ShowReport();
}
