// Bounds built on the lists of activities that may or may not run beside
// each other: a greedy set of activities that run one after another, pairs
// and triplets that must be sequenced, and resource work swept along the
// earliest starts.
//
// An activity of duration 0 occupies no instant, so it never has to be
// sequenced with anything: the pair and triplet bounds pass it over, else
// they would force it apart from its partner and exceed the optimum.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/Numbers.h"
#include "rcpsp/CRCPSP.h"

namespace {

// Relies on the row being sorted in ascending order; a row that is not sorted can miss a value
// that is present.
bool Contains(const TVector<int>& sorted, int value)
{
    return std::binary_search(sorted.items, sorted.items + sorted.count, value);
}

}  // namespace

void CRCPSP::ReducedLatestStarts(TVector<int>& es, TVector<int>& ls, TVector<int>& reduced)
{
    const int32_t n = duration.count;
    if (es.count < n) es.Count(n);
    if (ls.count < n) ls.Count(n);
    reduced.Count(n);
    if (n < 1) return;
    // The sink's slack says how far the horizon of ls lies past the sink's earliest start; for
    // example, ls[sink] 20 and es[sink] 15 give slack 5.
    const int64_t slack = static_cast<int64_t>(ls.items[n - 1]) - es.items[n - 1];
    for (int32_t i = 0; i < n; ++i) {
        const int64_t d = Duration(i);
        // An activity with no slack keeps its latest start. Any other activity moves back by the
        // sink's slack, so with slack 5, ls 12 becomes 7.
        int64_t l = ls.items[i] == es.items[i] ? ls.items[i] : ls.items[i] - slack;
        // Caps the latest start so that the activity ends by durationSum. For example, with
        // durationSum 30 and duration 4, a latest start of 28 becomes 26.
        if (l + d > durationSum) l = durationSum - d;
        reduced.items[i] = ClampToInt32(l);
    }
}

int CRCPSP::IncompatibleSetBound(int a, TVector<int>& es, TVector<int>& ls)
{
    const int32_t n = duration.count;
    if (n < 1) return 0;
    UpdateParallelLists();
    TVector<int> ownES, ownLS;
    // Windows of its own at the horizon of the current upper bound: at the
    // critical-path length they would call activities apart that an optimal
    // schedule longer than the critical path runs side by side.
    if (a < 3) CriticalPath(ownES, &ownLS, upperBound);
    // Below 3, the activity windows computed here replace the caller's and lowerBound may be
    // raised. From 3 up, the caller's es and ls are read and padded to n.
    TVector<int>& e = a < 3 ? ownES : es;
    TVector<int>& l = a < 3 ? ownLS : ls;
    if (e.count < n) e.Count(n);
    if (l.count < n) l.Count(n);
    const int variant = a % 3;
    const int32_t sink = n - 1;
    const int64_t s0 = static_cast<int64_t>(l.items[sink]) - e.items[sink];
    // Time from the end of i to the start of the sink under the critical-path latest starts.
    auto tail = [&](int32_t i) {
        return static_cast<int64_t>(cpmLatestStart[sink]) - cpmLatestStart[i] - Duration(i);
    };

    TVector<int> rem, priority, order;
    rem.Count(n);
    priority.Count(n);
    order.Count(n);
    for (int32_t i = 0; i < n; ++i) {
        rem.items[i] = Duration(i);
        order.items[i] = i;
        const bool crit = l.items[i] == e.items[i] || e.items[i] == l.items[i] - s0;
        const int64_t p = parallel[i].count;
        int64_t key;
        if (variant == 0) key = 100 * p + (crit ? 0 : 10000) - Duration(i);
        else if (variant == 1) key = 100 * p - Duration(i);
        else key = (p - tail(i) * e.items[i]) * 100 + (crit ? 0 : 10) - Duration(i);
        priority.items[i] = ClampToInt32(key);
    }
    // Sorts the activity indices in order by key. The index is detached afterwards so that later
    // use of priority does not reorder order.
    priority.sortIndex = &order;
    if (n > 1) priority.SortIndex(0, n - 1);
    priority.sortIndex = nullptr;

    std::vector<char> candidate(static_cast<size_t>(n), 1);
    int64_t sum = 0, best = 0;
    int64_t minES = INT64_MAX, minTail = INT64_MAX;
    TVector<int> remaining, scratch;
    for (int32_t x = 0; x < n; ++x) {
        const int32_t g = order.items[x];
        // A taken activity, or one dropped by an earlier pick, is passed over.
        if (!candidate[static_cast<size_t>(g)]) continue;
        candidate[static_cast<size_t>(g)] = 0;
        // The greedy set is one that runs one after another, so the durations left over are added
        // up.
        sum += rem.items[g];
        if (variant == 2) {
            minES = std::min<int64_t>(minES, e.items[g]);
            minTail = std::min(minTail, tail(g));
            best = std::max(best, minES + minTail + sum);
        }
        const int64_t gEnd = static_cast<int64_t>(l.items[g]) + Duration(g);
        const TVector<int>& beside = parallel[g];
        for (int32_t y = 0; y < beside.count; ++y) {
            const int32_t u = beside.items[y];
            if (u < 0 || u >= n || !candidate[static_cast<size_t>(u)]) continue;
            const int64_t uEnd = static_cast<int64_t>(l.items[u]) + Duration(u);
            // If the two windows cannot meet, u cannot run beside g at all, so u keeps its whole
            // remaining duration.
            if (gEnd < e.items[u] || uEnd < e.items[g]) continue;
            // u may overlap g for at most rem[g], so that much of u is counted as covered. If g
            // covers all of u, then u leaves the set. For example, rem[g] 3 and rem[u] 5 leave 2.
            if (rem.items[g] < rem.items[u]) rem.items[u] -= rem.items[g];
            else candidate[static_cast<size_t>(u)] = 0;
        }
        // Bounds the activities still in the set with their reduced durations, and adds the bound
        // to the sum already forced in sequence.
        if (variant == 1) {
            remaining.Count(0);
            for (int32_t y = x + 1; y < n; ++y)
                if (candidate[static_cast<size_t>(order.items[y])]) remaining.Add(order.items[y]);
            const int c1 = CapacityLowerBound(&remaining, &rem);
            const int c2 = CriticalPath(scratch, nullptr, 0, &remaining, &rem);
            // This raises lowerBound for every a, not only below 3.
            if (c2 > lowerBound) lowerBound = c2;
            best = std::max<int64_t>(best, std::max(c1, c2) + sum);
        }
    }
    // Variant 0 has no other bound, so its result is the plain sum of the set.
    const int result = ClampToInt32(std::max(best, sum));
    if (a < 3 && result > lowerBound) lowerBound = result;
    return result;
}

