// Worked examples of the incompatibility bounds, the reasoning tests, the
// critical-profile bound and the chain's credits, and the cases where a
// literal reading would give a bound above the optimum.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "rcpsp/CRCPSP.h"
#include "rcpsp/CSchedule.h"
#include "tests/rcpsp/build_instance.h"
#include "tests/rcpsp/random_instance.h"

namespace {

using test_rcpsp::Build;
using test_rcpsp::SingleModeInstance;

TVector<int> Vector(const std::vector<int>& values)
{
    TVector<int> v;
    for (int x : values) v.Add(x);
    return v;
}

TVector<int> Unplaced(CRCPSP& engine)
{
    TVector<int> starts;
    for (int i = 0; i < engine.ActivityCount() + 2; ++i) starts.Add(-1);
    return starts;
}

// The long activity without requirements only lifts the sum of durations,
// so that no latest start of the examples is cut at it.
TEST(IncompatibilityBounds, PairDelayExample)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{4, 3, 20}, {5}, {{3}, {3}, {0}}, {}});
    engine.UpdateParallelLists();
    ASSERT_EQ(test_rcpsp::Values(engine.IncompatibleRows()[1]), std::vector<int>{2});
    TVector<int> es = Vector({0, 0, 0, 0, 8}), ls = Vector({0, 5, 5, 0, 8});
    EXPECT_EQ(engine.IncompatiblePairsBound(3, es, ls), 8);
    es = Vector({0, 4, 4, 0, 8});
    EXPECT_EQ(engine.IncompatiblePairsBound(3, es, ls), 10);
    // Variant 2 is no bound.
    EXPECT_EQ(engine.IncompatiblePairsBound(5, es, ls), 0);
}

TEST(IncompatibilityBounds, TripletsAreBuiltOnce)
{
    CRCPSP engine;
    // Pairwise compatible, all three together too much.
    Build(engine, SingleModeInstance{{2, 2, 2}, {5}, {{2}, {2}, {2}}, {}});
    EXPECT_EQ(engine.tripletCount, -1);
    TVector<int> es, ls;
    engine.IncompatiblePairsBound(1, es, ls);
    EXPECT_EQ(engine.tripletCount, 1);
    EXPECT_EQ(engine.Indicator(8), 1);
    // At least one pair runs one after the other: 2 + 2.
    EXPECT_EQ(engine.IncompatiblePairsBound(1, es, ls), 4);

    CRCPSP none;
    Build(none, SingleModeInstance{{2, 2}, {5}, {{2}, {2}}, {}});
    none.IncompatiblePairsBound(4, none.earliestStart, none.latestStart);
    EXPECT_EQ(none.tripletCount, 0);
}

TEST(IncompatibilityBounds, MultiModeHasNoIncompatiblePairs)
{
    test_rcpsp::MultiModeInstance instance;
    instance.capacities = {3};
    instance.renewable = 1;
    instance.activities = {{{4, {3}}, {6, {2}}}, {{3, {3}}}};
    CRCPSP engine;
    Build(engine, instance);
    TVector<int> es = engine.earliestStart, ls = engine.latestStart;
    EXPECT_EQ(engine.IncompatiblePairsBound(3, es, ls), es[3]);
}

TEST(IncompatibilityBounds, EnergySweepExamples)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{3, 3}, {2}, {{2}, {2}}, {}});
    engine.lowerBound = 0;
    TVector<int> es = engine.earliestStart;
    EXPECT_EQ(engine.EnergySweepBound(&es), 6);
    EXPECT_EQ(engine.lowerBound, 0);
    EXPECT_EQ(engine.EnergySweepBound(nullptr), 6);
    EXPECT_EQ(engine.lowerBound, 6);

    // Without any work the sweep ends at the largest earliest start.
    CRCPSP idle;
    Build(idle, SingleModeInstance{{3, 5}, {2}, {{0}, {0}}, {{1, 2}}});
    EXPECT_EQ(idle.EnergySweepBound(nullptr), 8);

    // Work on a resource without capacity is left out instead of divided
    // by 0 (such an instance has no schedule at all).
    CRCPSP empty;
    Build(empty, SingleModeInstance{{2, 2}, {0, 3}, {{1, 3}, {0, 3}}, {}});
    EXPECT_EQ(empty.EnergySweepBound(nullptr), 4);
}

