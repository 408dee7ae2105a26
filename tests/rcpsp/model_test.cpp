// The instance model and its editing operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "rcpsp/CRCPSP.h"
#include "tests/rcpsp/build_instance.h"
#include "tests/rcpsp/load_instance.h"
#include "tests/rcpsp/random_instance.h"

using test_rcpsp::Build;
using test_rcpsp::LoadText;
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

    // The activities up to the new count keep their arcs among them; every
    // other list starts empty, and the dummies stand where an activity has
    // no other predecessor or successor.
    void SetActivityCount(int n)
    {
        const int kept = std::clamp(N(), 0, n);
        successors.resize(static_cast<size_t>(n + 2));
        predecessors.resize(static_cast<size_t>(n + 2));
        for (int i = 0; i <= n + 1; ++i)
            for (Row* row : {&successors[static_cast<size_t>(i)], &predecessors[static_cast<size_t>(i)]}) {
                if (i < 1 || i > kept) row->clear();
                std::erase_if(*row, [kept](int v) { return v < 1 || v > kept; });
            }
        for (int i = 1; i <= n; ++i) {
            if (predecessors[static_cast<size_t>(i)].empty()) {
                predecessors[static_cast<size_t>(i)].push_back(0);
                successors[0].push_back(i);
            }
            if (successors[static_cast<size_t>(i)].empty()) {
                successors[static_cast<size_t>(i)].push_back(n + 1);
                predecessors[static_cast<size_t>(n + 1)].push_back(i);
            }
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
// activity count set anew, lower, the same or higher, on an engine that
// holds arcs.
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
            if (kind < 2) {
                const int count = 1 + static_cast<int>(random() % (live + 3));
                engine.SetActivityCount(count);
                model.SetActivityCount(count);
                done = "count set to " + std::to_string(count);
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

// What an instance shows its readers, as text: the counts, every
// activity's values, modes and lists, the network indicators and, after
// Preprocess, the bounds, windows, work tables and resource indicators (the
// resource strength last: it selects modes). Two engines that hold the
// same instance give the same text.
std::string Readings(CRCPSP& engine)
{
    std::ostringstream out;
    out << std::setprecision(17);
    auto list = [&out](const char* name, const Row& row) {
        out << " " << name;
        for (int v : row) out << " " << v;
        out << ";";
    };
    const int n = engine.ActivityCount(), r = engine.ResourceCount();
    out << "N " << n << ", R " << r << ", renewable " << engine.RenewableCount() << ", multi-mode "
        << engine.multiMode << ", rows " << engine.successors.Count() << " " << engine.predecessors.Count() << "\n";
    list("durations", Values(engine.duration));
    list("capacities", Values(engine.capacity));
    out << "\n";
    for (int i = 0; i <= n + 1; ++i) {
        out << i << ":";
        list("successors", Values(engine.successors[i]));
        list("predecessors", Values(engine.predecessors[i]));
        Row needs;
        for (int k = 1; k <= r; ++k) needs.push_back(engine.CurrentRequirement(i, k));
        list("needs", needs);
        if (engine.multiMode && engine.IsActivity(i)) {
            out << " selected " << engine.selectedMode[i] << ";";
            for (int m = 1; m <= engine.ModeCount(i); ++m) {
                Row mode{engine.ModeDuration(i, m)};
                for (int k = 1; k <= r; ++k) mode.push_back(engine.Requirement(i, k, m));
                list("mode", mode);
            }
        }
        out << "\n";
    }
    engine.OrderStrength();
    engine.NetworkIndicators();
    out << "network";
    for (int k = 0; k < engine.networkIndicators.Count(); ++k) out << " " << engine.networkIndicators[k];
    out << "\n";
    engine.Preprocess();
    out << "CPM " << engine.cpmLength << ", LB " << engine.lowerBound << ", UB " << engine.upperBound << ", max "
        << engine.maxDuration << ", capacity bound " << engine.capacityBound << "\n";
    list("ES", Values(engine.earliestStart));
    list("LS", Values(engine.latestStart));
    list("max requirement", Values(engine.maxRequirement));
    for (int i = 1; i <= n; ++i) list("work", Values(engine.minWork[i]));
    out << "\n";
    for (bool renewable : {true, false})
        out << (renewable ? "renewable" : "nonrenewable") << " RU " << engine.ResourceUse(renewable) << " RC "
            << engine.ResourceConstrainedness(renewable) << " RS " << engine.ResourceStrength(renewable) << "\n";
    return out.str();
}

// The instance of the first `kept` activities of the given one, with their
// arcs among them, followed by empty activities up to n.
SingleModeInstance FirstActivities(SingleModeInstance instance, int kept, int n)
{
    instance.durations.resize(static_cast<size_t>(kept));
    instance.durations.resize(static_cast<size_t>(n), 0);
    instance.requirements.resize(static_cast<size_t>(kept));
    std::erase_if(instance.arcs, [kept](std::pair<int, int> arc) { return arc.second > kept; });
    return instance;
}

MultiModeInstance FirstActivities(MultiModeInstance instance, int kept, int n)
{
    instance.activities.resize(static_cast<size_t>(kept));
    instance.activities.resize(static_cast<size_t>(n));
    std::erase_if(instance.arcs, [kept](std::pair<int, int> arc) { return arc.second > kept; });
    return instance;
}

// The instance of the first r resources of the given one.
MultiModeInstance FirstResources(MultiModeInstance instance, int r)
{
    instance.capacities.resize(static_cast<size_t>(r));
    instance.renewable = std::min(instance.renewable, r);
    for (auto& modes : instance.activities)
        for (Mode& mode : modes)
            if (static_cast<int>(mode.requirements.size()) > r) mode.requirements.resize(static_cast<size_t>(r));
    return instance;
}

// Five activities on two resources whose arcs cross every cut below five.
const SingleModeInstance kFive{{3, 4, 2, 5, 1},
                               {4, 3},
                               {{2, 1}, {1, 3}, {0, 2}, {3, 0}, {1, 1}},
                               {{1, 2}, {1, 4}, {2, 3}, {2, 5}, {3, 5}, {4, 5}}};
// kFive in the Patterson format.
const char* const kFiveText = "7 2\n4 3\n0 0 0 1 2\n3 2 1 2 3 5\n4 1 3 2 4 6\n2 0 2 1 6\n5 3 0 1 6\n"
                              "1 1 1 1 7\n0 0 0 0\n";
// Four multi-mode activities on two renewable and two nonrenewable
// resources.
const MultiModeInstance kModes{{4, 5, 10, 12},
                               2,
                               {{{3, {2, 1, 4, 0}}, {2, {3, 2, 0, 5}}},
                                {{4, {1, 3, 2, 2}}},
                                {{2, {4, 0, 3, 1}}, {5, {1, 1, 1, 1}}, {1, {2, 5, 6, 0}}},
                                {{1, {0, 2, 1, 1}}}},
                               {{1, 2}, {1, 3}, {2, 4}, {3, 4}}};

using EngineSteps = std::function<void(CRCPSP&)>;

EngineSteps Built(const SingleModeInstance& instance)
{
    return [instance](CRCPSP& e) { Build(e, instance); };
}

EngineSteps Built(const MultiModeInstance& instance)
{
    return [instance](CRCPSP& e) { Build(e, instance); };
}

EngineSteps Loaded(const char* patterson, int format)
{
    return [patterson, format](CRCPSP& e) { ASSERT_TRUE(LoadText(e, patterson, format)); };
}

// An edit of the activity or resource count on an engine that holds an
// instance leaves the engine as a fresh copy of the instance so cut (and
// grown by empty activities or resources) would be: nothing of what was cut
// comes back, the sink's values and lists are its own, and every arc stands
// in both lists. Each engine is read whole, its indicators and its
// preprocessing included.
TEST(InstanceModel, ACountSetOnAnInstanceLeavesAFreshCopyOfWhatStays)
{
    struct CountCase {
        const char* name;
        EngineSteps build;
        EngineSteps edit;
        EngineSteps fresh;
    };
    const CountCase cases[] = {
        {"activities cut", Built(kFive), [](CRCPSP& e) { e.SetActivityCount(2); }, Built(FirstActivities(kFive, 2, 2))},
        {"activities cut to the arcs of the sink", Built(kFive), [](CRCPSP& e) { e.SetActivityCount(4); },
         Built(FirstActivities(kFive, 4, 4))},
        {"activities cut, then grown", Loaded(kFiveText, 1),
         [](CRCPSP& e) {
             e.SetActivityCount(2);
             e.SetActivityCount(4);
         },
         Loaded("6 2\n4 3\n0 0 0 1 2\n3 2 1 1 3\n4 1 3 0\n0 0 0 0\n0 0 0 0\n0 0 0 0\n", 1)},
        {"activities set to their own count", Built(kFive), [](CRCPSP& e) { e.SetActivityCount(5); }, Built(kFive)},
        {"activities grown", Built(kFive), [](CRCPSP& e) { e.SetActivityCount(7); },
         Built(FirstActivities(kFive, 5, 7))},
        {"multi-mode activities cut, then grown", Built(kModes),
         [](CRCPSP& e) {
             e.SetActivityCount(2);
             e.SetActivityCount(3);
         },
         Built(FirstActivities(kModes, 2, 3))},
        // The calls of a resource set of one resource on a multi-mode
        // instance: the renewable count goes with the resources cut.
        {"resources cut below the renewable ones", Built(kModes),
         [](CRCPSP& e) {
             e.SetResourceCount(1);
             e.SetCapacity(1, 9);
         },
         [](CRCPSP& e) {
             MultiModeInstance first = FirstResources(kModes, 1);
             first.capacities = {9};
             Build(e, first);
         }},
        {"resources cut among the nonrenewable ones", Built(kModes), [](CRCPSP& e) { e.SetResourceCount(3); },
         Built(FirstResources(kModes, 3))},
        {"multi-mode resources cut, then grown", Built(kModes),
         [](CRCPSP& e) {
             e.SetResourceCount(1);
             e.SetResourceCount(2);
         },
         [](CRCPSP& e) {
             MultiModeInstance first = FirstResources(kModes, 1);
             first.capacities.push_back(0);
             Build(e, first);
         }},
        {"single-mode resources cut, then grown", Built(kFive),
         [](CRCPSP& e) {
             e.SetResourceCount(1);
             e.SetResourceCount(2);
         },
         [](CRCPSP& e) {
             SingleModeInstance first = kFive;
             first.capacities[1] = 0;
             for (Row& needs : first.requirements) needs[1] = 0;
             Build(e, first);
         }},
        // The engine's calls alone: modes set up while resources are cut.
        {"made multi-mode, then resources dropped",
         [](CRCPSP& e) {
             e.SetActivityCount(1);
             e.SetResourceCount(2);
         },
         [](CRCPSP& e) {
             e.SetMultiMode(1);
             e.SetResourceCount(0);
             e.SetModeCount(1, 1);
         },
         [](CRCPSP& e) {
             e.SetActivityCount(1);
             e.SetResourceCount(0);
             e.SetMultiMode(1);
             e.SetModeCount(1, 1);
         }},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRCPSP edited, fresh;
        c.build(edited);
        c.edit(edited);
        c.fresh(fresh);
        EXPECT_EQ(Readings(edited), Readings(fresh));
    }
}

// A nested Patterson read, as the SAT-based format makes, on an engine that
// holds an earlier instance: what it gives is the file's instance with the
// arcs of the earlier one among the activities that stay, before the file's
// own.
TEST(InstanceModel, NestedReadAfterAnEarlierInstance)
{
    struct NestedCase {
        const char* name;
        const char* nested;
        SingleModeInstance fresh;
    };
    const NestedCase cases[] = {
        {"fewer activities", "5 1\n6\n0 0 1 2\n2 3 1 4\n1 2 0\n4 1 1 5\n0 0 0\n",
         {{2, 1, 4}, {6}, {{3}, {2}, {1}}, {{1, 2}, {2, 3}, {1, 3}}}},
        {"more activities", "8 0\n0 1 2\n1 1 8\n2 1 8\n3 1 7\n4 1 8\n5 1 8\n6 1 8\n0 0\n",
         {{1, 2, 3, 4, 5, 6}, {}, {}, {{1, 2}, {1, 4}, {2, 3}, {2, 5}, {3, 5}, {4, 5}, {3, 6}}}},
    };
    for (const NestedCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRCPSP nested, fresh;
        ASSERT_TRUE(LoadText(nested, kFiveText, 1));
        ASSERT_EQ(nested.ActivityCount(), 5);
        ASSERT_TRUE(LoadText(nested, c.nested, -1));
        Build(fresh, c.fresh);
        EXPECT_EQ(Readings(nested), Readings(fresh));
    }
}

}  // namespace
