// Schedules made independently of CSchedule, for its tests and the bound
// tests: a serial schedule generation over a random topological order, and a
// resource profile kept in plain vectors.
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "rcpsp/CRCPSP.h"

namespace test_rcpsp {

// Capacity still free per resource and instant, grown on demand.
class PlainProfile {
public:
    explicit PlainProfile(CRCPSP& instance) : engine(instance), used(static_cast<size_t>(instance.ResourceCount())) {}

    int Free(int k, int u)
    {
        auto& row = used[static_cast<size_t>(k - 1)];
        return engine.Capacity(k) - (u < static_cast<int>(row.size()) ? row[static_cast<size_t>(u)] : 0);
    }

    bool Fits(int i, int t)
    {
        for (int u = t; u < t + engine.Duration(i); ++u)
            for (int k = 1; k <= engine.ResourceCount(); ++k)
                if (Free(k, u) < engine.CurrentRequirement(i, k)) return false;
        return true;
    }

    void Book(int i, int t)
    {
        for (int k = 1; k <= engine.ResourceCount(); ++k) {
            auto& row = used[static_cast<size_t>(k - 1)];
            if (static_cast<int>(row.size()) < t + engine.Duration(i)) row.resize(static_cast<size_t>(t + engine.Duration(i)), 0);
            for (int u = t; u < t + engine.Duration(i); ++u) row[static_cast<size_t>(u)] += engine.CurrentRequirement(i, k);
        }
    }

private:
    CRCPSP& engine;
    std::vector<std::vector<int>> used;
};

// Serial schedule generation: activities in a random order that respects
// the precedences, each at its earliest start that fits. Starts for 0..N+1;
// the sink starts at the makespan.
inline std::vector<int> SerialSchedule(CRCPSP& engine, std::mt19937& random)
{
    const int n = engine.ActivityCount() + 2;
    std::vector<int> start(static_cast<size_t>(n), -1);
    PlainProfile profile(engine);
    for (int placed = 0; placed < n; ++placed) {
        std::vector<int> ready;
        for (int i = 0; i < n; ++i) {
            if (start[static_cast<size_t>(i)] >= 0) continue;
            bool ok = true;
            for (int x = 1; x <= engine.PredecessorCount(i); ++x) ok = ok && start[static_cast<size_t>(engine.Predecessor(i, x))] >= 0;
            if (ok) ready.push_back(i);
        }
        const int i = ready[std::uniform_int_distribution<size_t>(0, ready.size() - 1)(random)];
        int t = 0;
        for (int x = 1; x <= engine.PredecessorCount(i); ++x) {
            const int p = engine.Predecessor(i, x);
            t = std::max(t, start[static_cast<size_t>(p)] + engine.Duration(p));
        }
        while (!profile.Fits(i, t)) ++t;
        profile.Book(i, t);
        start[static_cast<size_t>(i)] = t;
    }
    return start;
}

}  // namespace test_rcpsp
