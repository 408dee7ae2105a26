// Network and resource indicators of an instance, written into the set file
// so that results can be related to the structure of the instances: order
// strength, network complexity and the level-based topology indicators, and
// resource use, strength and constrainedness.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "rcpsp/BitRows.h"
#include "rcpsp/CRCPSP.h"
#include "rcpsp/ModeRows.h"

namespace {

// Resources of one kind: the renewable ones 1..RC or the nonrenewable ones
// RC+1..R.
std::pair<int32_t, int32_t> KindRange(CRCPSP& engine, bool renewable)
{
    const int32_t rc = engine.RenewableCount();
    return renewable ? std::make_pair(1, rc) : std::make_pair(rc + 1, engine.ResourceCount());
}

// Puts every activity into its mode with the largest (or smallest)
// requirement on resource k. Modes are tried from the highest down and only a
// strictly better one replaces the choice, so ties keep the higher mode.
void SelectModesByRequirement(CRCPSP& engine, const std::vector<ModeRows>& rowsOf, int32_t k, bool largest)
{
    for (int32_t a = 1; a <= engine.ActivityCount(); ++a) {
        const ModeRows& rows = rowsOf[static_cast<size_t>(a)];
        if (rows.modes < 1) continue;
        int32_t best = rows.modes;
        int32_t value = rows.Requirement(k, best);
        for (int32_t m = best - 1; m >= 1; --m) {
            const int32_t q = rows.Requirement(k, m);
            if (largest ? q > value : q < value) {
                best = m;
                value = q;
            }
        }
        engine.SelectMode(a, best);
    }
}

// The earliest-start schedule in time order: the activities that take time,
// by start and by finish, as (time, activity). Sorted once per set of
// durations; every resource then sweeps it in one pass.
struct TimeOrder {
    std::vector<std::pair<int64_t, int32_t>> starts;
    std::vector<std::pair<int64_t, int32_t>> finishes;
};

TimeOrder OrderInTime(CRCPSP& engine, const TVector<int>& es)
{
    TimeOrder order;
    for (int32_t a = 1; a <= engine.ActivityCount(); ++a) {
        const int32_t d = engine.Duration(a);
        if (d <= 0) continue;
        order.starts.emplace_back(es.items[a], a);
        order.finishes.emplace_back(int64_t{es.items[a]} + d, a);
    }
    std::sort(order.starts.begin(), order.starts.end());
    std::sort(order.finishes.begin(), order.finishes.end());
    return order;
}

// The peak of a profile: the highest total need of the activities in
// progress, taken after all starts and finishes at one time (a finish frees
// its units before a start at the same time takes them); 0 when it is empty.
// need is indexed by activity.
int64_t ProfilePeak(const TimeOrder& order, const std::vector<int64_t>& need)
{
    const auto& starts = order.starts;
    const auto& finishes = order.finishes;
    int64_t level = 0, peak = 0;
    size_t x = 0, y = 0;
    while (x < starts.size() || y < finishes.size()) {
        int64_t time = y < finishes.size() ? finishes[y].first : starts[x].first;
        if (x < starts.size()) time = std::min(time, starts[x].first);
        for (; x < starts.size() && starts[x].first == time; ++x) level += need[static_cast<size_t>(starts[x].second)];
        for (; y < finishes.size() && finishes[y].first == time; ++y)
            level -= need[static_cast<size_t>(finishes[y].second)];
        peak = std::max(peak, level);
    }
    return peak;
}

// Pairs (i, j) of real activities with j reachable from i, counted without
// the closure triangle: one marking pass per activity. Used when the
// triangle is too large to hold.
int64_t ReachablePairsByMarking(CRCPSP& engine)
{
    const int32_t n = engine.ActivityCount();
    int64_t pairs = 0;
    std::vector<int32_t> mark(static_cast<size_t>(n) + 2, -1);
    std::vector<int32_t> stack;
    for (int32_t i = 1; i <= n; ++i) {
        stack.assign(1, i);
        while (!stack.empty()) {
            const int32_t v = stack.back();
            stack.pop_back();
            for (int32_t j = 1; j <= engine.SuccessorCount(v); ++j) {
                const int32_t s = engine.Successor(v, j);
                if (s < 1 || s > n || mark[s] == i) continue;
                mark[s] = i;
                ++pairs;
                stack.push_back(s);
            }
        }
    }
    return pairs;
}

// Sets the bits of word in bits, bit b of word going to bit at + b: the word
// spans up to three 32-bit words of the row. Every set bit must fall inside
// the row.
void OrWordAt(BMatrix& bits, int64_t at, uint64_t word)
{
    const int64_t index = at >> 5;
    const int32_t shift = static_cast<int32_t>(at & 31);
    const uint32_t pieces[3] = {static_cast<uint32_t>(word << shift),
                                static_cast<uint32_t>(word >> (32 - shift)),
                                shift > 0 ? static_cast<uint32_t>(word >> (64 - shift)) : 0u};
    const int64_t words = BMatrix::WordCount(bits.bits);
    for (int64_t k = 0; k < 3; ++k)
        if (pieces[k] && index + k >= 0 && index + k < words) bits.words[index + k] |= pieces[k];
}

}  // namespace

