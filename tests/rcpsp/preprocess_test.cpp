// Preprocessing, mode selection and the reductions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>
#include <random>
#include <vector>

#include "rcpsp/CRCPSP.h"
#include "rcpsp/CSchedule.h"
#include "tests/rcpsp/build_instance.h"
#include "tests/rcpsp/random_instance.h"

using test_rcpsp::Build;
using test_rcpsp::Mode;
using test_rcpsp::MultiModeInstance;
using test_rcpsp::SingleModeInstance;
using test_rcpsp::Values;

namespace {

using Row = std::vector<int>;

TEST(Preprocess, SingleModeChain)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{3, 4}, {5}, {{2}, {2}}, {{1, 2}}});
    EXPECT_EQ(engine.cpmLength, 7);
    EXPECT_EQ(engine.lowerBound, 7);
    EXPECT_EQ(engine.upperBound, 7);
    EXPECT_EQ(engine.durationSum, 7);
    EXPECT_EQ(engine.maxDuration, 4);
    EXPECT_EQ(Values(engine.minWork[1]), Row{6});
    EXPECT_EQ(Values(engine.minWork[2]), Row{8});
    EXPECT_EQ(Values(engine.maxRequirement), Row{2});
    EXPECT_EQ(engine.capacityBound, 3);  // work 14 over capacity 5
    EXPECT_EQ(Values(engine.cpmEarliestStart), (Row{0, 0, 3, 7}));
    EXPECT_EQ(Values(engine.cpmLatestStart), (Row{0, 0, 3, 7}));
    EXPECT_EQ(Values(engine.earliestStart), (Row{0, 0, 3, 7}));
    EXPECT_EQ(Values(engine.latestStart), (Row{0, 0, 3, 7}));
    engine.UpdateParallelLists();
    EXPECT_EQ(Values(engine.ParallelRows()[1]), Row{});
    EXPECT_EQ(Values(engine.IncompatibleRows()[1]), Row{});

    EXPECT_EQ(engine.RemoveIrrelevantResources(), 1);  // total 4 <= 5
    EXPECT_EQ(engine.ResourceCount(), 0);
}

TEST(Preprocess, CapacityBoundRaisesTheLowerBound)
{
    CRCPSP engine;
    // Three unrelated activities of duration 2 that each need the whole
    // resource: the critical path is 2, the work 6 over capacity 1.
    Build(engine, SingleModeInstance{{2, 2, 2}, {1}, {{1}, {1}, {1}}, {}});
    EXPECT_EQ(engine.cpmLength, 2);
    EXPECT_EQ(engine.capacityBound, 6);
    EXPECT_EQ(engine.lowerBound, 6);
    EXPECT_EQ(engine.upperBound, 6);
    // Windows for the horizon of the upper bound.
    EXPECT_EQ(engine.LatestStart(1), 4);
    EXPECT_EQ(engine.cpmLatestStart[1], 0);
    // Every pair needs 2 of a capacity of 1: incompatible, none parallel.
    engine.UpdateParallelLists();
    EXPECT_EQ(Values(engine.IncompatibleRows()[1]), (Row{2, 3}));
    EXPECT_EQ(engine.ParallelRows()[1].Count(), 0);
    EXPECT_EQ(engine.Indicator(7), 6);
}

TEST(Preprocess, MultiModeInstance)
{
    CRCPSP engine;
    // Resource 1 renewable (capacity 4), resource 2 nonrenewable (10).
    MultiModeInstance instance{{4, 10}, 1,
                               {{{3, {2, 5}}, {5, {1, 2}}},
                                {{4, {1, 3}}, {2, {3, 4}}}},
                               {{1, 2}}};
    Build(engine, instance);
    EXPECT_EQ(engine.cpmLength, 5);  // shortest modes 3 + 2
    EXPECT_EQ(engine.durationSum, 9);  // longest modes 5 + 4
    EXPECT_EQ(engine.upperBound, 9);
    EXPECT_EQ(engine.maxDuration, 5);
    EXPECT_EQ(engine.lowerBound, 5);
    EXPECT_EQ(engine.capacityBound, 3);  // least work 5 + 4 over 4
    EXPECT_EQ(engine.selectedMode[1], 1);
    EXPECT_EQ(engine.selectedMode[2], 2);
    EXPECT_EQ(engine.Duration(2), 2);
    EXPECT_EQ(engine.CurrentRequirement(2, 2), 4);
    EXPECT_EQ(Values(engine.minWork[1]), Row{5});
    EXPECT_EQ(Values(engine.minWork[2]), Row{4});
    EXPECT_EQ(Values(engine.maxRequirement), (Row{3, 0}));
    EXPECT_EQ(Values(engine.cpmEarliestStart), (Row{0, 0, 3, 5}));
    EXPECT_EQ(Values(engine.latestStart), (Row{4, 4, 7, 9}));
    // Multi-mode instances get no incompatible lists.
    engine.UpdateParallelLists();
    EXPECT_EQ(Values(engine.ParallelRows()[1]), Row{});
    EXPECT_EQ(engine.IncompatibleRows().Count(), 0);
}

TEST(Preprocess, ForgetsTheBestSchedule)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{1}, {1}, {{1}}, {}});
    engine.bestSchedule = new CSchedule(&engine);
    engine.Preprocess();
    EXPECT_EQ(engine.bestSchedule, nullptr);
}

