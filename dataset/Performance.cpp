/*
 * Compares the bounds claimed for each row of a set with the set's best known bounds and critical
 * paths, and shows the result as one report. Start must run first: it sizes the five per-row
 * tables alike and fills them with -1, the mark of "no value". ReportPerformance sums the tables
 * through Add into one Sums record and shows its figures through the interaction layer. A row
 * counts as an instance only when its best lower bound is set, and claims left at -1 stay out of
 * every sum.
 */
#include "dataset/Performance.h"

#include <initializer_list>

#include "dataset/Interaction.h"

// Empties each table and gives it rows entries of -1, so every table has as many entries as
// bestLB, whose count Add loops over. Always returns true.
bool PerformanceTables::Start(int32_t rows)
{
    for (TVector<int32_t>* table : {&bestLB, &bestUB, &claimedLB, &claimedUB, &cpm}) {
        table->Count(0);
        for (int32_t r = 0; r < rows; ++r) table->Add(-1);
    }
    return true;
}

namespace {

// A share of a divisor; a set that was never initiated has bounds of 0, and
// a share of nothing is shown as 0.
double Share(double part, double whole) { return whole != 0 ? part / whole : 0.0; }

// The gap between a label and its value: one blank in the console; in the
// window one or two tabs, so that the values line up in the message box.
const char* Gap(int tabs)
{
    if (!WindowForm()) return " ";
    return tabs == 1 ? "\t" : "\t\t";
}

// Totals over all rows. The dev fields each add one relative deviation per claim, and the report
// divides them by the claim count to give an average.
struct Sums {
    int32_t instances = 0;
    int64_t sumLB = 0, sumUB = 0;
    int32_t optimal = 0;
    int32_t lbCount = 0, lbBestKnown = 0, lbClosing = 0;
    int64_t lbSum = 0;
    double devBelowLB = 0, devBelowUB = 0, devLBoverCPM = 0;
    int32_t ubCount = 0, ubBestKnown = 0, ubClosing = 0;
    int64_t ubSum = 0;
    double devOverLB = 0, devOverUB = 0, devUBoverCPM = 0;
};

Sums Add(PerformanceTables& t)
{
    Sums s;
    for (int32_t i = 0; i < t.bestLB.count; ++i) {
        const int32_t lb = t.bestLB[i], ub = t.bestUB[i], cpm = t.cpm[i];
        if (lb >= 0) {
            ++s.instances;
            s.sumLB += lb;
        }
        if (ub >= 0) s.sumUB += ub;
        // With best lb 100 and a claimed l of 90, devBelowLB gains (100 - 90) / 100 = 0.1; a claim
        // equal to the best upper bound closes the row's gap.
        if (const int32_t l = t.claimedLB[i]; l >= 0) {
            ++s.lbCount;
            s.lbSum += l;
            if (l == lb) ++s.lbBestKnown;
            if (l == ub) ++s.lbClosing;
            s.devBelowLB += Share(double(lb) - l, lb);
            s.devBelowUB += Share(double(ub) - l, ub);
            if (cpm > 0) s.devLBoverCPM += Share(double(l) - cpm, cpm);
        }
        if (const int32_t u = t.claimedUB[i]; u >= 0) {
            ++s.ubCount;
            s.ubSum += u;
            if (u == ub) ++s.ubBestKnown;
            if (u == lb) ++s.ubClosing;
            // The row is optimal when its claimed lower and upper bounds meet. A row with only a
            // claimed upper bound never counts, since its claimed lower bound of -1 cannot equal a
            // non-negative u.
            if (t.claimedLB[i] == u) ++s.optimal;
            s.devOverLB += Share(double(u) - lb, lb);
            s.devOverUB += Share(double(u) - ub, ub);
            if (cpm > 0) s.devUBoverCPM += Share(double(u) - cpm, cpm);
        }
    }
    return s;
}

}  // namespace

