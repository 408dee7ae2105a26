// The capacity bound and the parallel-machine bound: worked examples, the
// cached window table, and validity against exhaustive search.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "rcpsp/CRCPSP.h"
#include "tests/rcpsp/build_instance.h"
#include "tests/rcpsp/random_instance.h"

namespace {

using test_rcpsp::Build;
using test_rcpsp::SingleModeInstance;
using test_rcpsp::Values;

TVector<int> Vector(const std::vector<int>& values)
{
    TVector<int> v;
    for (int x : values) v.Add(x);
    return v;
}

// n unrelated activities of equal duration and requirement on one resource.
SingleModeInstance Alike(int n, int duration, int need, int capacity)
{
    SingleModeInstance instance;
    instance.capacities = {capacity};
    for (int i = 0; i < n; ++i) {
        instance.durations.push_back(duration);
        instance.requirements.push_back({need});
    }
    return instance;
}

struct CapacityCase {
    const char* name;
    SingleModeInstance instance;
    int bound;
};

TEST(BasicBounds, CapacityBoundExamples)
{
    const CapacityCase cases[] = {
        {"work 10 on capacity 4", {{5}, {4}, {{2}}, {}}, 3},
        {"work 8 on capacity 4", {{4}, {4}, {{2}}, {}}, 2},
        {"the largest resource decides", {{3, 3}, {2, 10}, {{1, 5}, {2, 5}}, {}}, 5},
        {"nothing needed anywhere", {{4, 2}, {3}, {{0}, {0}}, {}}, 0},
        // Mended: a resource without capacity is left out instead of divided by.
        {"capacity 0 is left out", {{3, 3}, {0, 2}, {{1, 2}, {1, 2}}, {}}, 6},
        {"negative capacity is left out", {{3, 3}, {-1, 2}, {{1, 1}, {1, 1}}, {}}, 3},
    };
    for (const CapacityCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRCPSP engine;
        Build(engine, c.instance);
        EXPECT_EQ(engine.capacityBound, c.bound);
        engine.lowerBound = 1;
        EXPECT_EQ(engine.CapacityLowerBound(), c.bound);
        EXPECT_EQ(engine.lowerBound, std::max(1, c.bound));
    }
}

TEST(BasicBounds, CapacityBoundOverListedActivities)
{
    // Requirements 0, 3, 2, 3 of capacity 5; durations 3, 2, 4, 5.
    SingleModeInstance instance{{3, 2, 4, 5}, {5}, {{0}, {3}, {2}, {3}}, {{1, 2}, {2, 3}, {1, 4}}};
    CRCPSP engine;
    Build(engine, instance);

    TVector<int> listed = Vector({2, 4, 9, 0, -3});  // entries outside 1..N add nothing
    engine.lowerBound = 0;
    EXPECT_EQ(engine.CapacityLowerBound(&listed, nullptr), 5);  // work 6 + 15
    EXPECT_EQ(engine.lowerBound, 5);

    TVector<int> durations = Vector({0, 0, 4, 0, 6, 0});
    TVector<int> pair = Vector({2, 4});
    EXPECT_EQ(engine.CapacityLowerBound(&pair, &durations), 6);  // 3 x 4 + 3 x 6 = 30
    EXPECT_EQ(engine.lowerBound, 6) << "a listed bound still raises the engine's bound";
    engine.lowerBound = 20;
    EXPECT_EQ(engine.CapacityLowerBound(&pair, &durations), 6);
    EXPECT_EQ(engine.lowerBound, 20);
}

TEST(BasicBounds, CapacityBoundTakesTheLeastWorkOfRenewableResources)
{
    test_rcpsp::MultiModeInstance instance;
    instance.capacities = {4, 2};
    instance.renewable = 1;
    instance.activities = {{{3, {2, 5}}, {2, {4, 1}}}};
    CRCPSP engine;
    Build(engine, instance);
    // Least work on the renewable resource: min(3 x 2, 2 x 4) = 6 over 4. The
    // nonrenewable resource would give ceil(15 / 2).
    EXPECT_EQ(engine.CapacityLowerBound(), 2);
}

struct MachineCase {
    const char* name;
    SingleModeInstance instance;
    int variant0, variant1, variant2;
};

TEST(BasicBounds, ParallelMachineBoundExamples)
{
    const MachineCase cases[] = {
        {"capacity 1: every job on one machine", {{2, 3, 4}, {1}, {{1}, {1}, {1}}, {}}, 9, 9, 9},
        {"no two of three fit", Alike(3, 4, 2, 3), 12, 8, 12},
        {"requirements below every later threshold", Alike(3, 4, 1, 3), 4, 4, 4},
        {"capacity 10, needs 6: one machine", Alike(3, 5, 6, 10), 15, 9, 15},
        {"capacity 10, needs 4: two machines", Alike(3, 5, 4, 10), 8, 6, 8},
        {"capacity 10, needs 3: three machines", Alike(4, 5, 3, 10), 7, 6, 6},
        {"a chain and a free activity", {{3, 2, 4}, {1}, {{1}, {1}, {1}}, {{1, 2}}}, 9, 9, 9},
        // Mended: a resource without capacity is left out instead of divided by.
        {"negative capacity is left out", {{3, 3}, {-1, 2}, {{1, 2}, {1, 2}}, {}}, 6, 6, 6},
        {"capacity 0 is left out", {{3, 3}, {0, 2}, {{0, 2}, {0, 2}}, {}}, 6, 6, 6},
    };
    for (const MachineCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRCPSP engine;
        Build(engine, c.instance);
        const int expected[] = {c.variant0, c.variant1, c.variant2};
        for (int a = 0; a < 3; ++a) {
            SCOPED_TRACE(a);
            // Below 3 the bound takes its own windows: late starts passed in
            // neither count nor change.
            const int n = engine.ActivityCount();
            TVector<int> ignored;
            for (int i = 0; i < n + 2; ++i) ignored[i] = 50;
            engine.lowerBound = 0;
            EXPECT_EQ(engine.ParallelMachineBound(a, ignored), expected[a]);
            EXPECT_EQ(engine.lowerBound, expected[a]);
            EXPECT_EQ(Values(ignored), std::vector<int>(static_cast<size_t>(n) + 2, 50));
            // On the same windows passed in, without touching the engine's bound.
            TVector<int> es = engine.cpmEarliestStart;
            engine.lowerBound = 0;
            EXPECT_EQ(engine.ParallelMachineBound(a + 3, es), expected[a]);
            EXPECT_EQ(engine.lowerBound, 0);
        }
    }
}

TEST(BasicBounds, ParallelMachineBoundOnPassedWindowsAndItsTable)
{
    // 1 -> 2, 3 free, all on one machine; 3 released at 6.
    SingleModeInstance instance{{3, 2, 4}, {1}, {{1}, {1}, {1}}, {{1, 2}}};
    CRCPSP engine;
    Build(engine, instance);
    TVector<int> es = Vector({0, 0, 3, 6, 10});
    EXPECT_EQ(engine.ParallelMachineBound(4, es), 10);
    EXPECT_EQ(test_rcpsp::BruteForce(instance, Values(es)).Optimum(), 10);

    // Distinct starts {0, 3, 6, 10}; tails {0, 2, 5} (source 5, activity 1 two).
    EXPECT_EQ(Values(engine.distinctStarts), (std::vector<int>{0, 3, 6, 10}));
    EXPECT_EQ(Values(engine.distinctFinishes), (std::vector<int>{0, 2, 5}));
    EXPECT_EQ(engine.Indicator(5), 4);
    EXPECT_EQ(engine.Indicator(6), 3);
    ASSERT_EQ(engine.pmWindows.Count(), 4);
    EXPECT_EQ(engine.pmWindows.items[0]->Count(), 3);
    EXPECT_EQ(engine.pmSets.Count(), 4);
    EXPECT_EQ(Values((*engine.pmWindows.items[0])[1]), std::vector<int>{1});
    EXPECT_EQ(Values((*engine.pmWindows.items[2])[0]), std::vector<int>{3});

    // The same starts again use the table as it stands: emptied by hand, it
    // yields nothing.
    for (int x = 0; x < engine.pmWindows.Count(); ++x)
        for (int y = 0; y < engine.pmWindows.items[x]->Count(); ++y) (*engine.pmWindows.items[x])[y].Count(0);
    EXPECT_EQ(engine.ParallelMachineBound(4, es), 0);
    es[3] = 7;
    EXPECT_EQ(engine.ParallelMachineBound(4, es), 11);
}

// A nonrenewable resource has no largest requirement and is never
// evaluated, however much its modes consume; the capacity bound leaves it out
// as well.
TEST(BasicBounds, NonrenewableResourcesCountInNeitherBound)
{
    test_rcpsp::MultiModeInstance instance;
    instance.capacities = {2, 1};
    instance.renewable = 1;
    instance.activities = {{{3, {1, 1}}}, {{4, {1, 1}}}, {{2, {2, 1}}}};
    CRCPSP engine;
    Build(engine, instance);
    ASSERT_EQ(engine.maxRequirement[1], 0);
    // Renewable resource: energy 3 + 4 + 2 x 2 = 11 on capacity 2; activity 3
    // runs alone, the other two side by side.
    TVector<int> ignored;
    EXPECT_EQ(engine.CapacityLowerBound(), 6);
    EXPECT_EQ(engine.ParallelMachineBound(0, ignored), 6);
    EXPECT_EQ(engine.ParallelMachineBound(1, ignored), 6);
    // On the nonrenewable resource of capacity 1 the three would need 9.
    EXPECT_EQ(engine.lowerBound, 6);
}

// Mended: the table must follow the activities' own starts, not only the set
// of distinct values; a table kept from other starts claimed 15 here, above
// the optimum of 11.
TEST(BasicBounds, ParallelMachineTableFollowsEveryStart)
{
    SingleModeInstance instance{{10, 1}, {1}, {{1}, {1}}, {}};
    CRCPSP engine;
    Build(engine, instance);
    TVector<int> late = Vector({0, 5, 0, 11});   // the long activity released at 5
    TVector<int> early = Vector({0, 0, 5, 11});  // the short one released at 5
    EXPECT_EQ(engine.ParallelMachineBound(4, late), 15);
    EXPECT_EQ(engine.ParallelMachineBound(4, early), 11);
    EXPECT_EQ(test_rcpsp::BruteForce(instance, Values(early)).Optimum(), 11);
}

// Mended: tails come from the critical path of the instance as it is now; an
// edit that keeps every start must still rebuild the table.
TEST(BasicBounds, ParallelMachineTableFollowsEditedTails)
{
    SingleModeInstance before{{8, 3, 12}, {1}, {{1}, {1}, {0}}, {{1, 2}}};
    SingleModeInstance after = before;
    after.durations[1] = 1;

    CRCPSP edited;
    Build(edited, before);
    TVector<int> ignored;
    edited.ParallelMachineBound(0, ignored);
    edited.SetDuration(2, 1);
    edited.Preprocess();

    CRCPSP fresh;
    Build(fresh, after);
    ASSERT_EQ(Values(edited.earliestStart), Values(fresh.earliestStart));
    EXPECT_EQ(fresh.ParallelMachineBound(0, ignored), 9);
    EXPECT_EQ(edited.ParallelMachineBound(0, ignored), 9);
    EXPECT_EQ(Values(edited.distinctFinishes), Values(fresh.distinctFinishes));
}

// Mended: after an instance without activities nothing of the earlier
// instance's table or bounds is in use.
TEST(BasicBounds, NoRealActivityLeavesNoTableBehind)
{
    CRCPSP engine;
    Build(engine, Alike(2, 5, 1, 1));
    TVector<int> ignored;
    EXPECT_EQ(engine.ParallelMachineBound(0, ignored), 10);
    ASSERT_GT(engine.Indicator(5), 0);

    // Edited down to no activity, without a reset in between.
    engine.RemoveActivity(2);
    engine.RemoveActivity(1);
    engine.Preprocess();
    EXPECT_EQ(engine.lowerBound, 0);
    EXPECT_EQ(engine.CapacityLowerBound(), 0);
    TVector<int> es = engine.earliestStart;
    EXPECT_EQ(engine.ParallelMachineBound(3, es), 0);
    EXPECT_EQ(engine.ParallelMachineBound(0, ignored), 0);
    EXPECT_LE(engine.distinctStarts.count, 1);
    EXPECT_EQ(engine.pmWindows.Count(), engine.distinctStarts.count);
    EXPECT_EQ(engine.lowerBound, 0);

    // Loaded without activities.
    Build(engine, Alike(2, 5, 1, 1));
    EXPECT_EQ(engine.ParallelMachineBound(0, ignored), 10);
    Build(engine, SingleModeInstance{});
    EXPECT_EQ(engine.Indicator(5), 0);
    EXPECT_EQ(engine.Indicator(6), 0);
    EXPECT_EQ(engine.ParallelMachineBound(0, ignored), 0);
    EXPECT_EQ(engine.CapacityLowerBound(), 0);
    EXPECT_EQ(engine.lowerBound, 0);
}

// Property: on random small instances neither bound exceeds the optimum,
// also on raised earliest starts, and the cached table gives what a fresh
// engine gives.
TEST(BasicBounds, BoundsNeverExceedTheOptimum)
{
    std::mt19937 random(5505);
    auto draw = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 80; ++round) {
        SingleModeInstance instance = test_rcpsp::RandomInstance(random, {7, 2, 5, 6, 0.25});
        const int n = static_cast<int>(instance.durations.size());
        CRCPSP engine;
        Build(engine, instance);
        const int optimum = test_rcpsp::BruteForce(instance).Optimum();
        ASSERT_LE(engine.CapacityLowerBound(), optimum) << "round " << round;
        TVector<int> ignored;
        for (int a = 0; a < 3; ++a) ASSERT_LE(engine.ParallelMachineBound(a, ignored), optimum) << "round " << round;
        ASSERT_LE(engine.lowerBound, optimum);

        for (int step = 0; step < 3; ++step) {
            TVector<int> es = engine.cpmEarliestStart;
            TVector<int> ls;
            for (int i = 0; i < n + 2; ++i) ls[i] = 1 << 20;
            for (int bumps = draw(1, 3); bumps > 0; --bumps) {
                const int i = draw(1, n);
                es[i] += draw(0, 4);
                engine.PropagateWindows(es, ls, i, -1, 0);
            }
            const int released = test_rcpsp::BruteForce(instance, Values(es)).Optimum();
            for (int a = 3; a < 6; ++a) {
                TVector<int> copy = es;
                const int bound = engine.ParallelMachineBound(a, copy);
                ASSERT_LE(bound, released) << "round " << round << " step " << step << " a " << a;
                CRCPSP fresh;
                Build(fresh, instance);
                ASSERT_EQ(fresh.ParallelMachineBound(a, copy), bound);
            }
        }
    }
}

}  // namespace
