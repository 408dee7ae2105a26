// Builds small instances through the engine's editing operations, in the
// order the readers use, for the engine's tests.
#pragma once

#include <utility>
#include <vector>

#include "engine/TVector.h"
#include "rcpsp/CRCPSP.h"

namespace test_rcpsp {

// Activities and resources are numbered from 1 by their position in these vectors; requirement
// rows may be shorter than the resource count or missing, and Build reads the gaps as 0.
struct SingleModeInstance {
    std::vector<int> durations;                  // activities 1..N
    std::vector<int> capacities;                 // resources 1..R
    std::vector<std::vector<int>> requirements;  // per activity, per resource (missing: 0)
    // Each pair (a, b) is passed to AddPrecedence(a, b) in list order.
    std::vector<std::pair<int, int>> arcs;
};

// One way of running an activity; its position in the activity's list gives its mode number,
// counted from 1.
struct Mode {
    int duration;
    std::vector<int> requirements;  // per resource (missing: 0)
};

struct MultiModeInstance {
    std::vector<int> capacities;                 // resources 1..R
    int renewable = 0;                           // resources 1..renewable are renewable
    std::vector<std::vector<Mode>> activities;   // modes of activities 1..N
    std::vector<std::pair<int, int>> arcs;
};

// The counts are set before capacities and requirements because the engine's setters ignore
// indices past the declared counts, so setting them in the other order would drop every value.
inline void Build(CRCPSP& engine, const SingleModeInstance& instance, bool preprocess = true)
{
    engine.Reset();
    int n = static_cast<int>(instance.durations.size());
    int r = static_cast<int>(instance.capacities.size());
    engine.SetActivityCount(n);
    engine.SetResourceCount(r);
    for (int k = 1; k <= r; ++k) engine.SetCapacity(k, instance.capacities[k - 1]);
    for (int i = 1; i <= n; ++i) {
        engine.duration[i] = instance.durations[i - 1];
        for (int k = 1; k <= r; ++k) {
            int v = 0;
            // Both bounds are checked so that a missing row or a short row gives requirement 0
            // instead of reading past the vector.
            if (i - 1 < static_cast<int>(instance.requirements.size()) &&
                k - 1 < static_cast<int>(instance.requirements[i - 1].size()))
                v = instance.requirements[i - 1][k - 1];
            engine.SetCurrentRequirement(i, k, v);
        }
    }
    for (auto [a, b] : instance.arcs) engine.AddPrecedence(a, b);
    // Tests that probe the raw tables, before any window or bound work, pass false to skip
    // Preprocess.
    if (preprocess) engine.Preprocess();
}

inline void Build(CRCPSP& engine, const MultiModeInstance& instance, bool preprocess = true)
{
    engine.Reset();
    int n = static_cast<int>(instance.activities.size());
    int r = static_cast<int>(instance.capacities.size());
    engine.SetActivityCount(n);
    engine.SetResourceCount(r);
    for (int k = 1; k <= r; ++k) engine.SetCapacity(k, instance.capacities[k - 1]);
    engine.SetMultiMode(1);
    engine.renewableCount = instance.renewable;
    for (int i = 1; i <= n; ++i) {
        const std::vector<Mode>& modes = instance.activities[i - 1];
        engine.SetModeCount(i, static_cast<int>(modes.size()));
        for (int m = 1; m <= static_cast<int>(modes.size()); ++m) {
            // The mode table is indexed from 0, while SetRequirement takes the mode number from 1.
            engine.modeDuration[i][m - 1] = modes[m - 1].duration;
            for (int k = 1; k <= r; ++k) {
                int v = k - 1 < static_cast<int>(modes[m - 1].requirements.size()) ? modes[m - 1].requirements[k - 1] : 0;
                engine.SetRequirement(i, k, m, v);
            }
        }
        // Every activity starts in its first mode.
        engine.SelectMode(i, 1);
    }
    for (auto [a, b] : instance.arcs) engine.AddPrecedence(a, b);
    if (preprocess) engine.Preprocess();
}

// Copies the first count items into a std::vector so that EXPECT_EQ can compare whole tables and
// print them on failure.
inline std::vector<int> Values(const TVector<int>& v) { return std::vector<int>(v.items, v.items + v.count); }

}  // namespace test_rcpsp
