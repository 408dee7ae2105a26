// The instance model and its editing operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "rcpsp/CRCPSP.h"
#include "tests/rcpsp/build_instance.h"
#include "tests/rcpsp/random_instance.h"

using test_rcpsp::Build;
using test_rcpsp::Mode;
using test_rcpsp::MultiModeInstance;
using test_rcpsp::SingleModeInstance;
using test_rcpsp::Values;

namespace {

using Row = std::vector<int>;

TEST(InstanceModel, SetActivityCountLinksEveryActivityToSourceAndSink)
{
    CRCPSP engine;
    engine.SetActivityCount(3);
    EXPECT_EQ(engine.ActivityCount(), 3);
    EXPECT_EQ(Values(engine.duration), (Row{0, 0, 0, 0, 0}));
    EXPECT_EQ(Values(engine.successors[0]), (Row{1, 2, 3}));
    EXPECT_EQ(Values(engine.predecessors[4]), (Row{1, 2, 3}));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(Values(engine.predecessors[i]), Row{0});
        EXPECT_EQ(Values(engine.successors[i]), Row{4});
    }
    EXPECT_EQ(engine.predecessors[0].Count(), 0);
    EXPECT_EQ(engine.successors[4].Count(), 0);
    EXPECT_EQ(engine.requirement.Count(), 5);
    EXPECT_EQ(engine.minWork.Count(), 5);
}

TEST(InstanceModel, SetActivityCountZeroEmptiesTheModel)
{
    CRCPSP engine;
    engine.SetActivityCount(3);
    engine.SetActivityCount(0);
    EXPECT_EQ(engine.duration.Count(), 0);
    EXPECT_EQ(engine.predecessors.Count(), 0);
    EXPECT_EQ(engine.successors.Count(), 0);
    EXPECT_EQ(engine.requirement.Count(), 0);
    EXPECT_EQ(engine.minWork.Count(), 0);
}

TEST(InstanceModel, SetResourceCountSizesCapacitiesExactly)
{
    CRCPSP engine;
    engine.SetActivityCount(1);
    engine.SetResourceCount(3);
    engine.SetCapacity(3, 7);
    EXPECT_EQ(Values(engine.capacity), (Row{0, 0, 7}));
    EXPECT_EQ(engine.maxRequirement.Count(), 3);
    engine.SetResourceCount(-1);
    EXPECT_EQ(engine.ResourceCount(), 3);
    engine.SetResourceCount(2);
    EXPECT_EQ(Values(engine.capacity), (Row{0, 0}));
    EXPECT_EQ(engine.maxRequirement.Count(), 2);
    engine.SetResourceCount(0);
    EXPECT_EQ(engine.ResourceCount(), 0);
}

TEST(InstanceModel, AddPrecedenceReplacesTheDummyArcs)
{
    CRCPSP engine;
    engine.SetActivityCount(3);
    engine.AddPrecedence(1, 3);
    EXPECT_EQ(Values(engine.successors[1]), Row{3});
    EXPECT_EQ(Values(engine.predecessors[3]), Row{1});
    EXPECT_EQ(Values(engine.successors[0]), (Row{1, 2}));
    EXPECT_EQ(Values(engine.predecessors[4]), (Row{2, 3}));

    // Backward, dummy, self and out-of-range arcs change nothing.
    const std::pair<int, int> ignored[] = {{3, 1}, {0, 2}, {2, 4}, {2, 2}, {-1, 2}, {1, 5}};
    for (auto [a, b] : ignored) {
        engine.AddPrecedence(a, b);
        SCOPED_TRACE(testing::Message() << a << " -> " << b);
        EXPECT_EQ(Values(engine.successors[0]), (Row{1, 2}));
        EXPECT_EQ(Values(engine.successors[1]), Row{3});
        EXPECT_EQ(Values(engine.successors[2]), Row{4});
        EXPECT_EQ(Values(engine.successors[3]), Row{4});
        EXPECT_EQ(Values(engine.predecessors[2]), Row{0});
        EXPECT_EQ(Values(engine.predecessors[3]), Row{1});
        EXPECT_EQ(Values(engine.predecessors[4]), (Row{2, 3}));
    }
}