// Loading an instance without real activities must not leave windows,
// bounds or indicators of the instance before it in the engine.
TEST(Preprocess, InstanceWithoutActivitiesLeavesNothingOfThePreviousOne)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{3, 4, 5}, {5}, {{2}, {2}, {4}}, {{1, 2}}});
    engine.networkIndicators[3] = 0.5;
    ASSERT_EQ(engine.earliestStart.Count(), 5);

    engine.Reset();
    engine.SetActivityCount(0);
    engine.SetResourceCount(0);
    engine.Preprocess();

    EXPECT_EQ(engine.earliestStart.Count(), 0);
    EXPECT_EQ(engine.latestStart.Count(), 0);
    EXPECT_EQ(engine.cpmEarliestStart.Count(), 0);
    EXPECT_EQ(engine.cpmLatestStart.Count(), 0);
    EXPECT_EQ(engine.networkIndicators.Count(), 0);
    EXPECT_EQ(engine.cpmLength, 0);
    EXPECT_EQ(engine.lowerBound, 0);
    EXPECT_EQ(engine.upperBound, 0);
    EXPECT_EQ(engine.durationSum, 0);
    EXPECT_EQ(engine.maxDuration, 0);
    EXPECT_EQ(engine.capacityBound, 0);
    EXPECT_EQ(engine.LatestStart(1), 0);
}

// Removing every activity (all of duration 0) leaves the source and the sink:
// nothing of the instance before may stay in bounds, windows or lists.
TEST(Preprocess, SourceAndSinkOnlyLeaveNothingOfThePreviousInstance)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{3, 4, 5}, {1}, {{1}, {1}, {1}}, {{1, 2}}});
    ASSERT_EQ(engine.capacityBound, 12);
    ASSERT_GT(engine.Indicator(7), 0);
    engine.networkIndicators[1] = 0.5;
    for (int a = 3; a >= 1; --a) engine.RemoveActivity(a);
    ASSERT_EQ(engine.duration.Count(), 2);
    engine.Preprocess();
    EXPECT_EQ(Values(engine.earliestStart), (Row{0, 0}));
    EXPECT_EQ(Values(engine.latestStart), (Row{0, 0}));
    EXPECT_EQ(Values(engine.cpmEarliestStart), (Row{0, 0}));
    EXPECT_EQ(Values(engine.cpmLatestStart), (Row{0, 0}));
    EXPECT_EQ(engine.cpmLength, 0);
    EXPECT_EQ(engine.lowerBound, 0);
    EXPECT_EQ(engine.upperBound, 0);
    EXPECT_EQ(engine.durationSum, 0);
    EXPECT_EQ(engine.maxDuration, 0);
    EXPECT_EQ(engine.capacityBound, 0);
    EXPECT_EQ(Values(engine.maxRequirement), Row{0});
    EXPECT_EQ(engine.networkIndicators.Count(), 0);
    engine.UpdateParallelLists();
    EXPECT_EQ(engine.ParallelRows().Count(), 2);
    for (int i = 0; i < engine.IncompatibleRows().Count(); ++i) EXPECT_EQ(engine.IncompatibleRows()[i].Count(), 0) << i;
    // Without real activities the resource never binds, whatever its capacity.
    engine.SetCapacity(1, -1);
    EXPECT_EQ(engine.RemoveIrrelevantResources(), 1);
}

TEST(Preprocess, AfterRemovalsTheWindowsFitTheSmallerInstance)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{3, 0, 4}, {5}, {{2}, {0}, {2}}, {{1, 2}, {2, 3}}});
    engine.RemoveActivity(2);
    engine.Preprocess();
    EXPECT_EQ(Values(engine.earliestStart), (Row{0, 0, 3, 7}));
    EXPECT_EQ(Values(engine.cpmLatestStart), (Row{0, 0, 3, 7}));
    EXPECT_EQ(Values(engine.successors[1]), (Row{2, 2}));
}

// Capacities of 0 or below must never be divided by.
TEST(Preprocess, CapacityOfZeroOrBelow)
{
    for (int c : {0, -3}) {
        CRCPSP engine;
        Build(engine, SingleModeInstance{{3, 4}, {c, 5}, {{2, 1}, {2, 1}}, {}});
        EXPECT_EQ(engine.cpmLength, 4) << c;
        EXPECT_GE(engine.lowerBound, 4) << c;
        // The resource can never be removed: it cannot hold the demands.
        engine.RemoveIrrelevantResources();
        EXPECT_EQ(engine.ResourceCount(), 1) << c;
        EXPECT_EQ(engine.Capacity(1), c);
    }
}

TEST(Preprocess, LargeValuesDoNotWrap)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{2000000000, 2000000000}, {5}, {{100000}, {0}}, {}});
    EXPECT_EQ(engine.durationSum, INT32_MAX);
    EXPECT_EQ(engine.maxDuration, 2000000000);
    EXPECT_EQ(engine.minWork[1][0], INT32_MAX);
    EXPECT_EQ(engine.minWork[2][0], 0);
}

struct IrrelevantCase {
    const char* name;
    SingleModeInstance instance;
    int removed;
    Row capacities;  // left after the removal
};

class IrrelevantResourcesTest : public testing::TestWithParam<IrrelevantCase> {};

TEST_P(IrrelevantResourcesTest, RemovesResourcesThatNeverBind)
{
    const IrrelevantCase& c = GetParam();
    CRCPSP engine;
    Build(engine, c.instance);
    EXPECT_EQ(engine.RemoveIrrelevantResources(), c.removed);
    EXPECT_EQ(Values(engine.capacity), c.capacities);
    // The same from the engine's own lists, where activities that clash
    // stand among the incompatible ones instead of the parallel ones.
    CRCPSP listed;
    Build(listed, c.instance);
    listed.UpdateParallelLists();
    EXPECT_EQ(listed.RemoveIrrelevantResources(listed.ParallelRows(), &listed.IncompatibleRows()), c.removed);
    EXPECT_EQ(Values(listed.capacity), c.capacities);
}

