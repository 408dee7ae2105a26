// Random small single-mode instances for property tests, drawn from a fixed
// seed, and the independent computations the engine's results are compared
// with.
#pragma once

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "tests/rcpsp/build_instance.h"

namespace test_rcpsp {

// Bounds for the random draws; arcChance is the probability that each pair of activities a < b
// gets an arc, and minActivities must not exceed maxActivities, or the first draw has an empty
// range.
struct RandomShape {
    int maxActivities = 8;
    int maxResources = 2;
    int maxDuration = 5;
    int maxCapacity = 6;
    double arcChance = 0.3;
    int minActivities = 1;
};

// The draw order is fixed (count, resources, capacities, then per activity a duration and its
// needs, then the arcs), so one seed always gives the same instance.
inline SingleModeInstance RandomInstance(std::mt19937& random, const RandomShape& shape = {})
{
    auto draw = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    SingleModeInstance instance;
    const int n = draw(shape.minActivities, shape.maxActivities);
    const int r = draw(1, shape.maxResources);
    for (int k = 0; k < r; ++k) instance.capacities.push_back(draw(1, shape.maxCapacity));
    for (int i = 0; i < n; ++i) {
        instance.durations.push_back(draw(0, shape.maxDuration));
        std::vector<int> needs;
        // Each need is at most that resource's capacity, so every activity fits alone in an empty
        // period; BruteForce's search for a start time relies on this to stop.
        for (int k = 0; k < r; ++k) needs.push_back(draw(0, instance.capacities[k]));
        instance.requirements.push_back(needs);
    }
    std::bernoulli_distribution arc(shape.arcChance);
    // Arcs only run from a lower to a higher activity number, so the drawn network is acyclic.
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b)
            if (arc(random)) instance.arcs.emplace_back(a, b);
    return instance;
}

// Duration of activity 0..N+1 (the dummies take no time).
inline int DurationOf(const SingleModeInstance& instance, int i)
{
    const int n = static_cast<int>(instance.durations.size());
    return i >= 1 && i <= n ? instance.durations[i - 1] : 0;
}

// Every arc of the network over 0..N+1, the dummy arcs included: the source
// precedes and the sink follows every activity.
inline std::vector<std::pair<int, int>> AllArcs(const SingleModeInstance& instance)
{
    const int n = static_cast<int>(instance.durations.size());
    std::vector<std::pair<int, int>> arcs = instance.arcs;
    for (int i = 1; i <= n; ++i) {
        arcs.emplace_back(0, i);
        arcs.emplace_back(i, n + 1);
    }
    // The source-to-sink arc keeps the sink after the source even when no activity links them.
    arcs.emplace_back(0, n + 1);
    return arcs;
}

// Least fixpoint of the windows by relaxing every arc until nothing moves;
// extra arcs carry their own minimal distance between the starts.
struct Lag {
    int from, to, distance;
};

// Raises es along each lag and lowers ls against it, repeating until a full pass changes nothing;
// it only stops if the lags form no cycle of positive total distance.
inline void Relax(const SingleModeInstance& instance, std::vector<int>& es, std::vector<int>& ls,
                  const std::vector<Lag>& extra = {})
{
    std::vector<Lag> lags = extra;
    // Ordinary arcs are finish-to-start, so their distance is the duration of the earlier
    // activity.
    for (auto [a, b] : AllArcs(instance)) lags.push_back({a, b, DurationOf(instance, a)});
    for (bool moved = true; moved;) {
        moved = false;
        for (const Lag& lag : lags) {
            if (es[lag.to] < es[lag.from] + lag.distance) {
                es[lag.to] = es[lag.from] + lag.distance;
                moved = true;
            }
            if (ls[lag.from] > ls[lag.to] - lag.distance) {
                ls[lag.from] = ls[lag.to] - lag.distance;
                moved = true;
            }
        }
    }
}

// Critical-path windows for the horizon max(horizon, critical-path length).
inline std::pair<std::vector<int>, std::vector<int>> LongestPaths(const SingleModeInstance& instance, int horizon)
{
    // Here n counts both dummies, so the sink is index n-1.
    const int n = static_cast<int>(instance.durations.size()) + 2;
    std::vector<int> es(n, 0);
    // 1 << 29 means "no latest start yet"; it is small enough that subtracting durations cannot
    // overflow.
    std::vector<int> ls(n, 1 << 29);
    Relax(instance, es, ls);
    const int h = std::max(horizon, es[n - 1]);
    // The first pass lowered ls against an unanchored sink, so ls is reset and pinned to h.
    // Example: durations {3, 2}, arc 1->2, horizon 4 gives es = {0, 0, 3, 5}, h = 5, ls = {0, 0,
    // 3, 5}.
    std::fill(ls.begin(), ls.end(), 1 << 29);
    ls[n - 1] = h;
    Relax(instance, es, ls);
    return {es, ls};
}

