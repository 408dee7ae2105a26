// The engine's timed bound tests, on a clock the tests drive.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/Host.h"
#include "rcpsp/CRCPSP.h"
#include "tests/rcpsp/build_instance.h"
#include "tests/rcpsp/random_instance.h"

namespace {

using test_rcpsp::BruteForce;
using test_rcpsp::Build;
using test_rcpsp::RandomInstance;
using test_rcpsp::RandomShape;
using test_rcpsp::SingleModeInstance;

enum { kTestType = 2, kSimulations = 3, kA = 4, kB = 5, kC = 6, kD = 7, kE = 8 };

// A clock that moves by a fixed step at every reading, or follows a script
// of readings (the last one repeats).
int32_t g_now = 0;
int32_t g_step = 1;
std::vector<int32_t> g_script;
size_t g_next = 0;

int32_t SteppingClock() { return g_now += g_step; }

int32_t ScriptedClock()
{
    const int32_t value = g_script[std::min(g_next, g_script.size() - 1)];
    ++g_next;
    return value;
}

class ClockGuard {
public:
    explicit ClockGuard(int32_t step)
    {
        g_now = 0;
        g_step = step;
        TEngine::clock = SteppingClock;
    }
    explicit ClockGuard(std::vector<int32_t> script)
    {
        g_script = std::move(script);
        g_next = 0;
        TEngine::clock = ScriptedClock;
    }
    ~ClockGuard() { TEngine::clock = saved; }

private:
    int32_t (*saved)() = TEngine::clock;
};

// Runs the body in a fresh temporary folder as the current folder.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        char pattern[] = "/tmp/quandrel-timed-XXXXXX";
        path = mkdtemp(pattern);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(path);
    }
    ~TemporaryFolder()
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }
    std::filesystem::path path;

private:
    std::filesystem::path previous;
};

// One timed run of bound a at level b on the empty schedule.
int OneRun(CRCPSP& engine, int a, int b)
{
    ClockGuard clock(5000);
    engine.SetParameter(kTestType, 0);
    engine.SetParameter(kSimulations, 1);
    engine.SetParameter(kA, a);
    engine.SetParameter(kB, b);
    engine.SetParameter(kC, 0);
    engine.RunTest();
    return engine.lowerBound;
}

TEST(TimedTest, RunsUntilTheMinimumTimeAndSetsTheRate)
{
    struct Case {
        int32_t simulations;
        int32_t rate;  // one reading per run, 1 ms each
    };
    // 1 run wanted: 99 runs fill 100 ms (the first reading starts the
    // clock, the second ends it at 1 ms). 500 runs take 501 ms.
    const Case cases[] = {{1, 99 * 1000 / 100}, {500, 500 * 1000 / 501}};
    for (const Case& c : cases) {
        CRCPSP engine;
        Build(engine, SingleModeInstance{{2, 3}, {1}, {{1}, {1}}, {}});
        ClockGuard clock(1);
        engine.SetParameter(kTestType, 0);
        engine.SetParameter(kSimulations, c.simulations);
        engine.SetParameter(kA, 1);
        engine.SetVerbose(1);
        testing::internal::CaptureStdout();
        engine.RunTest();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n " + std::to_string(c.rate) + " executions / second");
        EXPECT_EQ(engine.executionsPerSecond, c.rate);
        EXPECT_EQ(engine.lowerBound, 3);  // the sink's earliest start
        EXPECT_EQ(engine.boundEnabled.count, 0);
    }
}

TEST(TimedTest, OneLongRunLeavesTheRate)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{2, 3}, {1}, {{1}, {1}}, {}});
    engine.executionsPerSecond = -7;
    // Readings: test start, timed start, timed stop, after the one run (20 s).
    ClockGuard clock(std::vector<int32_t>{0, 0, 0, 20000});
    engine.SetParameter(kTestType, 0);
    engine.SetParameter(kA, 2);
    engine.SetVerbose(1);
    testing::internal::CaptureStdout();
    engine.RunTest();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(engine.executionsPerSecond, -7);
    EXPECT_EQ(engine.lowerBound, 5);  // capacity bound: 5 units on capacity 1
}

TEST(TimedTest, OtherTestTypesDoNothing)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{2, 3}, {1}, {{1}, {1}}, {}});
    const int before = engine.lowerBound;
    engine.SetParameter(kTestType, 2);
    engine.SetParameter(kA, 2);
    testing::internal::CaptureStdout();
    engine.RunTest();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(engine.lowerBound, before);
}

TEST(TimedTest, CreditsOfTheChainAreRestored)
{
    const int initial = g_initialCredit, cap = g_creditCap;
    CRCPSP engine;
    Build(engine, SingleModeInstance{{2, 3}, {1}, {{1}, {1}}, {}});
    engine.SetParameter(kD, 7);
    engine.SetParameter(kE, 50);
    OneRun(engine, 8, 9);
    EXPECT_EQ(g_initialCredit, initial);
    EXPECT_EQ(g_creditCap, cap);
}