INSTANTIATE_TEST_SUITE_P(
    Preprocess, IrrelevantResourcesTest,
    testing::Values(IrrelevantCase{"UnrelatedPairExceeds", {{1, 1}, {5}, {{3}, {3}}, {}}, 0, {5}},
                    IrrelevantCase{"OrderedPairFits", {{1, 1}, {5}, {{3}, {3}}, {{1, 2}}}, 1, {}},
                    IrrelevantCase{"TotalFits", {{1, 1}, {6}, {{3}, {3}}, {}}, 1, {}},
                    IrrelevantCase{"ParallelSumFits", {{1, 1, 1}, {5}, {{2}, {3}, {4}}, {{2, 3}}}, 0, {5}},
                    IrrelevantCase{"ParallelSumFitsExactly", {{1, 1, 1}, {7}, {{2}, {3}, {4}}, {{1, 2}, {1, 3}}},
                                   1, {}},
                    IrrelevantCase{"OnlyTheMiddleGoes", {{1, 1}, {5, 9, 4}, {{3, 1, 2}, {3, 1, 3}}, {}}, 1, {5, 4}}),
    [](const testing::TestParamInfo<IrrelevantCase>& p) { return p.param.name; });

// Networks of several words of activities, each resource used by few or many
// of them: a renewable resource goes exactly when its total fits, or when no
// activity together with all the activities unrelated to it by precedence
// (found here by a search of their own) exceeds the capacity.
TEST(Preprocess, IrrelevantResourcesOfLargeRandomNetworks)
{
    std::mt19937 random(3103);
    int removedSome = 0, keptSome = 0;
    for (int round = 0; round < 40; ++round) {
        test_rcpsp::RandomShape shape;
        shape.minActivities = 60;
        shape.maxActivities = 200;
        shape.maxResources = 4;
        shape.arcChance = 0.02 + 0.04 * (round % 5);
        SingleModeInstance instance = test_rcpsp::RandomInstance(random, shape);
        const int n = static_cast<int>(instance.durations.size());
        const int r = static_cast<int>(instance.capacities.size());
        for (int k = 0; k < r; ++k) {
            const double use = k == 0 ? 0.02 : k == 1 ? 0.08 : 0.3;
            std::bernoulli_distribution uses(use);
            instance.capacities[static_cast<size_t>(k)] = 4 + static_cast<int>(random() % 12);
            for (auto& needs : instance.requirements)
                needs[static_cast<size_t>(k)] = uses(random) ? 1 + static_cast<int>(random() % 4) : 0;
        }
        const std::vector<std::vector<int>> reach = test_rcpsp::Reachable(instance);
        auto related = [&](int i, int j) {
            return std::binary_search(reach[i].begin(), reach[i].end(), j) ||
                   std::binary_search(reach[j].begin(), reach[j].end(), i);
        };
        Row kept;
        for (int k = 0; k < r; ++k) {
            const int c = instance.capacities[static_cast<size_t>(k)];
            auto need = [&](int i) { return instance.requirements[static_cast<size_t>(i - 1)][static_cast<size_t>(k)]; };
            int total = 0;
            for (int i = 1; i <= n; ++i) total += need(i);
            bool binds = total > c;
            if (binds) {
                binds = false;
                for (int i = 1; i <= n && !binds; ++i) {
                    int load = need(i);
                    for (int j = 1; j <= n; ++j)
                        if (j != i && !related(i, j)) load += need(j);
                    binds = load > c;
                }
            }
            if (binds) kept.push_back(c);
        }
        CRCPSP engine;
        Build(engine, instance);
        EXPECT_EQ(engine.RemoveIrrelevantResources(), r - static_cast<int>(kept.size())) << "round " << round;
        EXPECT_EQ(Values(engine.capacity), kept) << "round " << round;
        // The same verdicts from the engine's parallel and incompatible
        // lists.
        CRCPSP listed;
        Build(listed, instance);
        listed.UpdateParallelLists();
        EXPECT_EQ(listed.RemoveIrrelevantResources(listed.ParallelRows(), &listed.IncompatibleRows()),
                  r - static_cast<int>(kept.size()))
            << "round " << round;
        EXPECT_EQ(Values(listed.capacity), kept) << "round " << round;
        removedSome += static_cast<int>(kept.size()) < r;
        keptSome += !kept.empty();
    }
    // Both verdicts occur, so the comparison above tells them apart.
    EXPECT_GT(removedSome, 0);
    EXPECT_GT(keptSome, 0);
}

TEST(Preprocess, NonrenewableResourceBelowTotalStays)
{
    CRCPSP engine;
    // Ordered activities: a renewable resource would go, a nonrenewable one
    // adds up over the whole project and stays.
    Build(engine, MultiModeInstance{{5, 5}, 1, {{{1, {3, 3}}}, {{1, {3, 3}}}}, {{1, 2}}});
    EXPECT_EQ(engine.RemoveIrrelevantResources(), 1);
    EXPECT_EQ(Values(engine.capacity), Row{5});
    EXPECT_EQ(engine.RenewableCount(), 0);
}