TEST(IncompatibilityBounds, SetBoundTakesAndShortensCandidates)
{
    // 1 and 2 overlap in their windows: the shorter 2 leaves with 1 taken;
    // 3 cannot run beside 1 and stays whole.
    CRCPSP engine;
    Build(engine, SingleModeInstance{{4, 2, 3}, {4}, {{2}, {2}, {3}}, {}});
    TVector<int> es = engine.earliestStart, ls = engine.latestStart;
    const int bound = engine.IncompatibleSetBound(3, es, ls);
    EXPECT_GE(bound, 7);
    EXPECT_LE(bound, 7);
}

// Activity 3 takes no time: it never has to run apart from activity 1,
// however much it would need beside it. The optimum is 15.
SingleModeInstance ZeroDurationPartner()
{
    return SingleModeInstance{{15, 5, 0, 10}, {8}, {{5}, {0}, {5}, {0}}, {{2, 3}, {3, 4}}};
}

TEST(IncompatibilityBounds, ZeroDurationNeverForcesAPairApart)
{
    CRCPSP engine;
    Build(engine, ZeroDurationPartner());
    EXPECT_EQ(test_rcpsp::BruteForce(ZeroDurationPartner()).Optimum(), 15);
    for (int a : {0, 1, 3, 4}) {
        TVector<int> es = engine.earliestStart, ls = engine.latestStart;
        EXPECT_EQ(engine.IncompatiblePairsBound(a, es, ls), 15) << a;
    }
    TVector<int> es = engine.earliestStart, ls = engine.latestStart;
    es[5] = 15;
    EXPECT_EQ(engine.PairReasoningTest(es, ls), 0);
    for (int level = 0; level <= 10; ++level) {
        TVector<int> e = engine.earliestStart, l = engine.latestStart, starts = Unplaced(engine);
        EXPECT_LE(engine.LowerBound(level, e, l, starts), 15) << level;
    }
}

// Two activities of 4 periods needing 2 each run side by side on a
// capacity of 4; a third, of duration 0 and needing 1, sits between two
// activities of 2 periods without needs. The three need 5 together, but the
// one of duration 0 takes no time: they never have to be sequenced, and
// the optimum is 4. A triplet holding it would delay the project to 6. Its
// place among the three (lowest, middle or highest number) decides which
// member of a triplet the guard must look at.
struct ZeroDurationTriplet {
    const char* name;
    SingleModeInstance instance;
};

const ZeroDurationTriplet kZeroDurationTriplets[] = {
    {"Lowest", {{2, 0, 4, 4, 2}, {4}, {{0}, {1}, {2}, {2}, {0}}, {{1, 2}, {2, 5}}}},
    {"Middle", {{4, 2, 0, 4, 2}, {4}, {{2}, {0}, {1}, {2}, {0}}, {{2, 3}, {3, 5}}}},
    {"Highest", {{4, 4, 2, 0, 2}, {4}, {{2}, {2}, {0}, {1}, {0}}, {{3, 4}, {4, 5}}}},
};

void PrintTo(const ZeroDurationTriplet& c, std::ostream* out) { *out << c.name; }

class ZeroDurationInTriplet : public testing::TestWithParam<ZeroDurationTriplet> {};

TEST_P(ZeroDurationInTriplet, NeverMakesOne)
{
    const SingleModeInstance& instance = GetParam().instance;
    const int optimum = test_rcpsp::BruteForce(instance).Optimum();
    ASSERT_EQ(optimum, 4);
    for (int a : {1, 4}) {
        CRCPSP engine;
        Build(engine, instance);
        TVector<int> es = engine.earliestStart, ls = engine.latestStart;
        EXPECT_EQ(engine.IncompatiblePairsBound(a, es, ls), optimum) << a;
        EXPECT_EQ(engine.tripletCount, 0) << a;
        EXPECT_LE(engine.lowerBound, optimum) << a;
    }
}

INSTANTIATE_TEST_SUITE_P(Places, ZeroDurationInTriplet, testing::ValuesIn(kZeroDurationTriplets),
                         [](const testing::TestParamInfo<ZeroDurationTriplet>& test) { return test.param.name; });