// Triplets of pairwise compatible activities that cannot all three run
// together, found once and kept until an edit of the instance forgets them.
static void BuildTriplets(CRCPSP& engine)
{
    // Only triplets A<V<X are kept, each pair being listed as parallel, so each triplet is
    // recorded once. A zero-duration member is skipped.
    const int32_t n = engine.duration.count;
    const int32_t resources = engine.ResourceCount();
    // The table is emptied, then rebuilt with three rows, one for each member of a triplet, at the
    // same column for each triplet.
    engine.triplets.Count(0, 0);
    engine.triplets.Count(3, 0);
    engine.tripletCount = 0;
    TSetOfSets<int>& parallel = engine.ParallelRows();
    for (int32_t A = 0; A < n; ++A) {
        const TVector<int>& pa = parallel[A];
        // A needs at least two parallel partners to be part of a triplet.
        if (pa.count <= 1 || engine.Duration(A) == 0) continue;
        for (int32_t y = 0; y < pa.count; ++y) {
            const int32_t V = pa.items[y];
            if (V <= A || V >= n || engine.Duration(V) == 0) continue;
            const TVector<int>& pv = parallel[V];
            for (int32_t z = 0; z < pv.count; ++z) {
                const int32_t X = pv.items[z];
                // Contains needs parallel[X] sorted, for its binary search.
                if (X <= V || X >= n || engine.Duration(X) == 0 || !Contains(parallel[X], A)) continue;
                bool clash = false;
                // A triplet clashes when, on some resource, the three requirements added together
                // exceed the capacity.
                for (int32_t k = 1; k <= resources && !clash; ++k)
                    clash = static_cast<int64_t>(engine.Capacity(k)) < static_cast<int64_t>(engine.CurrentRequirement(A, k)) +
                                                                           engine.CurrentRequirement(V, k) +
                                                                           engine.CurrentRequirement(X, k);
                if (!clash) continue;
                engine.triplets[0].Add(A);
                engine.triplets[1].Add(V);
                engine.triplets[2].Add(X);
                ++engine.tripletCount;
            }
        }
    }
}