TEST(Preprocess, IrrelevanceCountsTheLargestModeRequirement)
{
    CRCPSP engine;
    // The shortest modes need 1 each; the other modes need 4.
    Build(engine, MultiModeInstance{{5}, 1, {{{1, {1}}, {2, {4}}}, {{1, {1}}, {2, {4}}}}, {}});
    EXPECT_EQ(engine.MaxRequirement(1, 1), 4);
    EXPECT_EQ(engine.MinRequirement(1, 1), 1);
    EXPECT_EQ(engine.RemoveIrrelevantResources(), 0);
}

TEST(Preprocess, MaxAndMinRequirementIncludeTheCurrentOne)
{
    CRCPSP engine;
    Build(engine, MultiModeInstance{{9}, 1, {{{1, {3}}, {2, {5}}}}, {}}, false);
    engine.SetCurrentRequirement(1, 1, 7);
    EXPECT_EQ(engine.MaxRequirement(1, 1), 7);
    EXPECT_EQ(engine.MinRequirement(1, 1), 3);
    engine.SetCurrentRequirement(1, 1, 1);
    EXPECT_EQ(engine.MinRequirement(1, 1), 1);
    EXPECT_EQ(engine.MaxRequirement(0, 1), 0);
}

struct ExtremeCase {
    Row durations;
    int kind;
    int selected;
};

TEST(Preprocess, SelectExtremeModesBreaksTiesUpward)
{
    const ExtremeCase cases[] = {{{5, 3, 3}, 0, 3}, {{5, 7, 7}, 1, 3}, {{4, 2, 6}, 0, 2}, {{4, 2, 6}, 1, 3},
                                 {{4, 2, 6}, -5, 2}, {{4, 2, 6}, 2, 1}, {{3, 3, 3}, 1, 3}};
    for (const ExtremeCase& c : cases) {
        CRCPSP engine;
        MultiModeInstance instance{{9}, 1, {}, {}};
        instance.activities.resize(1);
        for (int d : c.durations) instance.activities[0].push_back(Mode{d, {1}});
        Build(engine, instance, false);
        engine.SelectExtremeModes(c.kind);
        EXPECT_EQ(engine.selectedMode[1], c.selected) << c.kind << " " << c.durations[1];
        EXPECT_EQ(engine.Duration(1), c.durations[c.selected - 1]);
    }
}

TEST(Preprocess, SelectExtremeModesLeavesSingleModeAlone)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{3}, {1}, {{1}}, {}}, false);
    engine.SelectExtremeModes(1);
    EXPECT_EQ(engine.Duration(1), 3);
    EXPECT_EQ(engine.selectedMode.Count(), 0);
}

TEST(Preprocess, ModeDominated)
{
    CRCPSP engine;
    Build(engine, MultiModeInstance{{9, 9}, 2, {{{5, {2, 1}}, {4, {2, 1}}, {4, {2, 1}}, {6, {1, 3}}}}, {}}, false);
    EXPECT_TRUE(engine.ModeDominated(1, 1, 2));
    EXPECT_FALSE(engine.ModeDominated(1, 2, 1));
    EXPECT_TRUE(engine.ModeDominated(1, 2, 3));
    EXPECT_TRUE(engine.ModeDominated(1, 3, 2));
    EXPECT_FALSE(engine.ModeDominated(1, 4, 1));  // longer, but needs less of resource 1
    EXPECT_FALSE(engine.ModeDominated(1, 1, 4));
    // Modes and activities that are not there are read nowhere.
    EXPECT_FALSE(engine.ModeDominated(1, 5, 1));
    EXPECT_FALSE(engine.ModeDominated(1, 2, 0));
    EXPECT_FALSE(engine.ModeDominated(2, 1, 2));
}

TEST(Preprocess, RemoveModeKeepsTheSelectedModeNamed)
{
    CRCPSP engine;
    Build(engine, MultiModeInstance{{9, 9}, 2, {{{1, {11, 21}}, {2, {12, 22}}, {3, {13, 23}}}}, {}}, false);
    engine.SelectMode(1, 3);
    engine.RemoveMode(1, 1);
    EXPECT_EQ(engine.ModeCount(1), 2);
    EXPECT_EQ(engine.selectedMode[1], 2);
    EXPECT_EQ(Values(engine.modeDuration[1]), (Row{2, 3}));
    EXPECT_EQ(Values(engine.modeRequirement[1]), (Row{12, 13, 22, 23}));
    // The current values stay until the next selection.
    EXPECT_EQ(engine.Duration(1), 3);

    engine.RemoveMode(1, 2);
    EXPECT_EQ(engine.selectedMode[1], 1);
    EXPECT_EQ(Values(engine.modeDuration[1]), Row{2});
    EXPECT_EQ(Values(engine.modeRequirement[1]), (Row{12, 22}));

    engine.RemoveMode(1, 2);
    engine.RemoveMode(0, 1);
    EXPECT_EQ(engine.ModeCount(1), 1);
}

TEST(Preprocess, ReduceModesStageOneRemovesDominatedModesOnly)
{
    CRCPSP engine;
    // Activity 1: mode 1 is dominated by mode 2. Activity 2: mode 1 needs
    // more than the capacity, which only the second stage would remove.
    Build(engine, MultiModeInstance{{5}, 1, {{{5, {2}}, {4, {2}}}, {{1, {9}}, {2, {1}}}}, {}});
    EXPECT_EQ(engine.ReduceModes(), 1);
    EXPECT_EQ(Values(engine.modeDuration[1]), Row{4});
    EXPECT_EQ(engine.ModeCount(2), 2);
    // The next call runs the second stage.
    EXPECT_EQ(engine.ReduceModes(), 1);
    EXPECT_EQ(Values(engine.modeDuration[2]), Row{2});
    EXPECT_EQ(engine.ReduceModes(), 0);
}