void CRCPSP::OrderStrength()
{
    const int32_t n = ActivityCount();
    // Forgotten before the new one is made: one that cannot be made must
    // not leave the engine pointing at the old one, freed.
    delete closureTriangle;
    closureTriangle = nullptr;
    closureTriangle = new TClosureTriangle(n + 2);
    TClosureTriangle& t = *closureTriangle;
    const int64_t pairsOfAll = static_cast<int64_t>(n + 2) * (n + 1) / 2;

    int64_t c = 0;
    if (n >= 2 && t.bits.bits != pairsOfAll) {
        c = ReachablePairsByMarking(*this);
    } else if (n >= 1) {
        // The closure over the activities 0..N, a word at a time: arcs run to
        // higher indices, so rows taken from N down are complete when a
        // predecessor takes them over. The sink is left out, so only pairs of
        // real activities count; each goes into the triangle once.
        // The pairs of i lie side by side in the triangle, (i, l) at
        // Bit(i, 0) + l, so a row goes in a word at a time.
        BitRows later(n + 1);
        ReachableLater(successors, n + 1, later);
        for (int32_t i = 1; i <= n; ++i) {
            const uint64_t* row = later.Row(i);
            const int64_t base = t.Bit(i, 0);
            for (int32_t w = 0; w < later.words; ++w)
                if (row[w]) {
                    c += std::popcount(row[w]);
                    OrWordAt(t.bits, base + int64_t{w} * 64, row[w]);
                }
        }
    }
    // Fewer than two activities have no pair to order.
    const int64_t pairs = static_cast<int64_t>(n) * (n - 1);
    networkIndicators[0] = pairs > 0 ? 2.0 * static_cast<double>(c) / static_cast<double>(pairs) : 0.0;
}

void CRCPSP::NetworkIndicators()
{
    const int32_t n = ActivityCount();
    if (n < 1) return;
    TVector<int>& pl = levelTables[0];
    TVector<int>& rl = levelTables[1];
    TVector<int>& width = levelTables[2];
    TVector<int>& arcsOfLength = levelTables[3];

    // The passes below read the arc lists and the level tables through their
    // rows directly, once sized: they visit every arc several times.
    pl.Count(0);
    pl.Count(n + 2);
    rl.Count(0);
    rl.Count(n + 2);
    int* p = pl.items;
    int* r = rl.items;
    auto inRange = [n](int32_t v) { return v >= 0 && v <= n + 1; };
    int32_t m = 1;
    for (int32_t i = 1; i <= n; ++i) {
        int32_t level = 0;
        const TVector<int>& before = predecessors[i];
        for (int32_t j = 0; j < before.count; ++j)
            if (inRange(before.items[j])) level = std::max(level, p[before.items[j]]);
        p[i] = level + 1;
        m = std::max(m, p[i]);
    }
    p[n + 1] = m + 1;
    r[n + 1] = m + 1;
    for (int32_t j = n; j >= 1; --j) {
        int32_t level = m;
        const TVector<int>& after = successors[j];
        for (int32_t k = 0; k < after.count; ++k)
            if (inRange(after.items[k])) level = std::min(level, r[after.items[k]] - 1);
        r[j] = level;
    }

    networkIndicators[2] = n == 1 ? 0.0 : static_cast<double>(m - 1) / (n - 1);

    width.Count(0);
    width.Count(m);
    for (int32_t i = 1; i <= n; ++i) ++width.items[p[i] - 1];
    const double meanWidth = static_cast<double>(n) / m;
    double spread = 0;
    for (int32_t l = 1; l <= m; ++l) spread += std::abs(width.items[l - 1] - meanWidth);
    networkIndicators[3] =
        m == 1 || m == n ? 0.0 : m * spread / static_cast<double>(int64_t{n - m} * (2 * int64_t{m} - 2));

    // The largest number of arcs of length 1 the level widths allow.
    double d = 0;
    for (int32_t l = 1; l <= m - 1; ++l) d += static_cast<double>(int64_t{width.items[l - 1]} * width.items[l]);

    // Arcs between real activities always climb: a successor's level is above
    // its predecessor's.
    int32_t longest = 0;
    for (int32_t i = 1; i <= n; ++i) {
        const TVector<int>& after = successors[i];
        for (int32_t k = 0; k < after.count; ++k)
            if (after.items[k] >= 1 && after.items[k] <= n) longest = std::max(longest, p[after.items[k]] - p[i]);
    }
    arcsOfLength.Count(0);
    arcsOfLength.Count(longest);
    int64_t arcs = 0;
    for (int32_t i = 1; i <= n; ++i) {
        const TVector<int>& after = successors[i];
        for (int32_t k = 0; k < after.count; ++k)
            if (after.items[k] >= 1 && after.items[k] <= n) {
                ++arcsOfLength.items[p[after.items[k]] - p[i] - 1];
                ++arcs;
            }
    }

    const int32_t first = width.items[0];
    const int32_t shortArcs = longest > 0 ? arcsOfLength.items[0] : 0;
    networkIndicators[4] = d == 0 || d == n - first ? 1.0 : (first + shortArcs - n) / (d - n + first);
    networkIndicators[1] = static_cast<double>(arcs) / n;

    double weighted = shortArcs;
    for (int32_t len = 2; len <= longest; ++len)
        weighted += static_cast<double>(arcsOfLength.items[len - 1]) * (m - len - 1) / (m - 2);
    networkIndicators[5] = arcs == 0 || arcs == n - first
                               ? 1.0
                               : (weighted - (n - first)) / static_cast<double>(arcs - n + first);

    int64_t floatSum = 0;
    for (int32_t j = 1; j <= n; ++j) floatSum += r[j] - p[j];
    networkIndicators[6] =
        m == n || m == 1 ? 0.0 : static_cast<double>(floatSum) / static_cast<double>(int64_t{n - m} * (m - 1));
}