// ---- reasoning tests ------------------------------------------------------

TEST(ReasoningTests, PairTestVerdicts)
{
    // Both orders overlap, by 3 and by 5: the bound rises by 3.
    {
        CRCPSP engine;
        Build(engine, SingleModeInstance{{5, 6, 30}, {3}, {{2}, {2}, {0}}, {}});
        TVector<int> es = Vector({0, 0, 0, 0, 40}), ls = Vector({0, 1, 2, 0, 40});
        EXPECT_EQ(engine.PairReasoningTest(es, ls), 3);
        EXPECT_EQ(test_rcpsp::Values(es), (std::vector<int>{0, 0, 0, 0, 40}));
    }
    // 2 must precede 1 (nothing moves); then 1 and 3 fit in neither order:
    // after a derived precedence the verdict is 1.
    {
        CRCPSP engine;
        Build(engine, SingleModeInstance{{4, 2, 4, 30}, {2}, {{2}, {1}, {1}, {0}}, {}});
        TVector<int> es = Vector({0, 2, 0, 2, 0, 40}), ls = Vector({0, 3, 1, 2, 0, 40});
        EXPECT_EQ(engine.PairReasoningTest(es, ls), 1);
    }
    // One order only: the precedence is added, the windows come back
    // tightened and the sink's latest start is the bound.
    {
        CRCPSP engine;
        Build(engine, SingleModeInstance{{4, 2, 30}, {2}, {{2}, {1}, {0}}, {}});
        TVector<int> es = Vector({0, 0, 0, 0, 8}), ls = Vector({0, 5, 3, 0, 10});
        EXPECT_EQ(engine.PairReasoningTest(es, ls), -1);
        EXPECT_EQ(es[1], 2);
        EXPECT_EQ(ls[1], 3);
        EXPECT_EQ(ls[2], 1);
        EXPECT_EQ(ls[4], 8);
    }
    // Windows already infeasible at the sink: nothing to say.
    {
        CRCPSP engine;
        Build(engine, SingleModeInstance{{5, 6, 30}, {3}, {{2}, {2}, {0}}, {}});
        TVector<int> es = Vector({0, 0, 0, 0, 40}), ls = Vector({0, 1, 2, 0, 39});
        EXPECT_EQ(engine.PairReasoningTest(es, ls), 0);
        EXPECT_EQ(engine.EnergeticReasoningTest(es, ls), 0);
        EXPECT_EQ(engine.ProfileReasoningTest(es, ls), 0);
    }
}

TEST(ReasoningTests, EnergeticTestAndResourcesWithoutCapacity)
{
    // Two activities of 3 needing all of a resource of 2 cannot end by 5.
    CRCPSP engine;
    Build(engine, SingleModeInstance{{3, 3}, {2}, {{2}, {2}}, {}});
    TVector<int> es = engine.earliestStart, ls = engine.latestStart;
    es[3] = 5;
    EXPECT_EQ(engine.EnergeticReasoningTest(es, ls), 1);
    EXPECT_EQ(engine.ProfileReasoningTest(es, ls), 1);
    es[3] = 6;
    EXPECT_EQ(engine.EnergeticReasoningTest(es, ls), 0);
    EXPECT_EQ(engine.ProfileReasoningTest(es, ls), 0);

    // An unused resource of capacity 0 overloads nothing; a used one every
    // interval its user must work in.
    CRCPSP unused;
    Build(unused, SingleModeInstance{{3}, {2, 0}, {{1, 0}}, {}});
    TVector<int> e = unused.earliestStart, l = unused.latestStart;
    e[2] = 3;
    EXPECT_EQ(unused.EnergeticReasoningTest(e, l), 0);
    CRCPSP used;
    Build(used, SingleModeInstance{{3}, {2, 0}, {{1, 1}}, {}});
    TVector<int> f = used.earliestStart, g = used.latestStart;
    f[2] = 3;
    EXPECT_EQ(used.EnergeticReasoningTest(f, g), 1);
}