TEST(Preprocess, ReduceModesOfEqualModesKeepsTheLowerOne)
{
    CRCPSP engine;
    Build(engine, MultiModeInstance{{5}, 1, {{{3, {1}}, {3, {1}}, {3, {1}}}}, {}});
    EXPECT_EQ(engine.ReduceModes(), 2);
    EXPECT_EQ(engine.ModeCount(1), 1);
}

TEST(Preprocess, ReduceModesStageTwoRemovesModesOverCapacity)
{
    CRCPSP engine;
    Build(engine, MultiModeInstance{{2}, 1, {{{1, {4}}, {3, {1}}, {2, {3}}}}, {}});
    EXPECT_EQ(engine.ReduceModes(), 2);
    EXPECT_EQ(Values(engine.modeDuration[1]), Row{3});
    EXPECT_EQ(Values(engine.modeRequirement[1]), Row{1});
}

// An activity whose every mode needs more than a renewable capacity keeps
// its last mode: the instance is infeasible, but the activity stays
// selectable and schedulable.
TEST(Preprocess, ReduceModesKeepsTheLastModeOverCapacity)
{
    CRCPSP engine;
    Build(engine, MultiModeInstance{{2}, 1, {{{1, {4}}, {2, {3}}}, {{1, {1}}}}, {}});
    EXPECT_EQ(engine.ReduceModes(), 1);
    ASSERT_EQ(engine.ModeCount(1), 1);
    EXPECT_EQ(engine.ModeDuration(1, 1), 1);
    EXPECT_EQ(engine.ReduceModes(), 0);
    EXPECT_EQ(engine.ModeCount(1), 1);
    engine.Preprocess();
    EXPECT_EQ(engine.Duration(1), 1);
    EXPECT_EQ(engine.CurrentRequirement(1, 1), 4);
}

TEST(Preprocess, ReduceModesStageThreeUsesTheNonrenewableSlack)
{
    CRCPSP engine;
    // Capacity 10, least requirements 4 and 3: slack 3.
    Build(engine, MultiModeInstance{{10}, 0, {{{5, {4}}, {1, {8}}, {2, {7}}}, {{1, {3}}}}, {}});
    EXPECT_EQ(engine.ReduceModes(), 1);
    EXPECT_EQ(Values(engine.modeDuration[1]), (Row{5, 2}));
    EXPECT_EQ(Values(engine.modeRequirement[1]), (Row{4, 7}));
}

// A nonrenewable resource whose least total use already exceeds its capacity
// makes the instance infeasible; its slack must not strip modes.
TEST(Preprocess, ReduceModesLeavesModesOfAnOverdrawnResource)
{
    CRCPSP engine;
    Build(engine, MultiModeInstance{{5}, 0, {{{5, {4}}, {1, {8}}}, {{1, {3}}}}, {}});
    EXPECT_EQ(engine.ReduceModes(), 0);
    EXPECT_EQ(engine.ModeCount(1), 2);
    EXPECT_EQ(engine.ModeCount(2), 1);
}

// The requirement of a mode removed earlier stays current until the next
// selection and can be the least one; the slack it gives must not strip the
// activity of its last mode.
TEST(Preprocess, ReduceModesKeepsTheLastModeOverTheSlack)
{
    CRCPSP engine;
    // Resource 1 renewable (capacity 2), resource 2 nonrenewable (5). The
    // shortest mode (selected) needs 4 of resource 1; the other needs 9 of
    // resource 2.
    Build(engine, MultiModeInstance{{2, 5}, 1, {{{1, {4, 1}}, {2, {1, 9}}}}, {}});
    ASSERT_EQ(engine.selectedMode[1], 1);
    EXPECT_EQ(engine.ReduceModes(), 1);  // stage 2 removes the first mode
    ASSERT_EQ(engine.ModeCount(1), 1);
    ASSERT_EQ(engine.MinRequirement(1, 2), 1);  // the removed mode's, still current
    EXPECT_EQ(engine.ReduceModes(), 0);
    EXPECT_EQ(engine.ModeCount(1), 1);
    EXPECT_EQ(engine.ModeDuration(1, 1), 2);
}

TEST(Preprocess, ReduceModesOfSingleModeInstance)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{3}, {1}, {{5}}, {}});
    EXPECT_EQ(engine.ReduceModes(), 0);
    EXPECT_EQ(engine.Duration(1), 3);
}

TEST(Preprocess, ReductionsAlternateUntilNothingChanges)
{
    CRCPSP engine;
    // Resource 2 never binds; once it is gone, activity 1's mode 2 is
    // dominated, and without that mode resource 1 no longer binds either.
    Build(engine, MultiModeInstance{{3, 10}, 2, {{{2, {1, 5}}, {3, {2, 1}}}, {{1, {2, 0}}}}, {}});
    int rounds = 0;
    while (engine.RemoveIrrelevantResources() + engine.ReduceModes() > 0 && rounds < 10) ++rounds;
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(engine.ModeCount(1), 1);
    EXPECT_EQ(engine.ModeDuration(1, 1), 2);
    EXPECT_EQ(engine.ResourceCount(), 0);
    EXPECT_EQ(engine.RenewableCount(), 0);
}

}  // namespace

