// Sub-projects, the full lower bound and the sub-project bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Host.h"
#include "rcpsp/CRCPSP.h"
#include "tests/rcpsp/build_instance.h"
#include "tests/rcpsp/random_instance.h"

namespace {

using test_rcpsp::BruteForce;
using test_rcpsp::Build;
using test_rcpsp::MultiModeInstance;
using test_rcpsp::RandomInstance;
using test_rcpsp::RandomShape;
using test_rcpsp::SingleModeInstance;
using test_rcpsp::Values;

TVector<int> List(std::initializer_list<int> values)
{
    TVector<int> v;
    for (int x : values) v.Add(x);
    return v;
}

std::vector<int> Successors(CRCPSP& engine, int i) { return Values(engine.successors[i]); }

TEST(SubProject, ListedActivitiesBecomeANewInstance)
{
    SingleModeInstance instance;
    instance.durations = {1, 2, 3, 4, 5, 6};
    instance.capacities = {7, 9};
    instance.requirements = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}};
    instance.arcs = {{3, 5}, {1, 3}, {5, 6}};
    CRCPSP engine;
    Build(engine, instance);

    TVector<int> list = List({0, 3, 5, 7});
    std::unique_ptr<CRCPSP> sub(engine.CreateSubProject(&list));
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->ActivityCount(), 2);
    EXPECT_EQ(sub->Duration(1), 3);
    EXPECT_EQ(sub->Duration(2), 5);
    EXPECT_EQ(sub->Capacity(1), 7);
    EXPECT_EQ(sub->Capacity(2), 9);
    EXPECT_EQ(sub->CurrentRequirement(1, 2), 2);
    EXPECT_EQ(sub->CurrentRequirement(2, 1), 5);
    // Only the arc between two listed activities survives.
    EXPECT_EQ(Successors(*sub, 0), (std::vector<int>{1}));
    EXPECT_EQ(Successors(*sub, 1), (std::vector<int>{2}));
    EXPECT_EQ(Successors(*sub, 2), (std::vector<int>{3}));
    // Preprocessed: critical path 3 + 5.
    EXPECT_EQ(sub->cpmLength, 8);
    EXPECT_EQ(sub->upperBound, 8);
}

TEST(SubProject, WithoutAListTheWholeInstanceIsCopied)
{
    std::mt19937 random(11);
    for (int round = 0; round < 30; ++round) {
        const SingleModeInstance instance = RandomInstance(random);
        CRCPSP engine;
        Build(engine, instance);
        std::unique_ptr<CRCPSP> copy(engine.CreateSubProject(nullptr));
        ASSERT_TRUE(copy);
        const int n = engine.ActivityCount();
        ASSERT_EQ(copy->ActivityCount(), n);
        for (int i = 0; i <= n + 1; ++i) {
            EXPECT_EQ(copy->Duration(i), engine.Duration(i));
            EXPECT_EQ(Successors(*copy, i), Successors(engine, i)) << i;
            for (int k = 1; k <= engine.ResourceCount(); ++k)
                EXPECT_EQ(copy->CurrentRequirement(i, k), engine.CurrentRequirement(i, k));
        }
        EXPECT_EQ(copy->lowerBound, engine.lowerBound);
        EXPECT_EQ(copy->upperBound, engine.upperBound);
    }
}

TEST(FullLowerBound, BetweenTheSimpleBoundsAndTheOptimum)
{
    std::mt19937 random(5);
    RandomShape shape;
    shape.maxActivities = 7;
    for (int round = 0; round < 150; ++round) {
        const SingleModeInstance instance = RandomInstance(random, shape);
        CRCPSP engine;
        Build(engine, instance);
        const int simple = std::max(engine.cpmLength, engine.capacityBound);
        const int optimum = BruteForce(instance).Optimum();
        const int bound = engine.FullLowerBound();
        EXPECT_GE(bound, simple) << round;
        EXPECT_LE(bound, optimum) << round;
    }
}

// 1 -> {2, 3} -> 4 with 2 and 3 unable to overlap: the sub-project between
// 1 and 4 needs 4 periods where the path needs 2.
SingleModeInstance TwoInARow()
{
    SingleModeInstance instance;
    instance.durations = {1, 2, 2, 1};
    instance.capacities = {1};
    instance.requirements = {{0}, {1}, {1}, {0}};
    instance.arcs = {{1, 2}, {1, 3}, {2, 4}, {3, 4}};
    return instance;
}

TEST(SubProjectBound, LagOfASubProjectRefutesTheTrialBound)
{
    CRCPSP engine;
    Build(engine, TwoInARow());
    ASSERT_EQ(BruteForce(TwoInARow()).Optimum(), 6);
    ASSERT_EQ(engine.lowerBound, 4);
    TVector<int> es(engine.earliestStart), ls(engine.latestStart);
    EXPECT_TRUE(engine.SubProjectBound(4, es, ls));
    // The propagated lag reaches the sink: the bound is its new start.
    EXPECT_EQ(es[5], 6);
    EXPECT_EQ(engine.lowerBound, 6);
    EXPECT_EQ(engine.transitiveSuccessors.Count(), 6);
}

