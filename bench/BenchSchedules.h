// Serial schedules for the benchmarks and a plain check of them written
// independently of the engine's own: shared by the schedule-check and
// upload benchmarks.
#pragma once

#include <algorithm>
#include <vector>

#include "rcpsp/CRCPSP.h"

namespace bench_support {

// Serial schedule generation in index order (a topological order), each
// activity at its earliest start that fits the renewable resources, in the
// modes selected.
inline std::vector<int> SerialSchedule(CRCPSP& engine)
{
    const int n = engine.ActivityCount() + 2;
    const int resources = engine.RenewableCount();
    std::vector<std::vector<int>> used(static_cast<size_t>(resources));
    std::vector<int> start(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        int t = 0;
        for (int x = 1; x <= engine.PredecessorCount(i); ++x) {
            const int p = engine.Predecessor(i, x);
            t = std::max(t, start[static_cast<size_t>(p)] + engine.Duration(p));
        }
        const int d = engine.Duration(i);
        for (bool fits = false; !fits;) {
            fits = true;
            for (int k = 1; k <= resources && fits; ++k) {
                auto& row = used[static_cast<size_t>(k - 1)];
                if (static_cast<int>(row.size()) < t + d) row.resize(static_cast<size_t>(t + d), 0);
                for (int u = t; u < t + d && fits; ++u)
                    if (row[static_cast<size_t>(u)] + engine.CurrentRequirement(i, k) > engine.Capacity(k)) {
                        fits = false;
                        t = u + 1;
                    }
            }
        }
        for (int k = 1; k <= resources; ++k)
            for (int u = t; u < t + d; ++u) used[static_cast<size_t>(k - 1)][static_cast<size_t>(u)] += engine.CurrentRequirement(i, k);
        start[static_cast<size_t>(i)] = t;
    }
    return start;
}

// The plain check: every start after its predecessors end, a profile of the
// whole schedule within the renewable capacities, and the nonrenewable
// totals of the modes selected within theirs.
inline bool PlainCheck(CRCPSP& engine, const std::vector<int>& start)
{
    const int n = engine.ActivityCount() + 2;
    const int resources = engine.RenewableCount();
    for (int k = resources + 1; k <= engine.ResourceCount(); ++k) {
        long long total = 0;
        for (int i = 1; i < n - 1; ++i) total += engine.CurrentRequirement(i, k);
        if (total > engine.Capacity(k)) return false;
    }
    const int makespan = start[static_cast<size_t>(n - 1)];
    for (int i = 0; i < n; ++i)
        for (int x = 1; x <= engine.PredecessorCount(i); ++x) {
            const int p = engine.Predecessor(i, x);
            if (start[static_cast<size_t>(i)] < start[static_cast<size_t>(p)] + engine.Duration(p)) return false;
        }
    std::vector<int> load(static_cast<size_t>(makespan) * static_cast<size_t>(resources), 0);
    for (int i = 1; i < n - 1; ++i)
        for (int k = 1; k <= resources; ++k) {
            const int r = engine.CurrentRequirement(i, k);
            if (r == 0) continue;
            for (int u = start[static_cast<size_t>(i)]; u < start[static_cast<size_t>(i)] + engine.Duration(i); ++u) {
                if (u >= makespan) return false;
                int& cell = load[static_cast<size_t>(k - 1) * static_cast<size_t>(makespan) + static_cast<size_t>(u)];
                cell += r;
                if (cell > engine.Capacity(k)) return false;
            }
        }
    return true;
}

}  // namespace bench_support