namespace {

// The bounds that read the parallel lists, asked with the engine's own
// windows before any activity is placed.
struct ListBounds {
    int incompatibleSet;
    int chain;
    int incompatiblePairs;
};

ListBounds BoundsOf(CRCPSP& engine)
{
    TVector<int> es = engine.earliestStart, ls = engine.latestStart, starts;
    for (int i = 0; i < engine.duration.Count(); ++i) starts.Add(-1);
    ListBounds bounds{};
    bounds.incompatibleSet = engine.IncompatibleSetBound(0, es, ls);
    bounds.incompatiblePairs = engine.Indicator(7);
    bounds.chain = engine.LowerBound(8, es, ls, starts);
    return bounds;
}

}  // namespace

// Preprocess builds no parallel list (most loads, as the check of a submitted
// schedule, never read one), and none of an earlier instance stays: a bound
// that reads them builds them first. Two unrelated activities of duration 5
// that need 1 each of a capacity of 2 run side by side: the optimum is 5,
// which read from empty lists would come out as 10.
TEST(Preprocess, BoundsAfterALoadThatBuiltNoListsReadTheInstancesLists)
{
    const SingleModeInstance single{{5, 5}, {2}, {{1}, {1}}, {}};
    const MultiModeInstance multi{{2}, 1, {{{5, {1}}}, {{5, {1}}}}, {}};
    for (bool multiMode : {false, true}) {
        SCOPED_TRACE(multiMode ? "multi-mode" : "single-mode");
        CRCPSP engine;
        // An earlier instance whose pair clashes, with its lists built.
        Build(engine, SingleModeInstance{{5, 5}, {1}, {{1}, {1}}, {}});
        EXPECT_EQ(BoundsOf(engine).incompatibleSet, 10);
        if (multiMode) Build(engine, multi);
        else Build(engine, single);
        EXPECT_FALSE(engine.ParallelListsCurrent());
        const ListBounds bounds = BoundsOf(engine);
        EXPECT_EQ(bounds.incompatibleSet, 5);
        EXPECT_EQ(bounds.chain, 5);
        EXPECT_EQ(bounds.incompatiblePairs, 0);
    }
}

// The engine's own lists are read through ParallelRows and
// IncompatibleRows, which build them for the instance as it stands, after
// a load as after an edit. Two unrelated activities of duration 5 that need
// 1 each of a capacity of 1 cannot run together: the resource matters, and
// removing it would take the bound from 10 to 5.
TEST(Preprocess, TheEnginesOwnListsAreBuiltForTheirReader)
{
    struct ReaderCase {
        const char* name;
        int capacity;  // of the instance loaded
        void (*edit)(CRCPSP&);
    };
    const ReaderCase cases[] = {
        {"after a load", 1, [](CRCPSP&) {}},
        {"after an edit of lists read before", 2,
         [](CRCPSP& e) {
             e.UpdateParallelLists();
             e.SetCapacity(1, 1);
         }},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SingleModeInstance instance{{5, 5}, {c.capacity}, {{1}, {1}}, {}};
        CRCPSP engine, listed;
        for (CRCPSP* e : {&engine, &listed}) {
            Build(*e, instance);
            c.edit(*e);
        }
        EXPECT_EQ(Values(engine.IncompatibleRows()[1]), Row{2});
        EXPECT_EQ(Values(engine.ParallelRows()[1]), Row{});
        EXPECT_EQ(listed.RemoveIrrelevantResources(listed.ParallelRows(), &listed.IncompatibleRows()), 0);
        EXPECT_EQ(listed.ResourceCount(), 1);
        TVector<int> es = listed.earliestStart, ls = listed.latestStart;
        EXPECT_EQ(listed.IncompatibleSetBound(0, es, ls), 10);
    }
}

// ParallelRows builds the lists when it is their first reader, as
// IncompatibleRows does: after a load, after an edit of lists read before,
// and in a multi-mode instance, which gets no incompatible lists. Two
// unrelated activities that fit side by side are parallel to each other;
// the table has a row for every activity and dummy.
TEST(Preprocess, ParallelRowsBuildTheListsForTheirFirstReader)
{
    const SingleModeInstance sideBySide{{5, 5}, {2}, {{1}, {1}}, {}};
    struct FirstReaderCase {
        const char* name;
        std::function<void(CRCPSP&)> build;
        int incompatibleRows;
    };
    const FirstReaderCase cases[] = {
        {"after a load", [&](CRCPSP& e) { Build(e, sideBySide); }, 4},
        {"after an edit of lists read before",
         [](CRCPSP& e) {
             Build(e, SingleModeInstance{{5, 5}, {1}, {{1}, {1}}, {}});
             e.UpdateParallelLists();
             e.SetCapacity(1, 2);
         },
         4},
        {"multi-mode", [](CRCPSP& e) { Build(e, MultiModeInstance{{2}, 1, {{{5, {1}}}, {{5, {1}}}}, {}}); }, 0},
    };
    for (const FirstReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRCPSP engine;
        c.build(engine);
        TSetOfSets<int>& parallel = engine.ParallelRows();
        EXPECT_EQ(parallel.Count(), 4);
        EXPECT_EQ(Values(parallel[1]), Row{2});
        EXPECT_EQ(Values(parallel[2]), Row{1});
        TSetOfSets<int>& incompatible = engine.IncompatibleRows();
        EXPECT_EQ(incompatible.Count(), c.incompatibleRows);
        for (int i = 0; i < incompatible.Count(); ++i) EXPECT_EQ(Values(incompatible[i]), Row{}) << i;
    }
}