TEST(ReasoningTests, ProfileTestFindsAnEmptyWindow)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{2, 30}, {2}, {{1}, {0}}, {}});
    TVector<int> es = Vector({0, 4, 0, 10}), ls = Vector({0, 3, 0, 10});
    EXPECT_EQ(engine.ProfileReasoningTest(es, ls), 1);
}

// ---- critical-profile bound -----------------------------------------------

// Two blockers fixed at 2 and 4 take all of the resource; activity 3 (d3)
// finds runs of 2, 1 and 2 instants in its window 0..6: it falls 1 short.
TEST(CriticalProfileBound, LongestFittingRun)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{1, 1, 3, 30}, {2}, {{2}, {2}, {1}, {0}}, {}});
    engine.lowerBound = 0;
    TVector<int> es = Vector({0, 2, 4, 0, 0, 10}), ls = Vector({0, 2, 4, 6, 2, 12});
    EXPECT_EQ(engine.CriticalProfileBound(3, es, ls), 11);
    EXPECT_EQ(engine.CriticalProfileBound(4, es, ls), 11);
    EXPECT_EQ(engine.CriticalProfileBound(5, es, ls), 0);
    EXPECT_EQ(engine.lowerBound, 0);
    // With the bound already a full largest duration above the sink's
    // earliest start, nothing is built.
    engine.lowerBound = 40;
    EXPECT_EQ(engine.CriticalProfileBound(3, es, ls), 0);
}

// Fixed activities overloading resource 1 do not keep activity 3, which
// needs only resource 2, from fitting.
TEST(CriticalProfileBound, FitsOnTheResourcesItUses)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{2, 2, 2}, {2, 2}, {{2, 0}, {2, 0}, {0, 1}}, {}});
    engine.lowerBound = 0;
    TVector<int> es = Vector({0, 0, 0, 0, 4}), ls = Vector({0, 0, 0, 2, 6});
    EXPECT_EQ(engine.CriticalProfileBound(3, es, ls), 4);
}

TEST(CriticalProfileBound, VariantsAgree)
{
    std::mt19937 random(9401);
    for (int round = 0; round < 200; ++round) {
        CRCPSP engine;
        Build(engine, test_rcpsp::RandomInstance(random));
        engine.lowerBound = 0;
        TVector<int> es = engine.earliestStart, ls = engine.latestStart;
        // Each call from the same LB: a bound of a whole duration above the
        // sink would make the next call stop at its entry test.
        auto at = [&](int a) {
            engine.lowerBound = 0;
            return engine.CriticalProfileBound(a, es, ls);
        };
        EXPECT_EQ(at(3), at(4)) << round;
        EXPECT_EQ(at(0), at(1)) << round;
    }
}

// One resource of 3: A1 d1 {2}, A2 d3 {3}, A3 d1 {1}, A4 d2 {1}, A2 -> A3.
// With the source at 0, A1 at 3 and A2 at 0 the best completion ends at 5
// (A4 at 3, A3 at 4); A3 and A4 are free to move and must not count as
// fixed because their windows have no slack.
TEST(CriticalProfileBound, PlacedActivitiesAloneAreFixedOnAPrefix)
{
    const SingleModeInstance instance{{1, 3, 1, 2}, {3}, {{2}, {3}, {1}, {1}}, {{2, 3}}};
    for (int level = 5; level <= 9; ++level) {
        CRCPSP engine;
        Build(engine, instance);
        engine.parameterValue[5] = level;
        CSchedule schedule(&engine);
        schedule.Schedule(0, 0, true, -1, -1);
        schedule.Schedule(1, 3, true, -1, -1);
        schedule.Schedule(2, 0, true, -1, -1);
        EXPECT_LE(schedule.bound, 5) << level;
        TVector<int> es = schedule.earliestStart, ls = schedule.latestStart;
        EXPECT_LE(engine.CriticalProfileBound(3, es, ls, &schedule.starts), 5) << level;
        EXPECT_LE(engine.MaxLowerBound(es, ls, &schedule.starts), 5) << level;
    }
}

// ---- the chain --------------------------------------------------------------