TEST(InstanceModel, AddPrecedenceTwiceStandsTwice)
{
    CRCPSP engine;
    engine.SetActivityCount(2);
    engine.AddPrecedence(1, 2);
    engine.AddPrecedence(1, 2);
    EXPECT_EQ(Values(engine.successors[1]), (Row{2, 2}));
    EXPECT_EQ(Values(engine.predecessors[2]), (Row{1, 1}));
}

TEST(InstanceModel, SetUpperBoundShiftsTheCriticalPathLatestStarts)
{
    CRCPSP engine;
    engine.SetActivityCount(2);
    engine.cpmLength = 10;
    const Row cpm{0, 2, 6, 10};
    for (int i = 0; i < 4; ++i) engine.cpmLatestStart[i] = cpm[i];
    engine.SetUpperBound(20);
    EXPECT_EQ(engine.upperBound, 20);
    EXPECT_EQ(Values(engine.latestStart), (Row{9, 11, 15, 19}));

    engine.SetUpperBound(0);
    EXPECT_EQ(engine.upperBound, 0);
    EXPECT_EQ(Values(engine.latestStart), (Row{9, 11, 15, 19}));
    engine.SetUpperBound(-1);
    EXPECT_EQ(engine.upperBound, -1);
    EXPECT_EQ(Values(engine.latestStart), (Row{9, 11, 15, 19}));
}

struct RemovalCase {
    const char* name;
    int n;
    std::vector<std::pair<int, int>> arcs;
    int removed;
    std::vector<Row> successors;    // rows 0..N+1 after the removal
    std::vector<Row> predecessors;  // rows 0..N+1 after the removal
};

class RemoveActivityTest : public testing::TestWithParam<RemovalCase> {};

TEST_P(RemoveActivityTest, BridgesAndRenumbers)
{
    const RemovalCase& c = GetParam();
    CRCPSP engine;
    std::vector<int> durations;
    for (int i = 1; i <= c.n; ++i) durations.push_back(10 * i);
    Build(engine, SingleModeInstance{durations, {9}, {}, c.arcs}, false);
    engine.RemoveActivity(c.removed);
    ASSERT_EQ(engine.ActivityCount(), c.n - 1);
    ASSERT_EQ(engine.successors.Count(), c.n + 1);
    ASSERT_EQ(engine.predecessors.Count(), c.n + 1);
    for (int i = 0; i <= c.n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Values(engine.successors[i]), c.successors[i]);
        EXPECT_EQ(Values(engine.predecessors[i]), c.predecessors[i]);
    }
    std::vector<int> remaining{0};
    for (int i = 1; i <= c.n; ++i)
        if (i != c.removed) remaining.push_back(10 * i);
    remaining.push_back(0);
    EXPECT_EQ(Values(engine.duration), remaining);
    EXPECT_EQ(engine.requirement.Count(), c.n + 1);
}

// A bridge that already stands (it comes from both the successor and the
// predecessor pass) is added once.
INSTANTIATE_TEST_SUITE_P(
    InstanceModel, RemoveActivityTest,
    testing::Values(
        // The bridge is added from both sides and stands twice.
        RemovalCase{"MiddleOfChain", 3, {{1, 2}, {2, 3}}, 2, {{1}, {2, 2}, {3}, {}}, {{}, {0}, {1, 1}, {2}}},
        RemovalCase{"HeadOfChain", 2, {{1, 2}}, 1, {{1}, {2}, {}}, {{}, {0}, {1}}},
        RemovalCase{"Unrelated", 2, {}, 1, {{1}, {2}, {}}, {{}, {0}, {1}}},
        // No operation looks for an arc that is already there.
        RemovalCase{"ExistingBridge", 3, {{1, 2}, {2, 3}, {1, 3}}, 2, {{1}, {2, 2, 2}, {3}, {}},
                    {{}, {0}, {1, 1, 1}, {2}}},
        RemovalCase{"Diamond", 4, {{1, 2}, {1, 3}, {2, 4}, {3, 4}}, 2,
                    {{1}, {2, 3, 3}, {3}, {4}, {}}, {{}, {0}, {1}, {2, 1, 1}, {3}}},
        RemovalCase{"TailLeavesSink", 3, {{1, 3}, {2, 3}}, 3, {{1, 2}, {3}, {3}, {}}, {{}, {0}, {0}, {1, 2}}}),
    [](const testing::TestParamInfo<RemovalCase>& p) { return p.param.name; });