// What the engine keeps for its readers, read through its own bounds with
// the engine's windows before any activity is placed: the lists (the set
// and pair bounds, "#IP"), the triplets (the pair bound with triplets,
// "#IT"), the transitive lists (the sub-project bound as the timed test
// loops it) and the chain over all of them. Every bound the engine runs
// for a reading is given the engine's lower bound as it found it, and the
// chain runs every bound, so that readings depend on the instance and the
// kept values alone, not on what was read before.
struct KeptReadings {
    int tripletsUnread, incompatibleSet, incompatiblePairs, pairs, pairsAndTriplets, triplets, subProject, chain;
    bool operator==(const KeptReadings&) const = default;
};

std::ostream& operator<<(std::ostream& out, const KeptReadings& r)
{
    return out << "#IT unread " << r.tripletsUnread << ", set " << r.incompatibleSet << ", #IP "
               << r.incompatiblePairs << ", pairs " << r.pairs << ", triplets " << r.pairsAndTriplets << ", #IT "
               << r.triplets << ", sub-project " << r.subProject << ", chain " << r.chain;
}

KeptReadings ReadKeptValues(CRCPSP& engine)
{
    const int lowerBound = engine.lowerBound;
    const int sink = engine.ActivityCount() + 1;
    auto read = [&](auto bound) {
        const int value = bound();
        engine.lowerBound = lowerBound;
        return value;
    };
    TVector<int> es = engine.earliestStart, ls = engine.latestStart, starts;
    for (int i = 0; i < engine.duration.Count(); ++i) starts.Add(-1);
    KeptReadings r{};
    // -1 until a reader has built the triplets of the instance as it stands.
    r.tripletsUnread = engine.Indicator(8);
    r.incompatibleSet = read([&] { return engine.IncompatibleSetBound(0, es, ls); });
    r.incompatiblePairs = engine.Indicator(7);
    r.pairs = read([&] { return engine.IncompatiblePairsBound(0, es, ls); });
    r.pairsAndTriplets = read([&] { return engine.IncompatiblePairsBound(1, es, ls); });
    r.triplets = engine.Indicator(8);
    r.subProject = read([&] {
        // The loop of the timed test, on copies of the engine's windows.
        TVector<int> from = engine.earliestStart, e = from, l = engine.latestStart;
        int lb = e[sink];
        for (int step = 0; step < 20 && engine.SubProjectBound(lb, e, l); ++step) {
            ++from[sink];
            e = from;
            l = engine.latestStart;
            lb = e[sink];
        }
        return lb;
    });
    for (int k = 0; k < 13; ++k) engine.boundEnabled.Add(true);
    r.chain = read([&] { return engine.LowerBound(6, es, ls, starts); });
    engine.boundEnabled.Count(0);
    return r;
}