// Transitive successors by depth-first search, sorted.
inline std::vector<std::vector<int>> Reachable(const SingleModeInstance& instance)
{
    const int n = static_cast<int>(instance.durations.size()) + 2;
    std::vector<std::vector<int>> next(n);
    for (auto [a, b] : AllArcs(instance)) next[a].push_back(b);
    std::vector<std::vector<int>> result(n);
    for (int i = 0; i < n; ++i) {
        // A fresh seen list per start node; i appears in its own list only if a cycle leads back
        // to it.
        std::vector<char> seen(n, 0);
        std::vector<int> stack = next[i];
        while (!stack.empty()) {
            int v = stack.back();
            stack.pop_back();
            if (seen[v]) continue;
            seen[v] = 1;
            for (int w : next[v]) stack.push_back(w);
        }
        // Scanning v upward is what makes each list sorted.
        for (int v = 0; v < n; ++v)
            if (seen[v]) result[i].push_back(v);
    }
    return result;
}

// Shortest makespan by trying every activity order with the serial
// placement (earliest time that respects predecessors, release times and
// capacities); the active schedules it reaches include an optimal one.
class BruteForce {
public:
    // release is indexed 0..N+1; resize pads missing entries with 0.
    BruteForce(const SingleModeInstance& instance, std::vector<int> release = {})
        : inst(instance), n(static_cast<int>(instance.durations.size())), r(static_cast<int>(instance.capacities.size()))
    {
        release.resize(n + 2, 0);
        releaseAt = release;
        // Sum of durations plus the latest release, plus one, bounds any serial schedule; Book
        // still grows the profile if a start lands later.
        int horizon = 1;
        for (int d : instance.durations) horizon += d;
        horizon += *std::max_element(releaseAt.begin(), releaseAt.end());
        used.assign(static_cast<size_t>(r), std::vector<int>(static_cast<size_t>(horizon) + 1, 0));
        start.assign(n + 2, -1);
        before.assign(n + 2, {});
        // Only the instance's own arcs are kept; the dummies impose nothing on placement.
        for (auto [a, b] : instance.arcs) before[b].push_back(a);
    }

    int Optimum()
    {
        best = 1 << 29;
        // Starting from the sink's release makes the result at least that time.
        Search(0, releaseAt[n + 1]);
        return best;
    }

private:
    void Search(int placed, int makespan)
    {
        // A branch that already matches best cannot improve it.
        if (makespan >= best) return;
        if (placed == n) {
            best = makespan;
            return;
        }
        for (int i = 1; i <= n; ++i) {
            if (start[i] >= 0) continue;
            // Negative release times are clamped to 0.
            int t = std::max(0, releaseAt[i]);
            bool ready = true;
            for (int p : before[i]) {
                if (start[p] < 0) ready = false;
                else t = std::max(t, start[p] + inst.durations[p - 1]);
            }
            if (!ready) continue;
            const int d = inst.durations[i - 1];
            while (!Fits(i, t, d)) ++t;
            Book(i, t, d, 1);
            start[i] = t;
            Search(placed + 1, std::max(makespan, t + d));
            start[i] = -1;
            // Undoing the booking and start in reverse restores the state for the next candidate
            // in the loop.
            Book(i, t, d, -1);
        }
    }

    // d = 0 checks no period and always fits.
    bool Fits(int i, int t, int d)
    {
        for (int k = 0; k < r; ++k)
            for (int u = t; u < t + d; ++u)
                if (Used(k, u) + inst.requirements[i - 1][k] > inst.capacities[k]) return false;
        return true;
    }

    int Used(int k, int u) { return u < static_cast<int>(used[k].size()) ? used[k][u] : 0; }

    void Book(int i, int t, int d, int sign)
    {
        for (int k = 0; k < r; ++k) {
            if (static_cast<int>(used[k].size()) < t + d) used[k].resize(static_cast<size_t>(t + d), 0);
            for (int u = t; u < t + d; ++u) used[k][u] += sign * inst.requirements[i - 1][k];
        }
    }

    const SingleModeInstance& inst;
    int n, r;
    std::vector<int> releaseAt;
    std::vector<std::vector<int>> used;
    std::vector<int> start;
    std::vector<std::vector<int>> before;
    int best = 0;
};

}  // namespace test_rcpsp