// The lists of an instance as plain vectors, edited by the rules of the
// instance model written out step by step: the oracle for the list edits.
struct ListModel {
    std::vector<Row> successors, predecessors;

    int N() const { return static_cast<int>(successors.size()) - 2; }

    void SetActivityCount(int n)
    {
        successors.resize(static_cast<size_t>(n + 2));
        predecessors.resize(static_cast<size_t>(n + 2));
        for (int i = 1; i <= n; ++i) {
            successors[0].push_back(i);
            predecessors[i].push_back(0);
            predecessors[n + 1].push_back(i);
            successors[i].push_back(n + 1);
        }
    }

    static void Erase(Row& row, int value) { row.erase(std::remove(row.begin(), row.end(), value), row.end()); }

    void AddPrecedence(int a, int b)
    {
        const int n = N();
        if (a < 1 || a >= b || b > n) return;
        successors[a].push_back(b);
        predecessors[b].push_back(a);
        Erase(predecessors[b], 0);
        Erase(successors[a], n + 1);
        Erase(successors[0], b);
        Erase(predecessors[n + 1], a);
    }

    void RemoveActivity(int a)
    {
        const int n = N();
        const Row before = predecessors[a], after = successors[a];
        for (int s : after) {
            for (int p : before) AddPrecedence(p, s);
            Erase(predecessors[s], a);
        }
        for (int p : before) {
            for (int s : after) AddPrecedence(p, s);
            Erase(successors[p], a);
        }
        for (int s : after)
            if (s >= 1 && s <= n && predecessors[s].empty()) {
                predecessors[s].push_back(0);
                successors[0].push_back(s);
            }
        for (int p : before)
            if (p >= 1 && p <= n && successors[p].empty()) {
                successors[p].push_back(n + 1);
                predecessors[n + 1].push_back(p);
            }
        for (int i = 0; i <= n + 1; ++i) {
            if (i == a) continue;
            for (int& v : predecessors[i]) v -= v > a;
            for (int& v : successors[i]) v -= v > a;
        }
        predecessors.erase(predecessors.begin() + a);
        successors.erase(successors.begin() + a);
    }
};

// Removing the activities of duration 0 from the highest down, as the
// simplification does, on random networks: every list, duplicates and their
// order included, is what the step-by-step rules give.
TEST(InstanceModel, RemoveActivityFollowsTheRulesOnRandomNetworks)
{
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        test_rcpsp::RandomShape shape;
        shape.maxActivities = 12;
        shape.maxDuration = 2;
        shape.arcChance = 0.35;
        const SingleModeInstance instance = test_rcpsp::RandomInstance(random, shape);
        CRCPSP engine;
        Build(engine, instance, false);
        ListModel model;
        for (int i = 0; i < engine.successors.Count(); ++i) {
            model.successors.push_back(Values(engine.successors[i]));
            model.predecessors.push_back(Values(engine.predecessors[i]));
        }
        for (int i = engine.ActivityCount(); i >= 1; --i) {
            if (engine.Duration(i) != 0) continue;
            engine.RemoveActivity(i);
            model.RemoveActivity(i);
        }
        ASSERT_EQ(engine.successors.Count(), static_cast<int>(model.successors.size()));
        for (int i = 0; i < engine.successors.Count(); ++i) {
            ASSERT_EQ(Values(engine.successors[i]), model.successors[i]) << "round " << round << ", row " << i;
            ASSERT_EQ(Values(engine.predecessors[i]), model.predecessors[i]) << "round " << round << ", row " << i;
        }
    }
}