// An edit after the lists and the other kept values were built leaves them
// out of date: the next reader builds them for the instance as edited. An
// engine that read everything before the edit answers as one that read
// nothing before the same edit and, where the edit ends in Preprocess, as a
// fresh copy of the edited instance; its readings before the edit differ,
// so that a kept value that outlived the edit would show.
//  - The lists: each edit changes which activities clash. The two activities
//    of duration 5 needing 1 of a capacity of 1 clash: 10 where side by side
//    they take 5.
//  - The triplets: three activities of duration 5 needing 1 of a capacity of
//    2 cannot all run together; with room for all three (or one needing
//    nothing, or taking no time) they take 5, which kept triplets would read
//    as 10.
//  - The transitive lists: with 1 -> 3 added, 2 and 3 between 1 and 4 run
//    one after the other (6), which the closure from before the arc misses.
//  - Made multi-mode, with a second mode that needs nothing: the multi-mode
//    bounds read no incompatible list, so those of the single-mode instance
//    must not stay behind (0 pairs and 5, not 2 and 10).
TEST(Preprocess, AnEditMakesTheNextReaderRebuildTheLists)
{
    const SingleModeInstance clash{{5, 5}, {1}, {{1}, {1}}, {}};
    const SingleModeInstance triple{{5, 5, 5}, {2}, {{1}, {1}, {1}}, {}};
    const SingleModeInstance fork{{1, 2, 2, 1}, {1}, {{0}, {1}, {1}, {0}}, {{1, 2}, {2, 4}, {3, 4}}};
    auto single = [](SingleModeInstance i) { return std::function<void(CRCPSP&)>([i](CRCPSP& e) { Build(e, i); }); };
    auto multi = [](MultiModeInstance i) { return std::function<void(CRCPSP&)>([i](CRCPSP& e) { Build(e, i); }); };
    // Built, then every activity in its first mode.
    auto selectedFirst = [](MultiModeInstance i) {
        return std::function<void(CRCPSP&)>([i](CRCPSP& e) {
            Build(e, i);
            for (int a = 1; a <= e.ActivityCount(); ++a) e.SelectMode(a, 1);
        });
    };
    const MultiModeInstance tripleModes{{2}, 1, {{{5, {1}}, {5, {0}}}, {{5, {1}}, {5, {0}}}, {{5, {1}}, {5, {0}}}}, {}};
    struct EditCase {
        const char* name;
        std::function<void(CRCPSP&)> build;
        void (*edit)(CRCPSP&);
        std::function<void(CRCPSP&)> fresh;  // the edited instance; none: not compared
        bool listsOutOfDate = true;          // the edit changes what the lists are built from
        // The edit changes the activities or the arcs: the transitive lists
        // and the closure go too. The sub-project bound builds its lists
        // anew for another activity count, so only an edit that keeps the
        // count shows a closure kept past it in a reading; this says the
        // others forget it too.
        bool networkEdit = false;
    };
    const EditCase cases[] = {
        {"capacity raised", single(clash), [](CRCPSP& e) { e.SetCapacity(1, 2); }, nullptr},
        {"requirement lowered", single(clash), [](CRCPSP& e) { e.SetCurrentRequirement(2, 1, 0); }, nullptr},
        {"resource removed", single(clash), [](CRCPSP& e) { e.RemoveResource(1); }, nullptr},
        {"resources dropped", single(clash), [](CRCPSP& e) { e.SetResourceCount(0); }, nullptr},
        {"written directly, then preprocessed", single(clash),
         [](CRCPSP& e) {
             e.capacity[0] = 2;
             e.Preprocess();
         },
         single({{5, 5}, {2}, {{1}, {1}}, {}})},
        // Without a reset, as a nested read sets the count: the third
        // activity goes.
        {"activities set anew", single(triple), [](CRCPSP& e) { e.SetActivityCount(2); }, nullptr, true, true},
        {"arc added", single(clash), [](CRCPSP& e) { e.AddPrecedence(1, 2); }, nullptr, true, true},
        {"arcs added", single(clash), [](CRCPSP& e) { e.AddPrecedences({{1, 2}}); }, nullptr, true, true},
        {"activity removed", single({{5, 5, 5}, {1}, {{0}, {1}, {1}}, {}}), [](CRCPSP& e) { e.RemoveActivity(1); },
         nullptr, true, true},
        {"made single-mode", multi({{1}, 1, {{{5, {1}}}, {{5, {1}}}}, {}}), [](CRCPSP& e) { e.SetMultiMode(0); },
         nullptr},
        {"capacity raised past the triplets", single(triple),
         [](CRCPSP& e) {
             e.SetCapacity(1, 3);
             e.Preprocess();
         },
         single({{5, 5, 5}, {3}, {{1}, {1}, {1}}, {}})},
        {"requirement of a triplet dropped", single(triple),
         [](CRCPSP& e) {
             e.SetCurrentRequirement(3, 1, 0);
             e.Preprocess();
         },
         single({{5, 5, 5}, {2}, {{1}, {1}, {0}}, {}})},
        {"duration of a triplet set to 0", single(triple), [](CRCPSP& e) { e.SetDuration(3, 0); }, nullptr, false},
        {"arc added under the transitive lists", single(fork),
         [](CRCPSP& e) {
             e.AddPrecedence(1, 3);
             e.Preprocess();
         },
         single({{1, 2, 2, 1}, {1}, {{0}, {1}, {1}, {0}}, {{1, 2}, {1, 3}, {2, 4}, {3, 4}}}), true, true},
        // The network edits without Preprocess after them: nothing but the
        // edit itself may forget the transitive lists (the arcs keep the
        // activity count: with the lists of before the arc, 4 where 6).
        {"arc added under the transitive lists, not preprocessed", single(fork),
         [](CRCPSP& e) { e.AddPrecedence(1, 3); }, nullptr, true, true},
        {"arcs added under the transitive lists, not preprocessed", single(fork),
         [](CRCPSP& e) { e.AddPrecedences({{1, 3}}); }, nullptr, true, true},
        {"activity removed under the transitive lists, not preprocessed", single(fork),
         [](CRCPSP& e) { e.RemoveActivity(2); }, nullptr, true, true},
        {"activities set anew under the transitive lists, not preprocessed", single(fork),
         [](CRCPSP& e) { e.SetActivityCount(3); }, nullptr, true, true},
        // A mode selected anew takes the third activity out of the triplet
        // of three activities needing 1 of a capacity of 2, as a second
        // mode that needs nothing: 5, which the triplets of before read as
        // 10.
        {"mode selected out of the triplets", selectedFirst(tripleModes), [](CRCPSP& e) { e.SelectMode(3, 2); },
         nullptr},
        {"made multi-mode", single(clash),
         [](CRCPSP& e) {
             e.SetMultiMode(1);
             e.renewableCount = 1;
             for (int i = 1; i <= 2; ++i) {
                 e.SetModeCount(i, 2);
                 e.SetModeDuration(i, 1, 5);
                 e.SetModeDuration(i, 2, 5);
                 e.SetRequirement(i, 1, 1, 1);
                 e.SelectMode(i, 1);
             }
             e.Preprocess();
         },
         multi({{1}, 1, {{{5, {1}}, {5, {0}}}, {{5, {1}}, {5, {0}}}}, {}})},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRCPSP read, unread;
        c.build(read);
        c.build(unread);
        const KeptReadings before = ReadKeptValues(read);
        // The closure of the order strength, kept until the network changes.
        read.OrderStrength();
        ASSERT_NE(read.closureTriangle, nullptr);
        c.edit(read);
        c.edit(unread);
        EXPECT_EQ(read.ParallelListsCurrent(), !c.listsOutOfDate);
        if (c.networkEdit) {
            EXPECT_EQ(read.closureTriangle, nullptr);
            EXPECT_EQ(read.transitiveSuccessors.Count(), 0);
            EXPECT_EQ(read.transitivePredecessors.Count(), 0);
        }
        const KeptReadings after = ReadKeptValues(read);
        const KeptReadings expected = ReadKeptValues(unread);
        EXPECT_EQ(after, expected);
        EXPECT_NE(before, expected) << "the edit changes no reading";
        if (c.fresh) {
            CRCPSP fresh;
            c.fresh(fresh);
            EXPECT_EQ(after, ReadKeptValues(fresh));
        }
    }
}
