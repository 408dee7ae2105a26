// Every incompatibility bound, reasoning test, profile bound and chain level
// checked against the shortest completion found by brute force, from the
// empty schedule and from schedule prefixes placed in index order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "rcpsp/CRCPSP.h"
#include "rcpsp/CSchedule.h"
#include "tests/rcpsp/build_instance.h"
#include "tests/rcpsp/random_instance.h"
#include "tests/rcpsp/schedule_helpers.h"

namespace {

using test_rcpsp::Build;
using test_rcpsp::SingleModeInstance;

// Shortest makespan of a completion of the fixed starts (-1: free; the
// fixed activities form a prefix in index order, so every predecessor of a
// fixed activity is fixed). Every order of the free activities is placed
// serially at its earliest fitting start around the fixed ones; the active
// completions this reaches include a shortest one.
class CompletionSearch {
public:
    CompletionSearch(const SingleModeInstance& instance, const std::vector<int>& fixed)
        : inst(instance), n(static_cast<int>(instance.durations.size())), start(fixed)
    {
        start.resize(static_cast<size_t>(n) + 2, -1);
        start[0] = std::max(start[0], 0);
        before.assign(static_cast<size_t>(n) + 2, {});
        for (auto [a, b] : instance.arcs) before[static_cast<size_t>(b)].push_back(a);
        used.assign(instance.capacities.size(), std::vector<int>());
        int makespan = start[0];
        for (int i = 1; i <= n; ++i)
            if (start[static_cast<size_t>(i)] >= 0) {
                Book(i, start[static_cast<size_t>(i)], 1);
                makespan = std::max(makespan, start[static_cast<size_t>(i)] + Duration(i));
                ++placed;
            }
        first = makespan;
    }

    int Best()
    {
        best = 1 << 29;
        Search(placed, first);
        return best;
    }

private:
    int Duration(int i) const { return inst.durations[static_cast<size_t>(i) - 1]; }

    void Search(int count, int makespan)
    {
        if (makespan >= best) return;
        if (count == n) {
            best = makespan;
            return;
        }
        for (int i = 1; i <= n; ++i) {
            if (start[static_cast<size_t>(i)] >= 0) continue;
            int t = start[0];
            bool ready = true;
            for (int p : before[static_cast<size_t>(i)]) {
                if (start[static_cast<size_t>(p)] < 0) ready = false;
                else t = std::max(t, start[static_cast<size_t>(p)] + Duration(p));
            }
            if (!ready) continue;
            while (!Fits(i, t)) ++t;
            Book(i, t, 1);
            start[static_cast<size_t>(i)] = t;
            Search(count + 1, std::max(makespan, t + Duration(i)));
            start[static_cast<size_t>(i)] = -1;
            Book(i, t, -1);
        }
    }

    bool Fits(int i, int t)
    {
        for (size_t k = 0; k < used.size(); ++k)
            for (int u = t; u < t + Duration(i); ++u) {
                const int taken = u < static_cast<int>(used[k].size()) ? used[k][static_cast<size_t>(u)] : 0;
                if (taken + inst.requirements[static_cast<size_t>(i) - 1][k] > inst.capacities[k]) return false;
            }
        return true;
    }

    void Book(int i, int t, int sign)
    {
        for (size_t k = 0; k < used.size(); ++k) {
            if (static_cast<int>(used[k].size()) < t + Duration(i)) used[k].resize(static_cast<size_t>(t + Duration(i)), 0);
            for (int u = t; u < t + Duration(i); ++u)
                used[k][static_cast<size_t>(u)] += sign * inst.requirements[static_cast<size_t>(i) - 1][k];
        }
    }