// Random edits of random networks, the engine against the list model after
// every edit: arcs one by one and many at once (repeated ones, reversed ones
// and arcs touching the dummies among them), removals of activities, and the
// default arcs appended again to an engine that holds arcs.
TEST(InstanceModel, EditsKeepTheListsOfTheStepByStepRules)
{
    std::mt19937 random(2121);
    for (int round = 0; round < 60; ++round) {
        const int n = 1 + static_cast<int>(random() % 90);
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << n << " activities");
        CRCPSP engine;
        ListModel model;
        engine.SetActivityCount(n);
        model.SetActivityCount(n);
        const int edits = static_cast<int>(random() % (4 * n + 8));
        for (int e = 0; e < edits && model.N() > 0; ++e) {
            const int live = model.N();
            const unsigned kind = random() % 40;
            std::string done;
            if (kind == 0) {
                engine.SetActivityCount(live);
                model.SetActivityCount(live);
                done = "default arcs again";
            } else if (kind < 4) {
                const int a = 1 + static_cast<int>(random() % live);
                engine.RemoveActivity(a);
                model.RemoveActivity(a);
                done = "remove " + std::to_string(a);
            } else if (kind < 8) {
                std::vector<std::pair<int, int>> arcs(random() % (2 * live + 2));
                for (auto& [a, b] : arcs) {
                    a = static_cast<int>(random() % (live + 2));
                    b = static_cast<int>(random() % (live + 2));
                }
                engine.AddPrecedences(arcs);
                for (auto [a, b] : arcs) model.AddPrecedence(a, b);
                done = std::to_string(arcs.size()) + " arcs at once";
            } else {
                const int a = static_cast<int>(random() % (live + 2));
                const int b = static_cast<int>(random() % (live + 2));
                engine.AddPrecedence(a, b);
                model.AddPrecedence(a, b);
                done = "arc " + std::to_string(a) + " -> " + std::to_string(b);
            }
            ASSERT_EQ(engine.ActivityCount(), model.N()) << done;
            for (int i = 0; i < model.N() + 2; ++i) {
                ASSERT_EQ(Values(engine.predecessors[i]), model.predecessors[static_cast<size_t>(i)])
                    << "predecessors of " << i << " after " << done;
                ASSERT_EQ(Values(engine.successors[i]), model.successors[static_cast<size_t>(i)])
                    << "successors of " << i << " after " << done;
            }
        }
    }
}

TEST(InstanceModel, RemoveActivityOutsideRangeDoesNothing)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{1, 2}, {3}, {}, {{1, 2}}}, false);
    for (int a : {0, 3, -1}) engine.RemoveActivity(a);
    EXPECT_EQ(engine.ActivityCount(), 2);
    EXPECT_EQ(Values(engine.successors[1]), Row{2});
}

TEST(InstanceModel, RemoveActivityOfMultiModeDropsItsModes)
{
    CRCPSP engine;
    MultiModeInstance instance{{5}, 1, {{{1, {1}}}, {{2, {2}}, {3, {3}}}, {{4, {4}}}}, {}};
    Build(engine, instance, false);
    engine.SelectMode(2, 2);
    engine.SelectMode(3, 1);
    engine.RemoveActivity(1);
    EXPECT_EQ(engine.ActivityCount(), 2);
    EXPECT_EQ(engine.ModeCount(1), 2);
    EXPECT_EQ(engine.ModeCount(2), 1);
    EXPECT_EQ(engine.selectedMode[1], 2);
    EXPECT_EQ(engine.Requirement(1, 1, 2), 3);
    EXPECT_EQ(engine.Requirement(2, 1, 1), 4);
    EXPECT_EQ(engine.Duration(2), 4);
    // The current requirements move down with their activities.
    EXPECT_EQ(engine.CurrentRequirement(1, 1), 3);
    EXPECT_EQ(engine.CurrentRequirement(2, 1), 4);
    EXPECT_EQ(engine.requirement.Count(), 4);
}

TEST(InstanceModel, DurationAndRequirementGuards)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{3, 4}, {5, 6}, {{1, 2}, {3, 4}}, {}}, false);
    EXPECT_EQ(engine.Duration(1), 3);
    EXPECT_EQ(engine.Duration(0), 0);
    EXPECT_EQ(engine.Duration(3), 0);
    // A single-mode instance ignores the mode.
    EXPECT_EQ(engine.Requirement(2, 1, 1), 3);
    EXPECT_EQ(engine.Requirement(2, 1, 9), 3);
    EXPECT_EQ(engine.Requirement(2, 2, -4), 4);
    EXPECT_EQ(engine.Requirement(0, 1, 1), 0);
    EXPECT_EQ(engine.Requirement(3, 1, 1), 0);
    EXPECT_EQ(engine.Requirement(1, 3, 1), 0);
    EXPECT_EQ(engine.RenewableCount(), 2);
}