TEST(BoundChain, CreditsOfABoundThatKeepsImproving)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{3, 2}, {4}, {{1}, {1}}, {{1, 2}}});
    const int expected[] = {3, 5, 8, 10};
    for (int call = 0; call < 4; ++call) {
        TVector<int> es = engine.earliestStart, ls = engine.latestStart, starts = Unplaced(engine);
        EXPECT_EQ(engine.LowerBound(0, es, ls, starts), 5);
        EXPECT_EQ(engine.boundCredit[0][0], expected[call]);
        EXPECT_EQ(engine.boundUseful[0][0], call + 1);
    }
    EXPECT_EQ(engine.chainCalls[0], 4);
}

TEST(BoundChain, ABoundWithoutSuccessWaitsLongerEachTime)
{
    // No incompatible pair: bound 1 never raises the result.
    CRCPSP engine;
    Build(engine, SingleModeInstance{{3, 2}, {4}, {{1}, {1}}, {}});
    std::vector<int> ran;
    for (int call = 1; call <= 40; ++call) {
        const int before = engine.boundCredit[0][1];
        TVector<int> es = engine.earliestStart, ls = engine.latestStart, starts = Unplaced(engine);
        engine.LowerBound(1, es, ls, starts);
        if (engine.boundCredit[0][1] < before) ran.push_back(call);
    }
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 5, 8, 13, 22, 39}));
}

TEST(BoundChain, FlagModeAndStaleWindows)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{3, 3}, {2}, {{2}, {2}}, {}});
    // A flag for bound 0 only: neither the pair bound nor anything after it
    // runs, whatever the level; flags read past the end are off.
    engine.boundEnabled.Add(true);
    TVector<int> es = engine.earliestStart, ls = engine.latestStart, starts = Unplaced(engine);
    EXPECT_EQ(engine.LowerBound(8, es, ls, starts), 3);
    EXPECT_EQ(engine.chainCalls[0], 0);
    engine.boundEnabled.Add(true);
    es = engine.earliestStart;
    EXPECT_EQ(engine.LowerBound(8, es, ls, starts), 6);
    engine.boundEnabled.Count(0);

    // Windows computed before the upper bound (sink latest start >= UB)
    // with a placed activity past its stored latest start: UB at once.
    es = engine.earliestStart;
    ls = engine.latestStart;
    starts[1] = engine.latestStart[1] + 1;
    const int calls = engine.chainCalls[1] + engine.chainCalls[2];
    EXPECT_EQ(engine.LowerBound(3, es, ls, starts), engine.upperBound);
    EXPECT_EQ(engine.chainCalls[1] + engine.chainCalls[2], calls);

    // Windows made for the current upper bound are left alone.
    TVector<int> mine = Vector({0, 1, 1, 5}), theirs = Vector({0, 1, 1, engine.upperBound - 1});
    starts = Unplaced(engine);
    EXPECT_EQ(engine.ApplyPartialSchedule(mine, theirs, starts), 0);
    EXPECT_EQ(test_rcpsp::Values(mine), (std::vector<int>{0, 1, 1, 5}));
}

TEST(BoundChain, ParameterATwoFixesOnlyEarliestStarts)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{3, 2}, {4}, {{1}, {1}}, {}});
    engine.parameterValue[4] = 2;
    TVector<int> es, ls, starts = Unplaced(engine);
    es.Count(4);
    ls.Count(4);
    ls[3] = engine.upperBound;
    starts[0] = 0;
    starts[1] = 1;
    EXPECT_EQ(engine.ApplyPartialSchedule(es, ls, starts), 0);
    EXPECT_EQ(es[1], 1);
    EXPECT_EQ(ls[1], engine.latestStart[1]);
    EXPECT_EQ(ls[1], 2);
    EXPECT_EQ(es[3], 4);
}