int64_t CRCPSP::UsedResourcePairs(bool renewable)
{
    const auto [low, high] = KindRange(*this, renewable);
    const int32_t n = ActivityCount();
    int64_t count = 0;
    for (int32_t a = 1; a <= n; ++a) {
        const ModeRows rows = ModeRowsOf(*this, a);
        for (int32_t r = low; r <= high; ++r)
            if (rows.Uses(r)) ++count;
    }
    return count;
}

double CRCPSP::ResourceUse(bool renewable)
{
    return static_cast<double>(UsedResourcePairs(renewable)) / ActivityCount();
}

double CRCPSP::ResourceConstrainedness(bool renewable)
{
    const auto [low, high] = KindRange(*this, renewable);
    const int32_t n = ActivityCount();
    if (high < low) return 0;
    int64_t pairs = 0;
    double demand = 0;
    const std::vector<ModeRows> rowsOf = ModeRowsOfAll(*this);
    // Resource by resource, as the demands are summed in that order.
    for (int32_t r = low; r <= high; ++r) {
        const int32_t c = Capacity(r);
        for (int32_t a = 1; a <= n; ++a) {
            const ModeRows& rows = rowsOf[static_cast<size_t>(a)];
            if (!rows.Uses(r)) continue;
            ++pairs;
            if (multiMode) {
                int64_t total = 0;
                for (int32_t m = 1; m <= rows.modes; ++m) total += rows.Requirement(r, m);
                demand += static_cast<double>(total) / static_cast<double>(int64_t{c} * rows.modes);
            } else {
                demand += static_cast<double>(rows.current[r - 1]) / c;
            }
        }
    }
    return pairs == 0 ? 0.0 : demand / static_cast<double>(pairs);
}

double CRCPSP::ResourceStrength(bool renewable)
{
    const auto [low, high] = KindRange(*this, renewable);
    if (high < low) return 0;
    const int32_t n = ActivityCount();
    double sum = 0;
    TVector<int> es;
    TimeOrder order;
    std::vector<int64_t> need(static_cast<size_t>(n > 0 ? n : 0) + 2, 0);
    // Selecting modes leaves the mode rows as they are; a single-mode
    // instance selects nothing and has no nonrenewable resource.
    const std::vector<ModeRows> rowsOf = multiMode ? ModeRowsOfAll(*this) : std::vector<ModeRows>();
    for (int32_t k = low; k <= high; ++k) {
        int64_t rmax = 0, rmin = 0;
        if (renewable) {
            // A selection changes the durations and with them the earliest
            // starts; a single-mode instance keeps one schedule for all its
            // resources.
            if (multiMode) SelectModesByRequirement(*this, rowsOf, k, true);
            if (multiMode || k == low) {
                CriticalPath(es, nullptr, 0);
                order = OrderInTime(*this, es);
            }
            for (int32_t a = 1; a <= n; ++a) {
                const int32_t q = requirement[a][k - 1];
                need[static_cast<size_t>(a)] = q;
                rmin = std::max<int64_t>(rmin, q);
            }
            rmax = ProfilePeak(order, need);
        } else {
            // The totals of the largest and of the smallest requirements,
            // read from the modes: the selections they stand for would be
            // overwritten by the next resource's. An activity without modes
            // keeps its current requirement.
            for (int32_t a = 1; a <= n; ++a) {
                const ModeRows& rows = rowsOf[static_cast<size_t>(a)];
                int32_t most = rows.current[k - 1], least = most;
                if (rows.modes >= 1) {
                    most = least = rows.Requirement(k, 1);
                    for (int32_t m = 2; m <= rows.modes; ++m) {
                        most = std::max(most, rows.Requirement(k, m));
                        least = std::min(least, rows.Requirement(k, m));
                    }
                }
                rmax += most;
                rmin += least;
            }
            // Every activity ends in its mode with the smallest requirement
            // on the last resource of the kind.
            if (multiMode && k == high) SelectModesByRequirement(*this, rowsOf, k, false);
        }
        double x = 1;
        if (rmax != rmin && Capacity(k) < rmax)
            x = static_cast<double>(Capacity(k) - rmin) / static_cast<double>(rmax - rmin);
        sum += x;
    }
    return sum / (high - low + 1);
}