TEST(InstanceModel, SetMultiModePreparesTheModeTables)
{
    CRCPSP engine;
    engine.SetActivityCount(2);
    engine.SetResourceCount(3);
    engine.SetMultiMode(1);
    EXPECT_EQ(engine.multiMode, 1);
    EXPECT_EQ(engine.renewableCount, 3);
    EXPECT_EQ(engine.modeDuration.Count(), 4);
    EXPECT_EQ(engine.modeRequirement.Count(), 4);
    EXPECT_EQ(Values(engine.selectedMode), (Row{1, 1, 1, 1}));
    engine.renewableCount = 1;
    EXPECT_EQ(engine.RenewableCount(), 1);
    engine.SetMultiMode(0);
    EXPECT_EQ(engine.RenewableCount(), 3);
}

TEST(InstanceModel, ModesAreStoredResourceMajor)
{
    CRCPSP engine;
    engine.SetActivityCount(1);
    engine.SetResourceCount(2);
    engine.SetMultiMode(1);
    engine.SetModeCount(1, 3);
    EXPECT_EQ(engine.ModeCount(1), 3);
    EXPECT_EQ(Values(engine.modeDuration[1]), (Row{0, 0, 0}));
    EXPECT_EQ(engine.modeRequirement[1].Count(), 6);
    for (int k = 1; k <= 2; ++k)
        for (int m = 1; m <= 3; ++m) engine.SetRequirement(1, k, m, 10 * k + m);
    EXPECT_EQ(Values(engine.modeRequirement[1]), (Row{11, 12, 13, 21, 22, 23}));
    engine.modeDuration[1][1] = 7;
    engine.SelectMode(1, 2);
    EXPECT_EQ(engine.selectedMode[1], 2);
    EXPECT_EQ(engine.Duration(1), 7);
    EXPECT_EQ(engine.CurrentRequirement(1, 1), 12);
    EXPECT_EQ(engine.CurrentRequirement(1, 2), 22);
    EXPECT_EQ(engine.ModeDuration(1, 2), 7);
    // Modes of the dummies and of a single-mode engine are not set.
    engine.SetModeCount(0, 4);
    engine.SetModeCount(2, 4);
    EXPECT_EQ(engine.modeDuration[0].Count(), 0);
    EXPECT_EQ(engine.ModeCount(0), 1);
}

TEST(InstanceModel, SelectModeOutsideTheModesChangesNothing)
{
    CRCPSP engine;
    Build(engine, MultiModeInstance{{9}, 1, {{{2, {3}}, {5, {1}}}}, {}}, false);
    for (int m : {3, 0, -1, 5}) {
        engine.SelectMode(1, m);
        EXPECT_EQ(engine.selectedMode[1], 1) << m;
        EXPECT_EQ(engine.Duration(1), 2) << m;
        EXPECT_EQ(engine.CurrentRequirement(1, 1), 3) << m;
    }
    EXPECT_EQ(engine.Requirement(1, 1, 3), 0);
    EXPECT_EQ(engine.ModeDuration(1, 3), 0);
    EXPECT_EQ(engine.modeRequirement[1].Count(), 2);
    EXPECT_EQ(engine.modeDuration[1].Count(), 2);
}

// A mode or resource the activity does not have would otherwise land on
// another resource's slot or stretch the row past the activity's modes.
TEST(InstanceModel, SetRequirementOutsideTheModesWritesNothing)
{
    CRCPSP engine;
    Build(engine, MultiModeInstance{{9, 9}, 2, {{{2, {3, 4}}, {5, {1, 6}}}}, {}}, false);
    const Row before = Values(engine.modeRequirement[1]);
    ASSERT_EQ(before, (Row{3, 1, 4, 6}));
    const int writes[][3] = {{1, 1, 3}, {1, 1, 5}, {1, 3, 1}, {1, 0, 1}, {1, 1, 0}, {0, 1, 1}, {2, 1, 1}};
    for (const auto& w : writes) {
        engine.SetRequirement(w[0], w[1], w[2], 99);
        EXPECT_EQ(Values(engine.modeRequirement[1]), before) << w[0] << " " << w[1] << " " << w[2];
    }
    EXPECT_EQ(engine.modeRequirement[0].Count(), 0);
    EXPECT_EQ(engine.modeRequirement[2].Count(), 0);
}