TEST(BoundChain, NewBestScheduleRecordsAClone)
{
    // A chain of 3 and 2: every complete schedule ends at UB = 5.
    CRCPSP engine;
    Build(engine, SingleModeInstance{{3, 2}, {4}, {{1}, {1}}, {{1, 2}}});
    engine.NewBestSchedule(nullptr);
    EXPECT_EQ(engine.bestSchedule, nullptr);
    CSchedule complete(&engine);
    for (int i = 0; i < 4; ++i) complete.ScheduleEarliest(i);
    EXPECT_EQ(complete.StartTime(3), 5);
    EXPECT_EQ(engine.bestSchedule, nullptr);
    // A partial schedule handed in keeps UB and becomes the best schedule.
    CSchedule partial(&engine);
    for (int i = 0; i < 3; ++i) partial.ScheduleEarliest(i);
    testing::internal::CaptureStdout();
    engine.NewBestSchedule(&partial);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(engine.upperBound, 5);
    ASSERT_NE(engine.bestSchedule, nullptr);
    EXPECT_NE(engine.bestSchedule, &partial);
    EXPECT_EQ(engine.bestSchedule->StartTime(2), 3);

    // Side by side they end at 3, below UB: recorded, with the statistics.
    CRCPSP parallel;
    Build(parallel, SingleModeInstance{{3, 2}, {4}, {{1}, {1}}, {}});
    parallel.SetVerbose(1);
    CSchedule better(&parallel);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 4; ++i) better.ScheduleEarliest(i);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.rfind("\nBest: 3 (", 0), 0u) << printed;
    EXPECT_NE(printed.find("\nQuarter 3 ("), std::string::npos) << printed;
    EXPECT_EQ(parallel.upperBound, 3);
    EXPECT_EQ(parallel.latestStart[3], 2);
    ASSERT_NE(parallel.bestSchedule, nullptr);
    EXPECT_EQ(parallel.bestSchedule->StartTime(3), 3);
}

}  // namespace

namespace {

// An instance without activities holds not even the dummies: the chain
// answers 0 and a schedule has nothing to place.
TEST(BoundChain, ProjectWithoutActivities)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{}, {1}, {}, {}});
    TVector<int> es, ls, starts;
    EXPECT_EQ(engine.LowerBound(9, es, ls, starts), 0);
    CSchedule schedule(&engine);
    testing::internal::CaptureStdout();
    EXPECT_EQ(schedule.CheckAndSchedule(0, 0), -1);
    EXPECT_EQ(schedule.ScheduleEarliest(0), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(schedule.StartTime(0), -1);
}

TEST(IncompatibilityBounds, SetBoundVariantOneRaisesTheEngineBound)
{
    // 1 -> 2 -> 3 beside an activity 4 that fits with all of them: the
    // critical path of what stays outside the set, the chain of 9, raises LB
    // even with windows passed in. The capacity bound of the same activities
    // raises it to 3 on its own; 9 is the optimum.
    const SingleModeInstance instance{{2, 3, 4, 1}, {4}, {{1}, {1}, {1}, {1}}, {{1, 2}, {2, 3}}};
    ASSERT_EQ(test_rcpsp::BruteForce(instance).Optimum(), 9);
    CRCPSP engine;
    Build(engine, instance);
    engine.lowerBound = 0;
    TVector<int> es = engine.earliestStart, ls = engine.latestStart;
    engine.IncompatibleSetBound(4, es, ls);
    EXPECT_EQ(engine.lowerBound, 9);
    engine.lowerBound = 0;
    engine.IncompatibleSetBound(3, es, ls);
    EXPECT_EQ(engine.lowerBound, 0);
}

}  // namespace

namespace {

// Capacity 2: A1 d4 {2}, A2 d1 {1}, A3 d2 {1}, A4 d3 {2}, arcs 1 -> 3 and
// 2 -> 4; the optimum 9 is longer than the critical path 6. Windows of the
// critical path alone would call activities apart that the optimum runs side
// by side; the set bound computing its own windows takes them at the upper
// bound instead.
TEST(IncompatibilityBounds, OwnWindowsOfTheSetBoundReachTheUpperBound)
{
    const SingleModeInstance instance{{4, 1, 2, 3}, {2}, {{2}, {1}, {1}, {2}}, {{1, 3}, {2, 4}}};
    ASSERT_EQ(test_rcpsp::BruteForce(instance).Optimum(), 9);
    for (int a : {0, 1, 2}) {
        CRCPSP engine;
        Build(engine, instance);
        TVector<int> es, ls;
        EXPECT_LE(engine.IncompatibleSetBound(a, es, ls), 9) << a;
        EXPECT_LE(engine.lowerBound, 9) << a;
    }
}

}  // namespace