void ReportPerformance(PerformanceTables& tables)
{
    if (tables.bestLB.count == 0) return;
    const Sums s = Add(tables);
    // No report without an instance or without any claim, so a set that was never run stays
    // silent.
    if (s.instances == 0 || (s.ubCount == 0 && s.lbCount == 0)) return;

    const char* one = Gap(1);
    const char* two = Gap(2);
    BeginReport();
    ShowMessage("\nInstances: %d", s.instances);
    if (s.optimal > 0)
        ShowMessage("\nOptimal results:%s%d (%.2f%%)", two, s.optimal, 100 * Share(s.optimal, s.instances));
    if (s.ubCount > 0) {
        ShowMessage("\nUpper Bounds:%s%d", two, s.ubCount);
        // The deviations are averaged over the claims; the best-known and closed shares below are
        // taken over all instances.
        ShowMessage("\n- Average deviations:\n  - over CPM:%s%.2f%%\n  - over best LB:%s%.2f%%"
                    "\n  - over best UB:%s%.2f%%",
                    two, 100 * Share(s.devUBoverCPM, s.ubCount), two, 100 * Share(s.devOverLB, s.ubCount), two,
                    100 * Share(s.devOverUB, s.ubCount));
        ShowMessage("\n- Best Known:%s%d (%.2f%%)", two, s.ubBestKnown, 100 * Share(s.ubBestKnown, s.instances));
        ShowMessage("\n- Closed (using best LBs):%s%d (%.2f%%)", one, s.ubClosing,
                    100 * Share(s.ubClosing, s.instances));
        ShowMessage("\n- Sum of time units:%s%lld", one, static_cast<long long>(s.ubSum));
        // Shown only when every instance has a claim, so that both sums cover the same rows: with
        // ubSum 1050 and sumLB 1000, 50 units stay open to the lower bounds (5.00%).
        if (s.ubCount == s.instances)
            ShowMessage("\n- Open time units: \n  - to LBs:%s%lld (%.2f%%)\n  - to UBs:%s%lld (%.2f%%)", two,
                        static_cast<long long>(s.ubSum - s.sumLB),
                        100 * Share(double(s.ubSum - s.sumLB), double(s.sumLB)),
                        two, static_cast<long long>(s.ubSum - s.sumUB),
                        100 * Share(double(s.ubSum - s.sumUB), double(s.sumUB)));
    }
    if (s.lbCount > 0) {
        ShowMessage("\nLower Bounds:%s%d", two, s.lbCount);
        ShowMessage("\n- Average deviations:\n  - over CPM:%s%.2f%%\n  - below best LB:%s%.2f%%"
                    "\n  - below best UB:%s%.2f%%",
                    two, 100 * Share(s.devLBoverCPM, s.lbCount), two, 100 * Share(s.devBelowLB, s.lbCount), two,
                    100 * Share(s.devBelowUB, s.lbCount));
        ShowMessage("\n- Best Known:%s%d (%.2f%%)", two, s.lbBestKnown, 100 * Share(s.lbBestKnown, s.instances));
        ShowMessage("\n- Closed (using best UBs):%s%d (%.2f%%)", one, s.lbClosing,
                    100 * Share(s.lbClosing, s.instances));
        ShowMessage("\n- Sum of time units:%s%lld", two, static_cast<long long>(s.lbSum));
        // Same rule for lower bounds: the units still open are the best bounds' sums minus the
        // claimed lbSum.
        if (s.lbCount == s.instances)
            ShowMessage("\n- Open time units: \n  - to LBs:%s%lld (%.2f%%)\n  - to UBs:%s%lld (%.2f%%)", two,
                        static_cast<long long>(s.sumLB - s.lbSum),
                        100 * Share(double(s.sumLB - s.lbSum), double(s.sumLB)),
                        two, static_cast<long long>(s.sumUB - s.lbSum),
                        100 * Share(double(s.sumUB - s.lbSum), double(s.sumUB)));
    }
    ShowReport();
}