// An activity set to no mode at all must stay readable and editable without
// any access past its (empty) rows.
TEST(InstanceModel, ActivityWithoutModesStaysInsideItsTables)
{
    CRCPSP engine;
    Build(engine, MultiModeInstance{{9}, 1, {{{2, {3}}}, {{4, {5}}}}, {{1, 2}}}, false);
    engine.SetModeCount(1, 0);
    engine.SetModeCount(2, -3);
    for (int i : {1, 2}) {
        EXPECT_EQ(engine.ModeCount(i), 0);
        EXPECT_EQ(engine.modeDuration[i].Count(), 0);
        EXPECT_EQ(engine.modeRequirement[i].Count(), 0);
        engine.SelectMode(i, 1);
        engine.SetRequirement(i, 1, 1, 7);
        EXPECT_EQ(engine.modeRequirement[i].Count(), 0);
        EXPECT_EQ(engine.Requirement(i, 1, 1), 0);
        EXPECT_EQ(engine.ModeDuration(i, 1), 0);
        engine.RemoveMode(i, 1);
        EXPECT_EQ(engine.modeDuration[i].Count(), 0);
    }
    // The current values of the mode selected before stay.
    EXPECT_EQ(engine.Duration(1), 2);
    EXPECT_EQ(engine.CurrentRequirement(2, 1), 5);
    engine.SelectExtremeModes(0);
    engine.SelectExtremeModes(1);
    EXPECT_EQ(engine.Duration(1), 2);
    EXPECT_EQ(engine.ReduceModes(), 0);
    engine.Preprocess();
    EXPECT_EQ(engine.ModeCount(1), 0);
    EXPECT_EQ(engine.durationSum, 6);
}

// In a single-mode instance the one mode's table is written, never the
// current requirement, and only mode 1 exists.
TEST(InstanceModel, SetRequirementOfSingleModeInstance)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{3}, {5, 6}, {{1, 2}}, {}}, false);
    engine.SetRequirement(1, 2, 1, 8);
    engine.SetRequirement(1, 1, 2, 9);
    EXPECT_EQ(Values(engine.modeRequirement[1]), (Row{0, 8}));
    EXPECT_EQ(Values(engine.requirement[1]), (Row{1, 2}));
    EXPECT_EQ(engine.Requirement(1, 2, 1), 2);
}

TEST(InstanceModel, RemoveResourceOfMultiModeInstance)
{
    CRCPSP engine;
    // Activity 1: modes 1 and 2 on three resources {a1, a2, b1, b2, c1, c2}.
    Build(engine, MultiModeInstance{{10, 20, 30}, 2, {{{1, {11, 21, 31}}, {2, {12, 22, 32}}}, {{3, {13, 23, 33}}}}, {}},
          false);
    ASSERT_EQ(Values(engine.modeRequirement[1]), (Row{11, 12, 21, 22, 31, 32}));
    engine.RemoveResource(2);
    EXPECT_EQ(Values(engine.modeRequirement[1]), (Row{11, 12, 31, 32}));
    EXPECT_EQ(Values(engine.modeRequirement[2]), (Row{13, 33}));
    EXPECT_EQ(Values(engine.capacity), (Row{10, 30}));
    EXPECT_EQ(engine.maxRequirement.Count(), 2);
    EXPECT_EQ(engine.renewableCount, 1);
    EXPECT_EQ(Values(engine.requirement[1]), (Row{11, 31}));
    EXPECT_EQ(engine.Requirement(1, 2, 2), 32);
    // A nonrenewable resource leaves the renewable count alone.
    engine.RemoveResource(2);
    EXPECT_EQ(engine.renewableCount, 1);
    EXPECT_EQ(Values(engine.modeRequirement[1]), (Row{11, 12}));
    engine.RemoveResource(2);
    engine.RemoveResource(0);
    EXPECT_EQ(engine.ResourceCount(), 1);
}

TEST(InstanceModel, RemoveResourceOfSingleModeInstance)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{3, 4}, {5, 6, 7}, {{1, 2, 3}, {4, 5, 6}}, {}}, false);
    engine.RemoveResource(1);
    EXPECT_EQ(Values(engine.capacity), (Row{6, 7}));
    EXPECT_EQ(Values(engine.requirement[1]), (Row{2, 3}));
    EXPECT_EQ(Values(engine.requirement[2]), (Row{5, 6}));
    EXPECT_EQ(engine.RenewableCount(), 2);
    EXPECT_EQ(engine.CurrentRequirement(2, 2), 6);
}

}  // namespace
