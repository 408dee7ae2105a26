// The instance model and its editing: activity and resource counts, arcs,
// modes and requirements, the upper bound, removal of activities and
// resources. The readers build instances through these operations only.
//
// Precedence invariants: an arc i -> j of two real activities has i < j and
// stands in successors[i] and predecessors[j]; the source stands among the
// predecessors of j (and the sink among the successors of i) exactly when j
// has no other predecessor (i no other successor).
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "rcpsp/CRCPSP.h"
#include "rcpsp/ModeRows.h"
#include "rcpsp/VectorEdit.h"

namespace {

// Sets v to n entries, every one 0. Storage that holds them is kept: the
// readers set the mode rows of every job of every instance.
void ZeroVector(TVector<int>& v, int32_t n)
{
    if (n > 0 && n <= v.allocated) {
        std::fill_n(v.items, n, 0);
        v.count = n;
        return;
    }
    v.Count(0);
    v.Count(n);
}

// Makes room for more entries at the end of the list, so that it grows once
// however many are appended.
void Reserve(TVector<int>& list, int64_t more)
{
    const int64_t needed = list.count + more;
    if (needed > list.allocated && needed <= INT32_MAX) list.Size(static_cast<int32_t>(needed));
}

// Add without its growth checks for a list that has room (Reserve), for the
// loops that append once per activity or arc.
void Append(TVector<int>& list, int value)
{
    if (list.count < list.allocated) list.items[list.count++] = value;
    else list.Add(value);
}

// Position of the first entry equal to value at or after from; the count
// when there is none. Blocks of eight without an early exit inside: the
// compiler turns a block into a few vector compares.
int32_t FindFrom(const TVector<int>& v, int value, int32_t from)
{
    const int* items = v.items;
    int32_t k = from;
    for (; k <= v.count - 8; k += 8) {
        int hit = 0;
        for (int32_t j = 0; j < 8; ++j) hit |= items[k + j] == value;
        if (hit) break;
    }
    for (; k < v.count; ++k)
        if (items[k] == value) return k;
    return v.count;
}

// RemoveValue by scans and block moves: a reader adds thousands of arcs, and
// the lists of the source and the sink are long, mostly without the value
// and, when they hold it, hold it once. True when something was removed.
bool RemoveEvery(TVector<int>& v, int value)
{
    int32_t out = FindFrom(v, value, 0);
    if (out == v.count) return false;
    for (int32_t k = out + 1; k <= v.count;) {
        const int32_t next = FindFrom(v, value, k);
        std::copy(v.items + k, v.items + next, v.items + out);
        out += next - k;
        k = next + 1;
    }
    v.count = out;
    return true;
}

// The values of v, ascending, each once.
std::vector<int32_t> Distinct(const TVector<int>& v)
{
    std::vector<int32_t> values(v.items, v.items + v.count);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// Empties row i of a table when it has one: a row that a count keeps may
// belong to another activity from then on.
void ClearRow(TSetOfSets<int>& table, int32_t i)
{
    if (i < table.count && table.items[i]) table.items[i]->count = 0;
}

// Keeps the entries of the row that lie in 1..last, in their order.
void KeepRealUpTo(TVector<int>& row, int32_t last)
{
    int32_t out = 0;
    for (int32_t k = 0; k < row.count; ++k) {
        const int v = row.items[k];
        if (v >= 1 && v <= last) row.items[out++] = v;
    }
    row.count = out;
}

}  // namespace

void CRCPSP::ForgetNetworkValues()
{
    ForgetResourceValues();
    transitiveSuccessors.Count(0, 0);
    transitivePredecessors.Count(0, 0);
    delete closureTriangle;
    closureTriangle = nullptr;
}

void CRCPSP::SetActivityCount(int32_t n)
{
    ForgetNetworkValues();
    if (n <= 0) {
        duration.Count(0);
        predecessors.Count(0, 0);
        successors.Count(0, 0);
        requirement.Count(0, 0);
        minWork.Count(0, 0);
        n = -2;
    } else {
        // The activities 1..kept stay with their values and the arcs among
        // them; the others, the dummies and the sink's row among them, start
        // empty. The readers set the count on an empty engine (kept 0); an
        // engine that holds an instance, as under a nested read, must be
        // left as a fresh copy of what stays would be: an arc to an
        // activity that is gone, or the old sink's entries, would sit in one
        // list without its converse.
        const int32_t kept = std::clamp(ActivityCount(), 0, n);
        duration.Count(n + 2);
        std::fill(duration.items + kept + 1, duration.items + n + 2, 0);
        predecessors.Count(n + 2, 0);
        successors.Count(n + 2, 0);
        requirement.Count(n + 2, 0);
        minWork.Count(n + 2, 0);
        ClearRow(successors, 0);
        ClearRow(predecessors, 0);
        for (int32_t i = 1; i <= kept; ++i) {
            KeepRealUpTo(successors[i], kept);
            KeepRealUpTo(predecessors[i], kept);
        }
        for (int32_t i = kept + 1; i <= n + 1; ++i)
            for (TSetOfSets<int>* table : {&predecessors, &successors, &requirement, &minWork}) ClearRow(*table, i);
        if (multiMode) {
            modeDuration.Count(n + 2, 0);
            modeRequirement.Count(n + 2, 0);
            for (int32_t i = kept + 1; i <= n + 1; ++i) {
                ClearRow(modeDuration, i);
                ClearRow(modeRequirement, i);
            }
            selectedMode.Count(n + 2);
            std::fill(selectedMode.items + kept + 1, selectedMode.items + n + 2, 1);
        }
        // The dummies stand where an activity has no other predecessor or
        // successor, in ascending order as the arcs of a fresh instance leave
        // them.
        TVector<int>& afterSource = successors[0];
        TVector<int>& beforeSink = predecessors[n + 1];
        Reserve(afterSource, n);
        Reserve(beforeSink, n);
        for (int32_t i = 1; i <= n; ++i) {
            TVector<int>& before = predecessors[i];
            if (before.count == 0) {
                Append(afterSource, i);
                before.Add(0);
            }
            TVector<int>& after = successors[i];
            if (after.count == 0) {
                Append(beforeSink, i);
                after.Add(n + 1);
            }
        }
    }
    // Windows of an earlier instance must not outlive it: every consumer
    // indexes them by the current activities.
    ZeroVector(earliestStart, n + 2);
    ZeroVector(latestStart, n + 2);
    ZeroVector(cpmEarliestStart, n + 2);
    ZeroVector(cpmLatestStart, n + 2);
}

void CRCPSP::SetResourceCount(int32_t r)
{
    if (r < 0) return;
    ForgetResourceValues();
    capacity.Count(r);
    maxRequirement.Count(r);
    // Resources past r are gone, with their requirements: every pass over
    // the renewable resources, or over a requirement row, stays within the
    // resources that exist, and a resource a later count adds starts at 0
    // instead of taking up the values of the one that had its number.
    renewableCount = std::min(renewableCount, r);
    for (int32_t i = 0; i < requirement.count; ++i) {
        TVector<int>* row = requirement.items[i];
        if (row && row->count > r) row->Count(r);
    }
    if (!multiMode) return;
    for (int32_t i = 0; i < modeRequirement.count && i < modeDuration.count; ++i) {
        TVector<int>* row = modeRequirement.items[i];
        const int64_t entries = modeDuration.items[i] ? int64_t{modeDuration.items[i]->count} * r : 0;
        if (row && row->count > entries) row->Count(static_cast<int32_t>(entries));
    }
}

void CRCPSP::AddPrecedence(int32_t a, int32_t b)
{
    int32_t n = ActivityCount();
    if (a < 1 || a >= b || b > n) return;
    ForgetNetworkValues();
    successors[a].Add(b);
    predecessors[b].Add(a);
    // b stands among the successors of the source exactly when the source
    // stands among the predecessors of b, and a among the predecessors of the
    // sink exactly when the sink stands among the successors of a: every
    // operation adds and drops the two entries together. So the long lists
    // of the dummies are scanned only when the short list held the dummy,
    // once per activity instead of once per arc.
    if (RemoveEvery(predecessors[b], 0)) RemoveEvery(successors[0], b);
    if (RemoveEvery(successors[a], n + 1)) RemoveEvery(predecessors[n + 1], a);
}

void CRCPSP::AddPrecedences(const std::vector<std::pair<int32_t, int32_t>>& arcs)
{
    const int32_t n = ActivityCount();
    if (n < 1) return;
    ForgetNetworkValues();
    // The appends are those of AddPrecedence, in arc order. A removal only
    // ever takes a dummy from a real activity's list, or a real activity
    // from a dummy's list, and no append adds either: each list can be
    // cleared of what the arcs drop from it once, and a real activity's list
    // before its appends, while it is short.
    // How many entries each list gains, so that every list grows once.
    std::vector<int32_t> gainedSuccessor(static_cast<size_t>(n) + 2, 0);
    std::vector<int32_t> gainedPredecessor(static_cast<size_t>(n) + 2, 0);
    for (const auto& [a, b] : arcs) {
        if (a < 1 || a >= b || b > n) continue;
        ++gainedSuccessor[static_cast<size_t>(a)];
        ++gainedPredecessor[static_cast<size_t>(b)];
    }
    auto reserve = [](TSetOfSets<int>& table, int32_t i, int64_t gained, int dropped) {
        if (gained < 1) return;
        TVector<int>& list = table[i];
        RemoveEvery(list, dropped);
        Reserve(list, gained);
    };
    for (int32_t i = 1; i <= n; ++i) {
        reserve(successors, i, gainedSuccessor[static_cast<size_t>(i)], n + 1);
        reserve(predecessors, i, gainedPredecessor[static_cast<size_t>(i)], 0);
    }
    // Every list that gains was made and reserved above: the rows are
    // taken without their growth checks, once per arc of the file.
    for (const auto& [a, b] : arcs) {
        if (a < 1 || a >= b || b > n) continue;
        Append(*successors.items[a], b);
        Append(*predecessors.items[b], a);
    }
    auto removeMarked = [n](TVector<int>& list, const std::vector<int32_t>& marked) {
        int32_t out = 0;
        for (int32_t k = 0; k < list.count; ++k) {
            const int v = list.items[k];
            if (v < 1 || v > n || !marked[static_cast<size_t>(v)]) list.items[out++] = v;
        }
        list.count = out;
    };
    removeMarked(successors[0], gainedPredecessor);
    removeMarked(predecessors[n + 1], gainedSuccessor);
}

void CRCPSP::SetUpperBound(int32_t ub)
{
    upperBound = ub;
    if (ub <= 0) return;
    // The horizon of a strictly better schedule is ub - 1.
    int64_t shift = static_cast<int64_t>(ub) - 1 - cpmLength;
    for (int32_t i = 0; i <= ActivityCount() + 1; ++i)
        latestStart[i] = static_cast<int32_t>(cpmLatestStart[i] + shift);
}

void CRCPSP::RemoveResource(int32_t k)
{
    if (!IsResource(k)) return;
    ForgetResourceValues();
    int32_t n = ActivityCount();
    RemoveAt(maxRequirement, k - 1);
    for (int32_t i = 0; i <= n; ++i) {
        RemoveAt(requirement[i], k - 1);
        if (multiMode) {
            int32_t modes = ModeCount(i);
            TVector<int>& row = modeRequirement[i];
            // Highest first, so the lower positions stay where they are.
            for (int32_t m = modes; m >= 1; --m) RemoveAt(row, ModeRequirementIndex(modes, k, m));
        }
    }
    if (k <= RenewableCount()) --renewableCount;
    RemoveAt(capacity, k - 1);
}

void CRCPSP::RemoveActivity(int32_t a)
{
    if (!IsActivity(a)) return;
    ForgetNetworkValues();
    int32_t n = ActivityCount();
    // Work on copies: the bridges edit the rows of a's neighbours.
    TVector<int> before = predecessors[a];
    TVector<int> after = successors[a];

    // Bridge every predecessor to every successor, once from each side: a
    // pair p -> s is added in both passes and stands twice in both lists, as
    // every stored arc counts in the network indicators. The appends are
    // those of AddPrecedence(p, s) in the same order; the dummies it would
    // drop from the bridged rows are dropped once afterwards, which leaves
    // the same lists without a scan per bridge.
    auto bridge = [&](int32_t p, int32_t s) {
        if (p < 1 || s > n) return;
        successors[p].Add(s);
        predecessors[s].Add(p);
    };
    for (int32_t x = 0; x < after.count; ++x)
        for (int32_t y = 0; y < before.count; ++y) bridge(before[y], after[x]);
    for (int32_t y = 0; y < before.count; ++y)
        for (int32_t x = 0; x < after.count; ++x) bridge(before[y], after[x]);

    // The removals, once per neighbour: the lists may hold a neighbour many
    // times, and a removal takes every copy.
    const std::vector<int32_t> successorsOfA = Distinct(after);
    const std::vector<int32_t> predecessorsOfA = Distinct(before);
    const bool realBefore = !predecessorsOfA.empty() && predecessorsOfA.back() >= 1;
    const bool realAfter = !successorsOfA.empty() && successorsOfA.front() <= n;
    for (const int32_t s : successorsOfA) {
        RemoveValue(predecessors[s], a);
        if (!realBefore || s < 1 || s > n) continue;
        if (RemoveEvery(predecessors[s], 0)) RemoveEvery(successors[0], s);
    }
    for (const int32_t p : predecessorsOfA) {
        RemoveValue(successors[p], a);
        if (!realAfter || p < 1 || p > n) continue;
        if (RemoveEvery(successors[p], n + 1)) RemoveEvery(predecessors[n + 1], p);
    }

    for (int32_t x = 0; x < after.count; ++x) {
        int32_t s = after[x];
        if (s >= 1 && s <= n && predecessors[s].count == 0) {
            predecessors[s].Add(0);
            successors[0].Add(s);
        }
    }
    for (int32_t y = 0; y < before.count; ++y) {
        int32_t p = before[y];
        if (p >= 1 && p <= n && successors[p].count == 0) {
            successors[p].Add(n + 1);
            predecessors[n + 1].Add(p);
        }
    }

    for (int32_t i = 0; i < predecessors.count; ++i) {
        if (i == a) continue;
        TVector<int>& row = predecessors[i];
        for (int32_t e = 0; e < row.count; ++e)
            if (row.items[e] > a) --row.items[e];
    }
    for (int32_t i = 0; i < successors.count; ++i) {
        if (i == a) continue;
        TVector<int>& row = successors[i];
        for (int32_t e = 0; e < row.count; ++e)
            if (row.items[e] > a) --row.items[e];
    }

    DeleteRow(predecessors, a);
    DeleteRow(successors, a);
    DeleteRow(requirement, a);
    if (multiMode) {
        RemoveAt(selectedMode, a);
        DeleteRow(modeDuration, a);
        DeleteRow(modeRequirement, a);
    }
    RemoveAt(duration, a);
}

void CRCPSP::SetMultiMode(int32_t flag)
{
    multiMode = flag;
    ForgetResourceValues();
    if (!flag) return;
    int32_t rows = duration.count;
    renewableCount = ResourceCount();
    modeDuration.Count(rows, 0);
    modeRequirement.Count(rows, 0);
    selectedMode.Count(0);
    for (int32_t i = 0; i < rows; ++i) selectedMode.Add(1);
}

void CRCPSP::SetModeCount(int32_t i, int32_t m)
{
    if (!multiMode || !IsActivity(i)) return;
    int64_t entries = static_cast<int64_t>(m) * ResourceCount();
    if (m < 0 || entries > INT32_MAX) m = 0;
    ZeroVector(modeDuration[i], m);
    ZeroVector(modeRequirement[i], m * ResourceCount());
}

void CRCPSP::SelectMode(int32_t i, int32_t m)
{
    if (!multiMode || !IsActivity(i)) return;
    // Requirement(i, k, m) for every resource, from rows made whole once: the
    // indicators select modes over and over.
    const ModeRows rows = ModeRowsOf(*this, i);
    if (m < 1 || m > rows.modes) return;
    ForgetResourceValues();
    selectedMode[i] = m;
    duration.items[i] = rows.Duration(m);
    int* current = RowOf(requirement, i).items;
    for (int32_t k = 1; k <= ResourceCount(); ++k) current[k - 1] = rows.Requirement(k, m);
}

void CRCPSP::SetRequirement(int32_t i, int32_t k, int32_t m, int32_t v)
{
    // A resource or mode the activity does not have would land on another
    // resource's slot or stretch the row past its modes.
    if (!IsActivity(i) || !IsResource(k)) return;
    int32_t modes = ModeCount(i);
    if (m < 1 || m > modes) return;
    modeRequirement[i][ModeRequirementIndex(modes, k, m)] = v;
}