TEST(SubProjectBound, NothingWhereNoActivityBranches)
{
    SingleModeInstance chain;
    chain.durations = {2, 3, 1};
    chain.capacities = {2};
    chain.requirements = {{1}, {2}, {1}};
    chain.arcs = {{1, 2}, {2, 3}};
    CRCPSP engine;
    Build(engine, chain);
    const int before = engine.lowerBound;
    TVector<int> es(engine.earliestStart), ls(engine.latestStart);
    EXPECT_FALSE(engine.SubProjectBound(engine.earliestStart[4], es, ls));
    EXPECT_EQ(engine.lowerBound, before);
}

TEST(SubProjectBound, TrialWindowsAlreadyEmptyRaiseNothing)
{
    CRCPSP engine;
    Build(engine, TwoInARow());
    // The sink past its latest start: the trial windows are no project.
    engine.earliestStart[5] = engine.latestStart[5] + 1;
    TVector<int> es(engine.earliestStart), ls(engine.latestStart);
    const int before = engine.lowerBound;
    EXPECT_FALSE(engine.SubProjectBound(es[5], es, ls));
    EXPECT_EQ(engine.lowerBound, before);
}

// Every activity needs the one unit of the resource, so the optimum is the
// sum of the durations, 12, one more than the critical path. With the upper
// bound at the optimum the engine's latest starts are those of a strictly
// better schedule, ending at 11. The loop of the timed test raises the sink
// from 11 to 12; past the windows' horizon the sink has negative slack and
// nothing the sub-project lags add can refute a bound any more.
TEST(SubProjectBound, TheLoopStopsWhereTheSinkHasNoSlackLeft)
{
    SingleModeInstance instance;
    instance.durations = {2, 2, 3, 1, 1, 3};
    instance.capacities = {1};
    instance.requirements = {{1}, {1}, {1}, {1}, {1}, {1}};
    instance.arcs = {{1, 2}, {2, 3}, {2, 5}, {2, 6}, {3, 5}, {3, 6}, {4, 6}, {5, 6}};
    ASSERT_EQ(BruteForce(instance).Optimum(), 12);
    CRCPSP engine;
    Build(engine, instance);
    ASSERT_EQ(engine.cpmLength, 11);
    engine.SetUpperBound(12);
    const int sink = 7;
    ASSERT_EQ(engine.latestStart[sink], 11);

    // As the timed test runs it, with a step limit of its own.
    TVector<int> es(engine.earliestStart), ls(engine.latestStart);
    int lb = es[sink];
    for (int step = 0; step < 10 && engine.SubProjectBound(lb, es, ls); ++step) {
        ++engine.earliestStart[sink];
        es = engine.earliestStart;
        ls = engine.latestStart;
        lb = es[sink];
    }
    EXPECT_EQ(lb, 12);
    EXPECT_LE(engine.lowerBound, 12);
}

// Three parallel activities between two others, each in mode 1 (d1, r10) or
// mode 2 (d2, r1) on a capacity of 10: all in mode 2 end after 2 periods,
// while the selected shortest modes need 3 one after the other.
TEST(SubProjectBound, NoLagFromSelectedModes)
{
    MultiModeInstance instance;
    instance.capacities = {10};
    instance.renewable = 1;
    const std::vector<test_rcpsp::Mode> choice = {{1, {10}}, {2, {1}}};
    instance.activities = {{{0, {0}}}, choice, choice, choice, {{0, {0}}}};
    instance.arcs = {{1, 2}, {1, 3}, {1, 4}, {2, 5}, {3, 5}, {4, 5}};
    CRCPSP engine;
    Build(engine, instance);
    TVector<int> es(engine.earliestStart), ls(engine.latestStart);
    const int before = engine.lowerBound;
    EXPECT_FALSE(engine.SubProjectBound(2, es, ls));
    EXPECT_EQ(engine.lowerBound, before);
}

// The known optima of the j30 set ("problem,optimum", a range "a..b" or
// "..b" for open instances): the upper value caps every lower bound.
std::map<std::string, int> UpperValues(const std::string& path)
{
    std::map<std::string, int> values;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const size_t comma = line.find(',');
        if (comma == std::string::npos) continue;
        std::string value = line.substr(comma + 1);
        const size_t dots = value.find("..");
        if (dots != std::string::npos) value = value.substr(dots + 2);
        values[line.substr(0, comma)] = std::stoi(value);
    }
    return values;
}

TEST(FullLowerBound, NeverAboveTheKnownOptimaOfJ30)
{
    const std::string folder = std::string(QUANDREL_SHARED_DATA) + "/psplib/j30.sm/";
    const std::map<std::string, int> optima = UpperValues(folder + "known-optima.csv");
    if (optima.empty()) GTEST_SKIP() << "no j30 set with known optima under " << folder;
    int checked = 0;
    for (const auto& [name, optimum] : optima) {
        FILE* file = HostOpen((folder + name).c_str(), "r");
        if (!file) continue;
        CRCPSP engine;
        engine.LoadInstance(file);
        fclose(file);
        ASSERT_GT(engine.ActivityCount(), 0) << name;
        EXPECT_LE(engine.FullLowerBound(), optimum) << name;
        ++checked;
    }
    EXPECT_EQ(checked, static_cast<int>(optima.size()));
}

} // namespace
