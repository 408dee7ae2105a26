// The partial schedule: its profile, placements and removals, and the
// checked placement of submitted start times.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/Host.h"
#include "rcpsp/CRCPSP.h"
#include "rcpsp/CSchedule.h"
#include "tests/engine/FailingAllocations.h"
#include "tests/rcpsp/build_instance.h"
#include "tests/rcpsp/random_instance.h"
#include "tests/rcpsp/schedule_helpers.h"

namespace {

using test_alloc::FailingAllocations;

using test_rcpsp::Build;
using test_rcpsp::SingleModeInstance;

// One random instance of the round built into both engines: up to large
// activities every fourth round and up to small otherwise, denser arcs in
// the odd rounds.
void BuildTwins(std::mt19937& random, int round, int large, int small, CRCPSP& first, CRCPSP& second)
{
    test_rcpsp::RandomShape shape;
    shape.maxActivities = round % 4 == 0 ? large : small;
    shape.arcChance = round % 2 ? 0.3 : 0.1;
    const SingleModeInstance instance = test_rcpsp::RandomInstance(random, shape);
    Build(first, instance);
    Build(second, instance);
}

// The upper bound of the round: one the schedule meets, one it misses by
// one, or the engine's own, which it beats.
int RoundUpperBound(int round, int makespan, int engineBound)
{
    return round % 3 == 0 ? makespan : round % 3 == 1 ? makespan + 1 : engineBound;
}

// Two resources of capacity 4. Activities (number = index + 1 in messages):
// 1 d3 {3,3}; 2 d3 {2,2}; 3 d1 {0,0}; 4 d2 {1,1} after 1 and 2 (list order
// 1, 2); 5 d0 {4,4}; 6 d1 {3,3}; 7 d1 {3,0}. The upper bound is the sum of
// durations, 11.
SingleModeInstance Checks()
{
    SingleModeInstance instance;
    instance.capacities = {4, 4};
    instance.durations = {3, 3, 1, 2, 0, 1, 1};
    instance.requirements = {{3, 3}, {2, 2}, {0, 0}, {1, 1}, {4, 4}, {3, 3}, {3, 0}};
    instance.arcs = {{1, 4}, {2, 4}};
    return instance;
}

struct Placement {
    int activity, time;
};

// The answer of one checked placement and what it printed.
struct Answer {
    int result;
    std::string printed;
};

template <class Place>
Answer Checked(Place place)
{
    testing::internal::CaptureStdout();
    const int result = place();
    return {result, testing::internal::GetCapturedStdout()};
}

struct CheckCase {
    const char* name;
    std::vector<Placement> before;  // accepted placements made first
    int upperBound;                 // 0: as preprocessing left it
    Placement check;
    int result;
    std::string printed;
};

TEST(Schedule, CheckAndScheduleCases)
{
    const CheckCase cases[] = {
        {"a start before the earliest start", {{0, 0}}, 0, {4, 2}, -1, "\nTime window error."},
        {"a start after the latest start", {{0, 0}}, 0, {1, 9}, -1, "\nTime window error."},
        {"the last predecessor not placed: silent", {{0, 0}, {1, 1}}, 0, {4, 3}, -1, ""},
        {"the first predecessor not placed, the last violated", {{0, 0}, {2, 1}}, 0, {4, 3}, -1,
         "\nPrecedence violation (3 to 5)."},
        {"both predecessors placed, the first violated", {{0, 0}, {2, 0}, {1, 3}}, 0, {4, 5}, -1,
         "\nPrecedence violation (2 to 5)."},
        {"the latest short instant decides", {{0, 0}, {6, 0}, {7, 2}}, 0, {2, 0}, -3,
         "\nResource violation (number 1, at instant 2, needed 2 available 1 for schedule activity 3)"},
        {"the highest short resource decides", {{0, 0}, {6, 0}}, 0, {2, 0}, -1,
         "\nResource violation (number 2, at instant 0, needed 2 available 1 for schedule activity 3)"},
        {"no capacity at or after the upper bound", {{0, 0}}, 5, {1, 3}, -3,
         "\nResource violation (number 2, at instant 5, needed 3 available 0 for schedule activity 2)"},
        {"duration 0 never lacks capacity", {{0, 0}, {6, 0}}, 0, {5, 0}, 0, ""},
        {"a fitting start is placed", {{0, 0}, {1, 0}, {2, 3}}, 0, {4, 6}, 6, ""},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRCPSP engine;
        Build(engine, Checks());
        if (c.upperBound > 0) engine.upperBound = c.upperBound;
        CSchedule schedule(&engine);
        for (const Placement& p : c.before) ASSERT_EQ(schedule.CheckAndSchedule(p.activity, p.time), p.time);
        const int count = schedule.scheduledCount;
        testing::internal::CaptureStdout();
        const int result = schedule.CheckAndSchedule(c.check.activity, c.check.time);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(result, c.result);
        const bool accepted = result >= 0;
        EXPECT_EQ(schedule.StartTime(c.check.activity), accepted ? c.check.time : -1);
        EXPECT_EQ(schedule.scheduledCount, count + (accepted ? 1 : 0));
    }
}

TEST(Schedule, ResetCloneAndRemoval)
{
    CRCPSP engine;
    Build(engine, Checks());
    CSchedule schedule(&engine);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(schedule.StartTime(i), -1);
    EXPECT_EQ(schedule.StartTime(9), -1);
    EXPECT_EQ(schedule.StartTime(-1), -1);
    EXPECT_EQ(schedule.bound, engine.lowerBound);

    ASSERT_EQ(schedule.CheckAndSchedule(0, 0), 0);
    // Placing the source loads the engine's windows.
    EXPECT_EQ(test_rcpsp::Values(schedule.latestStart).size(), 9u);
    ASSERT_EQ(schedule.CheckAndSchedule(1, 0), 0);
    ASSERT_EQ(schedule.CheckAndSchedule(2, 3), 3);
    EXPECT_EQ(schedule.Free(1, 0), 1);
    EXPECT_EQ(schedule.Free(1, 3), 2);

    CSchedule* copy = schedule.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->StartTime(2), 3);
    EXPECT_EQ(copy->Free(1, 0), 1);
    EXPECT_EQ(copy->scheduledCount, schedule.scheduledCount);
    EXPECT_EQ(copy->bound, schedule.bound);
    EXPECT_EQ(test_rcpsp::Values(copy->earliestStart), test_rcpsp::Values(schedule.earliestStart));