// Every bound of the timed test, run once on the empty schedule of a small
// instance, is at most the optimum; the chain at level 0 is the critical
// path and the capacity bound its own value.
TEST(TimedTest, EveryBoundAtTheRootIsAtMostTheOptimum)
{
    std::mt19937 random(17);
    RandomShape shape;
    shape.maxActivities = 6;
    for (int round = 0; round < 40; ++round) {
        const SingleModeInstance instance = RandomInstance(random, shape);
        const int optimum = BruteForce(instance).Optimum();
        for (int a = 1; a <= 14; ++a) {
            for (int b : {0, 9}) {
                CRCPSP engine;
                Build(engine, instance);
                const int bound = OneRun(engine, a, b);
                EXPECT_LE(bound, optimum) << "round " << round << " A " << a << " B " << b;
                if (a == 8 && b == 0) {
                    EXPECT_EQ(bound, engine.cpmLength);
                }
                if (a == 2) {
                    EXPECT_EQ(bound, engine.capacityBound);
                }
            }
        }
    }
}

TEST(TimedTest, SubProjectLoopRaisesTheSinkToTheOptimum)
{
    SingleModeInstance instance;
    instance.durations = {1, 2, 2, 1};
    instance.capacities = {1};
    instance.requirements = {{0}, {1}, {1}, {0}};
    instance.arcs = {{1, 2}, {1, 3}, {2, 4}, {3, 4}};
    CRCPSP engine;
    Build(engine, instance);
    EXPECT_EQ(OneRun(engine, 10, 0), 6);
    EXPECT_EQ(engine.earliestStart[5], 6);
}

const char* const kPublicFiles[] = {"j309_1.sm", "j6029_8.sm", "j9025_9.sm", "j12013_10.sm"};
const char* const kAllFiles[] = {"Mirdex99.sm", "j309_1.sm", "j6029_8.sm", "j9025_9.sm", "j12013_10.sm"};

std::string Header(const char* name) { return std::string("\n-------------------------------------\n") + name + ":"; }

TEST(AllBoundsTest, WithoutTheFilesOnlyTheHeaders)
{
    TemporaryFolder folder;
    CRCPSP engine;
    engine.SetParameter(kTestType, 4);
    testing::internal::CaptureStdout();
    engine.RunTest();
    std::string expected;
    for (const char* name : kAllFiles) expected += Header(name);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

// The folder of the set a benchmark file belongs to: "j120" for j12013_10.sm.
std::string SetFolder(const std::string& name)
{
    const std::string set = name.compare(0, 4, "j120") == 0 ? "j120" : name.substr(0, 3);
    return std::string(QUANDREL_SHARED_DATA) + "/psplib/" + set + ".sm/";
}

TEST(AllBoundsTest, BlocksOfEveryDepthForEveryFile)
{
    TemporaryFolder folder;
    for (const char* name : kPublicFiles) {
        const std::filesystem::path source = SetFolder(name) + name;
        if (!std::filesystem::exists(source)) GTEST_SKIP() << "benchmark file missing: " << source;
        std::filesystem::copy_file(source, folder.path / name);
    }
    CRCPSP engine;
    engine.SetParameter(kTestType, 4);
    std::string out;
    {
        ClockGuard clock(5000);  // one run per configuration
        testing::internal::CaptureStdout();
        engine.RunTest();
        out = testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(engine.GetParameter(kTestType), 0);
    EXPECT_EQ(engine.GetParameter(kA), 9);
    EXPECT_EQ(engine.GetParameter(kSimulations), 1000000);

    // The blocks, file by file, with the root's chain at level 0 equal to
    // the critical path of the instance.
    size_t at = out.find(Header("Mirdex99.sm"));
    ASSERT_EQ(at, 0u);
    at += Header("Mirdex99.sm").size();
    const std::string rows[] = {" LB8M0: ", " LB8M1: ", " LB8M2: ", " LB8M3: ", " LB8M4: ", " LB8M5: ",
                                " LB8M6: ", " LB8M8: ", " LB8M9: ", " LB14M9: ", " LB9M0: "};
    for (const char* name : kPublicFiles) {
        ASSERT_EQ(out.compare(at, Header(name).size(), Header(name)), 0) << name;
        at += Header(name).size();
        CRCPSP reference;
        FILE* file = HostOpen((SetFolder(name) + name).c_str(), "r");
        ASSERT_TRUE(file);
        reference.LoadInstance(file);
        fclose(file);
        const int quarter = reference.ActivityCount() / 4;
        for (int depth = 0; depth < 4; ++depth) {
            const std::string scheduled = "\n\nScheduled activities: ";
            ASSERT_EQ(out.compare(at, scheduled.size(), scheduled), 0) << name << " depth " << depth;
            at += scheduled.size();
            const int count = std::atoi(out.c_str() + at);
            // The source, then one quarter of the activities per depth (the
            // source placed again at depth 1); placements may fail.
            EXPECT_GE(count, 1);
            EXPECT_LE(count, 1 + depth * quarter);
            at = out.find('\n', at) + 1;
            for (const std::string& row : rows) {
                ASSERT_EQ(out.compare(at, row.size(), row), 0) << name << " depth " << depth << " row " << row;
                at += row.size();
                const int value = std::atoi(out.c_str() + at);
                if (depth == 0 && row == " LB8M0: ") {
                    EXPECT_EQ(value, reference.cpmLength) << name;
                }
                EXPECT_GE(value, reference.cpmLength) << name << " depth " << depth << row;
                at = out.find('.', at) + 1;
            }
        }
    }
    EXPECT_EQ(at, out.size());
}

} // namespace