    const SingleModeInstance& inst;
    int n;
    std::vector<int> start;
    std::vector<std::vector<int>> before;
    std::vector<std::vector<int>> used;
    int placed = 0, first = 0, best = 0;
};

int BestCompletion(const SingleModeInstance& instance, const std::vector<int>& fixed)
{
    return CompletionSearch(instance, fixed).Best();
}

// Every bound the engine offers on the given windows (copies, so that no
// bound sees what another left behind), each at most `best`.
void ExpectBoundsAtMost(CRCPSP& engine, const TVector<int>& es, const TVector<int>& ls, TVector<int>* starts,
                        int best, const std::string& where)
{
    auto check = [&](const char* name, auto bound) {
        TVector<int> e = es, l = ls;
        const int value = bound(e, l);
        EXPECT_LE(value, best) << where << ": " << name;
    };
    for (int a : {3, 4, 5}) {
        const std::string tag = " a=" + std::to_string(a);
        check(("IncompatibleSetBound" + tag).c_str(), [&](TVector<int>& e, TVector<int>& l) { return engine.IncompatibleSetBound(a, e, l); });
        check(("IncompatiblePairsBound" + tag).c_str(), [&](TVector<int>& e, TVector<int>& l) { return engine.IncompatiblePairsBound(a, e, l); });
        check(("CriticalProfileBound" + tag).c_str(), [&](TVector<int>& e, TVector<int>& l) { return engine.CriticalProfileBound(a, e, l, starts); });
        check(("ParallelMachineBound" + tag).c_str(), [&](TVector<int>& e, TVector<int>&) { return engine.ParallelMachineBound(a, e); });
    }
    check("EnergySweepBound", [&](TVector<int>& e, TVector<int>&) { return engine.EnergySweepBound(&e); });
    check("MaxLowerBound", [&](TVector<int>& e, TVector<int>& l) { return engine.MaxLowerBound(e, l, starts); });

    // The reasoning tests, asked whether the project can end at `best`
    // (it can), must not say no; asked at any earlier end, the pair test
    // may not push past `best`.
    const int sink = es.count - 1;
    if (es.items[sink] <= best && best <= ls.items[sink]) {
        TVector<int> e = es, l = ls;
        e.items[sink] = best;
        TVector<int> e1 = e, l1 = l;
        EXPECT_LE(engine.PairReasoningTest(e1, l1), 0) << where << ": pair test at the optimum";
        TVector<int> e2 = e, l2 = l;
        EXPECT_EQ(engine.ProfileReasoningTest(e2, l2), 0) << where << ": profile test at the optimum";
        TVector<int> e3 = e, l3 = l;
        EXPECT_EQ(engine.EnergeticReasoningTest(e3, l3), 0) << where << ": energetic test at the optimum";
        for (int c = es.items[sink]; c < best; ++c) {
            TVector<int> e4 = es, l4 = ls;
            e4.items[sink] = c;
            const int v = engine.PairReasoningTest(e4, l4);
            if (v > 0) {
                EXPECT_LE(c + v, best) << where << ": pair test at " << c;
            }
        }
    }
}

// The chain at every level, in adaptive mode and with every bound on.
void ExpectChainAtMost(CRCPSP& engine, const TVector<int>& es, const TVector<int>& ls, TVector<int>& starts, int best,
                       const std::string& where)
{
    for (int flags = 0; flags < 2; ++flags)
        for (int level = 0; level <= 10; ++level) {
            engine.boundEnabled.Count(0);
            if (flags)
                for (int k = 0; k < 13; ++k) engine.boundEnabled.Add(true);
            TVector<int> e = es, l = ls;
            EXPECT_LE(engine.LowerBound(level, e, l, starts), best)
                << where << ": chain level " << level << (flags ? " (all bounds on)" : "");
        }
    engine.boundEnabled.Count(0);
}

TEST(BoundsOracle, RandomInstancesFromTheRootAndFromPrefixes)
{
    std::mt19937 random(9301);
    for (int round = 0; round < 1500; ++round) {
        test_rcpsp::RandomShape shape;
        shape.maxActivities = 8;
        shape.maxResources = 2;
        shape.maxCapacity = 5;
        const SingleModeInstance instance = test_rcpsp::RandomInstance(random, shape);
        const int n = static_cast<int>(instance.durations.size());
        CRCPSP engine;
        Build(engine, instance);
        const std::string where = "instance " + std::to_string(round);
        const int optimum = BestCompletion(instance, {});

        // Root: the engine's windows, nothing placed; the bounds computing
        // their own windows too.
        for (int a : {0, 1, 2}) {
            TVector<int> e, l;
            EXPECT_LE(engine.IncompatibleSetBound(a, e, l), optimum) << where << ": set bound a=" << a;
            EXPECT_LE(engine.IncompatiblePairsBound(a, e, l), optimum) << where << ": pairs bound a=" << a;
            EXPECT_LE(engine.CriticalProfileBound(a, e, l), optimum) << where << ": profile bound a=" << a;
        }
        EXPECT_LE(engine.EnergySweepBound(nullptr), optimum) << where;
        EXPECT_LE(engine.lowerBound, optimum) << where << ": the engine's LB";
        TVector<int> none;
        for (int i = 0; i < n + 2; ++i) none.Add(-1);
        ExpectBoundsAtMost(engine, engine.earliestStart, engine.latestStart, &none, optimum, where + " root");
        ExpectBoundsAtMost(engine, engine.earliestStart, engine.latestStart, nullptr, optimum, where + " root");
        ExpectChainAtMost(engine, engine.earliestStart, engine.latestStart, none, optimum, where + " root");

        // Prefixes of a serial schedule, placed in index order with window
        // update; the schedule's bound and every bound on its windows.
        const std::vector<int> start = test_rcpsp::SerialSchedule(engine, random);
        for (int level : {0, 5, 9}) {
            engine.parameterValue[5] = level;
            CSchedule schedule(&engine);
            std::vector<int> fixed(static_cast<size_t>(n) + 2, -1);
            for (int i = 0; i <= n; ++i) {
                fixed[static_cast<size_t>(i)] = start[static_cast<size_t>(i)];
                schedule.Schedule(i, start[static_cast<size_t>(i)], true, -1, -1);
                const int best = BestCompletion(instance, fixed);
                const std::string at = where + " prefix 0.." + std::to_string(i) + " level " + std::to_string(level);
                ASSERT_LE(best, engine.upperBound) << at;
                EXPECT_LE(schedule.bound, best) << at << ": the schedule's bound";
                if (level == 0 && schedule.bound < engine.upperBound) {
                    ExpectBoundsAtMost(engine, schedule.earliestStart, schedule.latestStart, &schedule.starts, best, at);
                    ExpectChainAtMost(engine, schedule.earliestStart, schedule.latestStart, schedule.starts, best, at);
                }
            }
        }
        engine.parameterValue[5] = 0;
    }
}

}  // namespace