    // Removal gives the resources back, leaves the windows, and touches
    // the copy not at all.
    const std::vector<int> windows = test_rcpsp::Values(schedule.earliestStart);
    schedule.Unschedule(1, 0, false);
    EXPECT_EQ(schedule.StartTime(1), -1);
    EXPECT_EQ(schedule.Free(1, 0), 4);
    EXPECT_EQ(test_rcpsp::Values(schedule.earliestStart), windows);
    EXPECT_EQ(copy->Free(1, 0), 1);
    EXPECT_EQ(copy->StartTime(1), 0);
    delete copy;

    // Removing what is not placed changes nothing.
    const int count = schedule.scheduledCount;
    schedule.Unschedule(1, -1, false);
    schedule.Unschedule(6, 0, false);
    EXPECT_EQ(schedule.scheduledCount, count);
    EXPECT_EQ(schedule.Free(1, 0), 4);
    EXPECT_EQ(schedule.Free(1, 10), 4);
    EXPECT_EQ(schedule.Free(1, 11), 0);

    testing::internal::CaptureStdout();
    schedule.Unschedule(9, 0, true);
    schedule.Schedule(-2, 0, true, -1, -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nERROR: should be used CScheduleMU\nERROR: use CScheduleMU class instead.");
    EXPECT_EQ(schedule.scheduledCount, count);
}

TEST(Schedule, PlacementsOutsideTheProfileAndEmptyWindows)
{
    CRCPSP engine;
    Build(engine, Checks());
    // The source at a time above 0 before any window is loaded: the
    // windows come from the engine (the project then ends at 3 + 5 at the
    // earliest); past the source's latest start 6 its window empties.
    CSchedule late(&engine);
    late.Schedule(0, 3, true, -1, -1);
    EXPECT_EQ(late.StartTime(0), 3);
    EXPECT_EQ(late.bound, 8);
    CSchedule later(&engine);
    later.Schedule(0, 7, true, -1, -1);
    EXPECT_EQ(later.StartTime(0), 7);
    EXPECT_EQ(later.bound, engine.upperBound);

    // An earliest start asked for before any placement takes the engine's
    // windows too.
    CSchedule fresh(&engine);
    EXPECT_EQ(fresh.ScheduleEarliest(4), 3);

    // Without update, starts far past the profile book nothing and read no
    // memory outside it.
    CSchedule far(&engine);
    far.Schedule(1, 1000000, false, -1, -1);
    EXPECT_EQ(far.StartTime(1), 1000000);
    far.Unschedule(1, 1000000, false);
    EXPECT_EQ(far.StartTime(1), -1);
    for (int u = 0; u < 11; ++u) EXPECT_EQ(far.Free(1, u), 4);
}

// A profile holds the memory of the live one and no more: after a reset to
// another horizon or fewer resources the rows of the old shape are gone, and
// a profile that cannot be held, too long or failing part-way through its
// rows, holds nothing.
TEST(Schedule, ProfileHoldsTheMemoryOfTheLiveProfileOnly)
{
    struct ShapeCase {
        const char* name;
        int horizon;         // the engine's sum of durations and upper bound
        int resources;
        bool lastRowFails;   // the cells of the last row cannot be had
        int64_t held;        // profile cells held after the reset
    };
    const ShapeCase cases[] = {
        {"the same shape", 11, 2, false, 22},
        {"a shorter horizon", 5, 2, false, 10},
        {"a longer horizon", 40, 2, false, 80},
        {"fewer resources", 11, 1, false, 11},
        {"a horizon too long to hold", INT32_MAX, 2, false, 0},
        {"a row failing part-way", 40, 2, true, 0},
    };
    // The allocations of the reset of the case; the last takes the cells of
    // the last row.
    const auto resetAllocations = [](const ShapeCase& c) {
        CRCPSP engine;
        Build(engine, Checks());
        CSchedule schedule(&engine);
        engine.durationSum = engine.upperBound = c.horizon;
        engine.SetResourceCount(c.resources);
        FailingAllocations counting(LONG_MAX, false);
        schedule.Reset();
        return counting.Counted();
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const long lastAllocation = c.lastRowFails ? resetAllocations(c) : LONG_MAX;
        CRCPSP engine;
        Build(engine, Checks());
        CSchedule schedule(&engine);
        ASSERT_EQ(schedule.profile.HeldElements(), 22);
        engine.durationSum = engine.upperBound = c.horizon;
        engine.SetResourceCount(c.resources);
        {
            FailingAllocations failing(lastAllocation, false);
            schedule.Reset();
        }
        EXPECT_EQ(schedule.ProfileHeld(), c.held > 0);
        EXPECT_EQ(schedule.profile.HeldElements(), c.held);
        EXPECT_EQ(schedule.profile.Count(), c.held > 0 ? c.resources : 0);
        if (c.held > 0) {
            EXPECT_EQ(schedule.Free(c.resources, c.horizon - 1), 4);
        }
    }
}

TEST(Schedule, HorizonTooLongToHoldGivesNoSchedule)
{
    CRCPSP engine;
    Build(engine, Checks());
    engine.durationSum = INT32_MAX;
    EXPECT_EQ(CSchedule::Create(&engine), nullptr);
    CSchedule schedule(&engine);
    EXPECT_FALSE(schedule.ProfileHeld());
    // Without a profile nothing fits that needs capacity.
    ASSERT_EQ(schedule.CheckAndSchedule(0, 0), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(schedule.CheckAndSchedule(1, 0), -3);
    testing::internal::GetCapturedStdout();
}

TEST(Schedule, ScheduleEarliestJumpsPastTheLatestConflict)
{
    CRCPSP engine;
    Build(engine, Checks());
    CSchedule schedule(&engine);
    ASSERT_EQ(schedule.CheckAndSchedule(0, 0), 0);
    ASSERT_EQ(schedule.CheckAndSchedule(6, 0), 0);
    ASSERT_EQ(schedule.CheckAndSchedule(7, 2), 2);
    // Activity 2 (needs 2 of resource 1) conflicts at 0 and 2: it starts at 3.
    EXPECT_EQ(schedule.ScheduleEarliest(2), 3);
    EXPECT_EQ(schedule.StartTime(2), 3);
}

// Places a whole schedule through the check in index order; returns the
// index of the first rejected activity, or -1.
int CheckAll(CRCPSP& engine, CSchedule& schedule, const std::vector<int>& start)
{
    for (size_t i = 0; i < start.size(); ++i) {
        const int result = schedule.CheckAndSchedule(static_cast<int>(i), start[i]);
        if (result != start[i]) return static_cast<int>(i);
    }
    return -1;
}

// Accepts every serial schedule in full, records it as the best when it
// beats the upper bound, and rejects single mutations with the right code.
void CheckSerialSchedules(CRCPSP& engine, std::mt19937& random, int rounds)
{
    const int n = engine.ActivityCount() + 2;
    for (int round = 0; round < rounds; ++round) {
        // Every round starts from the windows of preprocessing: a recorded
        // best schedule lowers the upper bound and the latest starts.
        engine.Preprocess();
        const std::vector<int> start = test_rcpsp::SerialSchedule(engine, random);
        const int upper = engine.upperBound;
        {
            CSchedule schedule(&engine);
            testing::internal::CaptureStdout();
            const int rejected = CheckAll(engine, schedule, start);
            const std::string printed = testing::internal::GetCapturedStdout();
            ASSERT_EQ(rejected, -1) << printed;
            EXPECT_EQ(schedule.StartTime(n - 1), start.back());
            EXPECT_EQ(engine.upperBound, std::min(upper, start.back()));
            if (start.back() < upper) {
                ASSERT_NE(engine.bestSchedule, nullptr);
                EXPECT_EQ(engine.bestSchedule->StartTime(n - 1), start.back());
            }
        }
        // Mutations of one activity j, with everything before it placed as
        // scheduled.
        engine.Preprocess();
        const int j = std::uniform_int_distribution<int>(1, n - 2)(random);
        const int d = engine.Duration(j);
        struct Mutation {
            int time, result;
            const char* text;
        };
        std::vector<Mutation> mutations;
        const int es = engine.earliestStart[j], ls = engine.latestStart[j];
        mutations.push_back({ls + 1, -1, "Time window error."});
        int ready = 0;
        for (int x = 1; x <= engine.PredecessorCount(j); ++x) {
            const int p = engine.Predecessor(j, x);
            ready = std::max(ready, start[static_cast<size_t>(p)] + engine.Duration(p));
        }
        // The last predecessor in the list that the start violates is named.
        for (int t = std::max(es, 0); t < ready && t <= ls; ++t) mutations.push_back({t, -1, "Precedence violation"});
        if (d > 0) {
            test_rcpsp::PlainProfile profile(engine);
            for (int i = 0; i < j; ++i) profile.Book(i, start[static_cast<size_t>(i)]);
            for (int t = std::max(ready, es); t <= ls; ++t) {
                int lastShort = -1;
                for (int o = 0; o < d; ++o)
                    for (int k = 1; k <= engine.ResourceCount(); ++k) {
                        const int free = t + o < engine.upperBound ? profile.Free(k, t + o) : 0;
                        if (free < engine.CurrentRequirement(j, k)) lastShort = o;
                    }
                if (lastShort >= 0) mutations.push_back({t, -(lastShort + 1), "Resource violation"});
            }
        }
        for (const Mutation& m : mutations) {
            CSchedule schedule(&engine);
            testing::internal::CaptureStdout();
            for (int i = 0; i < j; ++i) schedule.CheckAndSchedule(i, start[static_cast<size_t>(i)]);
            testing::internal::GetCapturedStdout();
            testing::internal::CaptureStdout();
            const int result = schedule.CheckAndSchedule(j, m.time);
            const std::string printed = testing::internal::GetCapturedStdout();
            EXPECT_EQ(result, m.result) << "activity " << j << " at " << m.time;
            EXPECT_NE(printed.find(m.text), std::string::npos) << printed;
            EXPECT_EQ(schedule.StartTime(j), -1);
        }
    }
}

TEST(Schedule, SerialSchedulesOfRandomInstances)
{
    std::mt19937 random(9101);
    for (int instance = 0; instance < 150; ++instance) {
        test_rcpsp::RandomShape shape;
        shape.maxActivities = instance % 3 == 0 ? 30 : 8;
        CRCPSP engine;
        Build(engine, test_rcpsp::RandomInstance(random, shape));
        SCOPED_TRACE(instance);
        CheckSerialSchedules(engine, random, 3);
    }
}

TEST(Schedule, SerialSchedulesOfPublishedInstances)
{
    const std::string data = QUANDREL_SHARED_DATA;
    const std::pair<const char*, int> files[] = {
        {"psplib/j30.sm/j301_1.sm", 0},   {"psplib/j60.sm/j6013_7.sm", 0}, {"psplib/j120.sm/j12031_4.sm", 0},
        {"rg300/RG300_17.rcp", 1},        {"patterson/pat5.rcp", 1},
    };
    std::mt19937 random(9102);
    for (auto [file, format] : files) {
        const std::string path = data + "/" + file;
        if (!std::filesystem::exists(path)) GTEST_SKIP() << "benchmark data not present: " << path;
        SCOPED_TRACE(file);
        CRCPSP engine;
        FILE* in = HostOpen(path.c_str(), "rt");
        ASSERT_NE(in, nullptr);
        engine.SetParameter(0, format);
        engine.LoadInstance(in);
        std::fclose(in);
        ASSERT_GT(engine.ActivityCount(), 0);
        CheckSerialSchedules(engine, random, 2);
    }
}

}  // namespace

namespace {

// The windows a schedule keeps from placement to placement are the ones the
// chain would rebuild from the engine's windows for the same starts, also
// where the chain skips that rebuild.
TEST(Schedule, KeptWindowsEqualRebuiltOnes)
{
    std::mt19937 random(9103);
    for (int round = 0; round < 200; ++round) {
        test_rcpsp::RandomShape shape;
        shape.maxActivities = 20;
        CRCPSP engine;
        Build(engine, test_rcpsp::RandomInstance(random, shape));
        const std::vector<int> start = test_rcpsp::SerialSchedule(engine, random);
        const int n = engine.ActivityCount() + 2;
        CSchedule schedule(&engine);
        for (int i = 0; i < n - 1; ++i) {
            ASSERT_EQ(schedule.CheckAndSchedule(i, start[static_cast<size_t>(i)]), start[static_cast<size_t>(i)]);
            schedule.Settle();
            TVector<int> es, ls;
            es.Count(n);
            ls.Count(n);
            ls[n - 1] = engine.upperBound;
            ASSERT_EQ(engine.ApplyPartialSchedule(es, ls, schedule.starts), 0);
            EXPECT_EQ(test_rcpsp::Values(schedule.earliestStart), test_rcpsp::Values(es)) << round << " at " << i;
            EXPECT_EQ(test_rcpsp::Values(schedule.latestStart), test_rcpsp::Values(ls)) << round << " at " << i;
            EXPECT_EQ(schedule.bound, es[n - 1]) << round << " at " << i;
        }
    }
}

// Checked placements that push their starts on late give what pushing at
// once gives: the same answers, messages, bounds, upper bound and best
// schedule, the same latest starts and sink window at every step, and the
// same windows once settled. Schedules are
// serial ones, some with a changed start (rejected or placed off the
// prefix), some with a removal and a second placement, under upper bounds
// the schedule meets, misses by one or beats, and at chain levels 0 and 3.
TEST(Schedule, DeferredPushesGiveTheResultsOfPushesAtOnce)
{
    std::mt19937 random(9107);
    auto draw = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    int lagSeen = 0;
    for (int round = 0; round < 400; ++round) {
        CRCPSP late, once;
        BuildTwins(random, round, 40, 12, late, once);
        const std::vector<int> start = test_rcpsp::SerialSchedule(late, random);
        const int n = late.ActivityCount() + 2;
        const int makespan = start.back();
        const int upper = RoundUpperBound(round, makespan, late.upperBound);
        const int level = round % 5 == 4 ? 3 : 0;
        for (CRCPSP* engine : {&late, &once}) {
            engine->SetUpperBound(upper);
            engine->SetParameter(5, level);
        }
        std::vector<int> times = start;
        if (round % 4 == 1) times[static_cast<size_t>(draw(1, n - 1))] = draw(0, upper);
        const int removal = round % 4 == 2 ? draw(1, n - 1) : -1;

        CSchedule deferred(&late), direct(&once);
        direct.deferPushes = false;
        auto compare = [&](const std::string& where) {
            ASSERT_EQ(deferred.bound, direct.bound) << where;
            ASSERT_EQ(deferred.scheduledCount, direct.scheduledCount) << where;
            ASSERT_EQ(late.upperBound, once.upperBound) << where;
            ASSERT_EQ(test_rcpsp::Values(deferred.starts), test_rcpsp::Values(direct.starts)) << where;
            ASSERT_EQ(test_rcpsp::Values(deferred.latestStart), test_rcpsp::Values(direct.latestStart)) << where;
            if (direct.earliestStart.count == n) {
                ASSERT_EQ(deferred.earliestStart[n - 1], direct.earliestStart[n - 1]) << where;
                if (test_rcpsp::Values(deferred.earliestStart) != test_rcpsp::Values(direct.earliestStart))
                    ++lagSeen;
            }
        };
        for (int i = 0; i < n; ++i) {
            const std::string where = "round " + std::to_string(round) + " activity " + std::to_string(i);
            const int t = times[static_cast<size_t>(i)];
            const Answer got = Checked([&] { return deferred.CheckAndSchedule(i, t); });
            const Answer want = Checked([&] { return direct.CheckAndSchedule(i, t); });
            ASSERT_EQ(got.result, want.result) << where;
            ASSERT_EQ(got.printed, want.printed) << where;
            compare(where);
            if (i == removal && got.result >= 0) {
                deferred.Unschedule(i, t, false);
                direct.Unschedule(i, t, false);
                testing::internal::CaptureStdout();
                const int again = deferred.CheckAndSchedule(i, t);
                const int againOnce = direct.CheckAndSchedule(i, t);
                testing::internal::GetCapturedStdout();
                ASSERT_EQ(again, againOnce) << where;
                compare(where + " placed again");
            }
            if (draw(0, 3) == 0) {
                deferred.Settle();
                ASSERT_EQ(test_rcpsp::Values(deferred.earliestStart), test_rcpsp::Values(direct.earliestStart))
                    << where;
            }
        }
        deferred.Settle();
        ASSERT_EQ(test_rcpsp::Values(deferred.earliestStart), test_rcpsp::Values(direct.earliestStart)) << round;
        ASSERT_EQ(late.bestSchedule == nullptr, once.bestSchedule == nullptr) << round;
        if (late.bestSchedule) {
            ASSERT_EQ(test_rcpsp::Values(late.bestSchedule->earliestStart),
                      test_rcpsp::Values(once.bestSchedule->earliestStart))
                << round;
            ASSERT_EQ(test_rcpsp::Values(late.bestSchedule->starts), test_rcpsp::Values(once.bestSchedule->starts))
                << round;
        }
    }
    // Windows were seen lagging behind: the comparison is not one of two
    // schedules that both pushed at once.
    EXPECT_GT(lagSeen, 0);
}

}  // namespace

namespace {

// 1 (d3) -> 2 (d2), and 3 (d1) beside them. The upper bound is raised past
// the windows' horizon so that the chain keeps the schedule's windows as the
// special calls leave them.
TEST(Schedule, SpecialCalls)
{
    const SingleModeInstance instance{{3, 2, 1}, {5}, {{1}, {1}, {1}}, {{1, 2}}};
    CRCPSP engine;
    Build(engine, instance);
    engine.upperBound = 100;

    // Advance every unplaced activity to 1: the chain moves to 1 + 3 + 2.
    CSchedule advance(&engine);
    advance.Schedule(0, 0, true, -1, -1);
    EXPECT_EQ(advance.bound, 5);
    advance.Schedule(-1, 0, true, 1, -1);
    EXPECT_EQ(advance.earliestStart[3], 1);
    EXPECT_EQ(advance.bound, 6);
    EXPECT_EQ(advance.StartTime(1), -1);
    // A given bound is taken as it is.
    advance.Schedule(-1, 0, true, -1, 9);
    EXPECT_EQ(advance.bound, 9);

    // Re-fixing the last placement moves its window, not its start.
    CSchedule refix(&engine);
    refix.Schedule(0, 0, true, -1, -1);
    refix.Schedule(1, 0, true, -1, -1);
    EXPECT_EQ(g_lastScheduled, 1);
    refix.Schedule(-3, 1, true, -1, -1);
    EXPECT_EQ(refix.StartTime(1), 0);
    EXPECT_EQ(refix.earliestStart[1], 1);
    EXPECT_EQ(refix.bound, 6);
    // Past its latest start (6 - 5 = 1 at horizon 6) the window empties.
    refix.Schedule(-3, 2, true, -1, -1);
    EXPECT_EQ(refix.bound, engine.upperBound);

    // Calls that are none of these change nothing.
    const int count = refix.scheduledCount;
    refix.Schedule(-4, 0, true, -1, -1);
    refix.Schedule(5, 0, true, -1, -1);
    refix.Schedule(2, -1, true, -1, -1);
    EXPECT_EQ(refix.scheduledCount, count);
    EXPECT_EQ(refix.StartTime(2), -1);
}

}  // namespace

namespace {

// A random multi-mode instance of up to 12 activities with one to three
// modes each, and in the engines given the same random mode of every
// activity selected after preprocessing, as the check of a multi-mode claim
// selects the claimed ones.
void BuildWithRandomModes(std::mt19937& random, CRCPSP& first, CRCPSP& second)
{
    auto draw = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    test_rcpsp::MultiModeInstance instance;
    const int n = draw(1, 12), r = draw(1, 3);
    instance.renewable = draw(0, r);
    for (int k = 0; k < r; ++k) instance.capacities.push_back(draw(1, 6));
    for (int a = 1; a <= n; ++a) {
        std::vector<test_rcpsp::Mode> modes(static_cast<size_t>(draw(1, 3)));
        for (auto& mode : modes) {
            mode.duration = draw(0, 5);
            for (int k = 0; k < r; ++k) mode.requirements.push_back(draw(0, instance.capacities[static_cast<size_t>(k)]));
        }
        instance.activities.push_back(modes);
        for (int b = a + 1; b <= n; ++b)
            if (draw(0, 4) == 0) instance.arcs.emplace_back(a, b);
    }
    Build(first, instance);
    Build(second, instance);
    for (int a = 1; a <= n; ++a) {
        const int mode = draw(1, first.ModeCount(a));
        first.SelectMode(a, mode);
        second.SelectMode(a, mode);
    }
}

// Checked placements without the windows (the check of a submitted
// schedule without a SAT part) give the answers, messages, starts,
// completion and best schedule of placements with them, on serial schedules
// with some starts changed, under upper bounds the schedule meets, misses by
// one or beats. Multi-mode instances are checked in the modes the serial
// schedule used, which need not be those the windows were computed for.
TEST(Schedule, PlacementsWithoutWindowsAnswerAsPlacementsWithThem)
{
    std::mt19937 random(9311);
    auto draw = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (const bool multiMode : {false, true}) {
        SCOPED_TRACE(multiMode ? "multi-mode" : "single-mode");
        int rejected = 0, completed = 0;
        for (int round = 0; round < 400; ++round) {
            CRCPSP plain, windowed;
            if (multiMode) {
                BuildWithRandomModes(random, plain, windowed);
            } else {
                BuildTwins(random, round, 40, 12, plain, windowed);
            }
            const std::vector<int> start = test_rcpsp::SerialSchedule(plain, random);
            const int n = plain.ActivityCount() + 2;
            const int upper = RoundUpperBound(round, start.back(), plain.upperBound);
            plain.SetUpperBound(upper);
            windowed.SetUpperBound(upper);
            std::vector<int> times = start;
            if (round % 2 == 1) times[static_cast<size_t>(draw(1, n - 1))] = draw(0, upper);

            CSchedule checked(&plain), full(&windowed);
            for (int i = 0; i < n; ++i) {
                const std::string where = "round " + std::to_string(round) + " activity " + std::to_string(i);
                const int t = times[static_cast<size_t>(i)];
                const Answer got = Checked([&] { return checked.CheckAndScheduleWithoutWindows(i, t); });
                const Answer want = Checked([&] { return full.CheckAndSchedule(i, t); });
                ASSERT_EQ(got.result, want.result) << where;
                ASSERT_EQ(got.printed, want.printed) << where;
                ASSERT_EQ(test_rcpsp::Values(checked.starts), test_rcpsp::Values(full.starts)) << where;
                ASSERT_EQ(checked.scheduledCount, full.scheduledCount) << where;
                ASSERT_EQ(plain.upperBound, windowed.upperBound) << where;
                if (got.result < 0) {
                    ++rejected;
                    break;
                }
            }
            ASSERT_EQ(plain.bestSchedule == nullptr, windowed.bestSchedule == nullptr) << round;
            if (plain.bestSchedule) {
                ++completed;
                ASSERT_EQ(test_rcpsp::Values(plain.bestSchedule->starts),
                          test_rcpsp::Values(windowed.bestSchedule->starts))
                    << round;
            }
        }
        // Both kinds of ending were met.
        EXPECT_GT(rejected, 0);
        EXPECT_GT(completed, 0);
    }
}

// Placements without window update leave the bound where it was; once
// settled it is the one placements with window update give for the same
// starts, at chain level 0 (the sink's earliest start) and at level 4 (the
// chain's bounds over the windows). Serial schedules as above, with some
// starts changed, settled after a random share of the placements and at the
// end, some of them through a copy made before. The chain runs every bound
// of the level on both engines, so that the bounds that earned their keep
// on one engine's history do not differ.
TEST(Schedule, SettledBoundIsTheOnePlacementsWithWindowsGive)
{
    std::mt19937 random(9313);
    auto draw = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (const int level : {0, 4}) {
        SCOPED_TRACE("level " + std::to_string(level));
        int raised = 0;
        for (int round = 0; round < 1000; ++round) {
            CRCPSP plain, windowed;
            BuildTwins(random, round, 20, 10, plain, windowed);
            const std::vector<int> start = test_rcpsp::SerialSchedule(plain, random);
            const int n = plain.ActivityCount() + 2;
            const int upper = RoundUpperBound(round, start.back(), plain.upperBound);
            for (CRCPSP* engine : {&plain, &windowed}) {
                engine->SetUpperBound(upper);
                engine->SetParameter(5, level);
                for (int k = 0; k < 13; ++k) engine->boundEnabled.Add(true);
            }
            std::vector<int> times = start;
            if (round % 2 == 1) times[static_cast<size_t>(draw(1, n - 1))] = draw(0, upper);

            CSchedule checked(&plain), full(&windowed);
            for (int i = 0; i < n; ++i) {
                const std::string where = "round " + std::to_string(round) + " activity " + std::to_string(i);
                const int t = times[static_cast<size_t>(i)];
                const Answer got = Checked([&] { return checked.CheckAndScheduleWithoutWindows(i, t); });
                const Answer want = Checked([&] { return full.CheckAndSchedule(i, t); });
                ASSERT_EQ(got.result, want.result) << where;
                if (got.result < 0) break;
                if (i == n - 1 || draw(0, 2) == 0) {
                    // A copy made before settling settles as the schedule.
                    if (draw(0, 1) == 0) {
                        std::unique_ptr<CSchedule> copy(checked.Clone());
                        ASSERT_NE(copy, nullptr);
                        copy->Settle();
                        ASSERT_EQ(copy->bound, full.bound) << where << " (copy)";
                    }
                    checked.Settle();
                    ASSERT_EQ(checked.bound, full.bound) << where;
                    raised += full.bound > full.earliestStart[n - 1];
                }
            }
        }
        // At level 4 the chain was seen to give more than the windows.
        if (level > 0) {
            EXPECT_GT(raised, 0);
        }
    }
}

// Activity 2 follows activity 1 (duration 3), which is placed at 2 and so
// ends at 5, two past 2's earliest start in the engine's windows. Whatever
// way 1 went in, a placement by the schedule's windows starts 2 at 5, not
// before. The resource has room for both at once, and activity 3 only
// stretches the horizon.
TEST(Schedule, NoPlacementStartsASuccessorBeforeItsPredecessorEnds)
{
    struct PathCase {
        const char* name;
        // Places the source and activity 1 at 2; returns the schedule that
        // places activity 2 next (the given one or a copy of it).
        CSchedule* (*place)(CSchedule&);
    };
    const PathCase cases[] = {
        {"checked with windows",
         [](CSchedule& s) {
             s.CheckAndSchedule(0, 0);
             s.CheckAndSchedule(1, 2);
             return &s;
         }},
        {"checked without windows",
         [](CSchedule& s) {
             s.CheckAndScheduleWithoutWindows(0, 0);
             s.CheckAndScheduleWithoutWindows(1, 2);
             return &s;
         }},
        {"checked without windows after windows were loaded",
         [](CSchedule& s) {
             s.CheckAndSchedule(0, 0);
             s.CheckAndScheduleWithoutWindows(1, 2);
             return &s;
         }},
        {"placed without update",
         [](CSchedule& s) {
             s.Schedule(0, 0, false, -1, -1);
             s.Schedule(1, 2, false, -1, -1);
             return &s;
         }},
        {"placed without update before the source loads the windows",
         [](CSchedule& s) {
             s.Schedule(1, 2, false, -1, -1);
             s.Schedule(0, 0, true, -1, -1);
             return &s;
         }},
        {"a copy of a schedule checked without windows",
         [](CSchedule& s) {
             s.CheckAndSchedule(0, 0);
             s.CheckAndScheduleWithoutWindows(1, 2);
             return s.Clone();
         }},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRCPSP engine;
        Build(engine, SingleModeInstance{{3, 2, 10}, {2}, {{1}, {1}, {0}}, {{1, 2}}});
        // Windows for a better schedule than the upper bound, as after any
        // improvement: the chain takes such windows as they stand.
        engine.SetUpperBound(engine.upperBound);
        ASSERT_EQ(engine.earliestStart[2], 3);
        CSchedule schedule(&engine);
        CSchedule* next = c.place(schedule);
        ASSERT_NE(next, nullptr);
        ASSERT_EQ(next->StartTime(1), 2);
        EXPECT_EQ(next->ScheduleEarliest(2), 5);
        EXPECT_EQ(next->StartTime(2), 5);
        if (next != &schedule) delete next;
    }
}

// An engine latest start raised between placements, away from the sink: a
// start past the schedule's own window is placed as a placement with window
// update places it (the window empties, the bound is the upper bound), not
// deferred.
TEST(Schedule, StartPastTheScheduleWindowIsNotDeferred)
{
    CRCPSP late, once;
    Build(late, Checks());
    Build(once, Checks());
    CSchedule deferred(&late), direct(&once);
    direct.deferPushes = false;
    for (auto [schedule, engine] : {std::pair{&deferred, &late}, std::pair{&direct, &once}}) {
        ASSERT_EQ(schedule->CheckAndSchedule(0, 0), 0);
        ASSERT_EQ(schedule->CheckAndSchedule(1, 0), 0);
        ASSERT_EQ(schedule->CheckAndSchedule(2, 3), 3);
        // Activity 4 (index 3) needs nothing and is followed by the sink
        // only: two past its latest start it ends past the sink's.
        const int past = schedule->latestStart[3] + 2;
        engine->latestStart[3] = past;
        ASSERT_EQ(schedule->CheckAndSchedule(3, past), past);
    }
    EXPECT_EQ(direct.bound, once.upperBound);
    EXPECT_EQ(deferred.bound, direct.bound);
    EXPECT_EQ(test_rcpsp::Values(deferred.latestStart), test_rcpsp::Values(direct.latestStart));
    deferred.Settle();
    EXPECT_EQ(test_rcpsp::Values(deferred.earliestStart), test_rcpsp::Values(direct.earliestStart));
}

// A change of the engine's windows at the sink (as the timed tests make)
// is seen at the next placement: the schedule does not keep trusting the
// windows it had.
TEST(Schedule, EngineWindowsChangedBetweenPlacements)
{
    CRCPSP engine;
    Build(engine, Checks());
    CSchedule schedule(&engine);
    ASSERT_EQ(schedule.CheckAndSchedule(0, 0), 0);
    ASSERT_EQ(schedule.CheckAndSchedule(1, 0), 0);
    engine.earliestStart[8] += 4;
    ASSERT_EQ(schedule.CheckAndSchedule(2, 3), 3);
    TVector<int> es, ls;
    es.Count(9);
    ls.Count(9);
    ls[8] = engine.upperBound;
    ASSERT_EQ(engine.ApplyPartialSchedule(es, ls, schedule.starts), 0);
    EXPECT_EQ(test_rcpsp::Values(schedule.earliestStart), test_rcpsp::Values(es));
    EXPECT_EQ(schedule.bound, es[8]);
}

}  // namespace