int CRCPSP::IncompatiblePairsBound(int a, TVector<int>& es, TVector<int>& ls)
{
    const int variant = a % 3;
    // Variant 2 has no pair bound and adds nothing.
    if (variant == 2) return 0;
    const int32_t n = duration.count;
    if (n < 1) return 0;
    UpdateParallelLists();
    TVector<int> ownES, ownLS;
    if (a < 3) CriticalPath(ownES, &ownLS, 0);
    TVector<int>& e = a < 3 ? ownES : es;
    TVector<int>& l = a < 3 ? ownLS : ls;
    TVector<int> reduced;
    ReducedLatestStarts(e, l, reduced);
    const int64_t E = e.items[n - 1];
    int64_t result = E;
    // This is how far w overshoots its reduced latest start when it waits for u to finish.
    auto delay = [&](int32_t u, int32_t w) {
        return static_cast<int64_t>(e.items[u]) + Duration(u) - reduced.items[w];
    };

    for (int32_t i = 0; i < n && i < incompatible.count; ++i) {
        if (Duration(i) == 0) continue;
        const TVector<int>& apart = incompatible[i];
        for (int32_t x = 0; x < apart.count; ++x) {
            const int32_t j = apart.items[x];
            if (j <= i || j >= n || Duration(j) == 0) continue;
            // One activity of an incompatible pair must follow the other, so the cheaper of the
            // two orders bounds the makespan. For example, E 20 and delays 2 and 3 give 22.
            result = std::max(result, E + std::min(delay(i, j), delay(j, i)));
        }
    }

    if (variant == 1) {
        // A tripletCount of -1 marks the triplets as not yet built, so they are built here once.
        if (tripletCount == -1) BuildTriplets(*this);
        const TVector<int>& As = triplets[0];
        const TVector<int>& Vs = triplets[1];
        const TVector<int>& Xs = triplets[2];
        for (int32_t t = 0; t < tripletCount && t < As.count && t < Vs.count && t < Xs.count; ++t) {
            const int32_t A = As.items[t], V = Vs.items[t], X = Xs.items[t];
            if (A >= n || V >= n || X >= n) continue;
            // All three cannot run together, so some pair is sequenced one way or the other. The
            // bound is therefore E plus the least of the six ordered delays.
            const int32_t pairs[6][2] = {{A, V}, {V, A}, {A, X}, {X, A}, {V, X}, {X, V}};
            int64_t ext = INT64_MAX;
            bool abandoned = false;
            for (const auto& p : pairs) {
                ext = std::min(ext, delay(p[0], p[1]));
                // Once the running minimum cannot beat result, the remaining pairs are not needed.
                if (E + ext <= result) {
                    abandoned = true;
                    break;
                }
            }
            if (!abandoned) result = std::max(result, E + ext);
        }
    }
    const int value = ClampToInt32(result);
    if (a < 3 && value > lowerBound) lowerBound = value;
    return value;
}

int CRCPSP::EnergySweepBound(TVector<int>* es)
{
    const int32_t n = duration.count;
    TVector<int> own;
    if (!es) CriticalPath(own, nullptr, 0);
    TVector<int>& e = es ? *es : own;
    if (e.count < n) e.Count(n);
    TVector<int> order;
    order.Count(n);
    for (int32_t i = 0; i < n; ++i) order.items[i] = i;
    // Any sort index the caller attached to es is put back after sorting.
    TVector<int>* attached = e.sortIndex;
    e.sortIndex = &order;
    if (n > 1) e.SortIndex(0, n - 1);
    e.sortIndex = attached;

    const int32_t resources = ResourceCount();
    const int32_t renewable = std::min(RenewableCount(), resources);
    std::vector<int64_t> left(static_cast<size_t>(resources > 0 ? resources : 0), 0);
    int64_t prev = 0;
    for (int32_t x = 0; x < n; ++x) {
        const int32_t v = order.items[x];
        const int64_t c = e.items[v];
        // Between two distinct earliest starts, each resource works off its capacity times the
        // gap, and its backlog never falls below zero.
        if (c != prev)
            for (int32_t k = 1; k <= resources; ++k) {
                int64_t& w = left[static_cast<size_t>(k - 1)];
                // A resource without capacity drains nothing.
                if (w > 0) w = std::max<int64_t>(0, w - std::max(Capacity(k), 0) * (c - prev));
            }
        // Only real activities add their minimum work, and only on the renewable resources. Other
        // resources stay at zero work.
        if (IsActivity(v))
            for (int32_t k = 1; k <= renewable; ++k)
                left[static_cast<size_t>(k - 1)] += k <= minWork[v].count ? minWork[v].items[k - 1] : 0;
        prev = c;
    }
    const int64_t c = n > 0 ? e.items[order.items[n - 1]] : 0;
    int64_t result = c;
    for (int32_t k = 1; k <= resources; ++k) {
        const int64_t w = left[static_cast<size_t>(k - 1)];
        const int64_t cap = Capacity(k);
        // No capacity to divide by: the instance is infeasible and the sweep
        // has nothing to say about it.
        if (w > 0 && cap > 0) result = std::max(result, c + (w + cap - 1) / cap);
    }
    const int value = ClampToInt32(result);
    // Only a call without caller-given starts raises lowerBound.
    if (!es && value > lowerBound) lowerBound = value;
    return value;
}
