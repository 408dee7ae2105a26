// Time windows, their propagation, the precedence closure and the parallel
// and incompatible activity lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <random>
#include <set>
#include <vector>

#include "rcpsp/CRCPSP.h"
#include "tests/rcpsp/build_instance.h"
#include "tests/rcpsp/random_instance.h"

namespace {

using test_rcpsp::Build;
using test_rcpsp::RandomShape;
using test_rcpsp::SingleModeInstance;
using test_rcpsp::Values;

// Copies row i of the table into a std::vector through Values, so that a whole row can be compared
// with one EXPECT_EQ.
std::vector<int> Row(TSetOfSets<int>& table, int i) { return Values(table[i]); }

// Builds a TVector holding the values in their given order; the tests use it for the subset and
// the duration arguments of CriticalPath.
TVector<int> Vector(const std::vector<int>& values)
{
    TVector<int> v;
    for (int x : values) v.Add(x);
    return v;
}

// 1 -> 2 -> 3 and 1 -> 4; durations 3, 2, 4, 5; critical path 1, 2, 3 of 9.
SingleModeInstance Diamond()
{
    // The engine numbers the source 0 and the sink 5, so every window vector here has six entries.
    // Worked from the arcs: ES(2) = 3, ES(3) = 3 + 2 = 5, ES(4) = 3, and the sink gets max(5 + 4,
    // 3 + 5) = 9.
    SingleModeInstance instance;
    instance.durations = {3, 2, 4, 5};
    instance.capacities = {5};
    instance.requirements = {{0}, {3}, {2}, {3}};
    instance.arcs = {{1, 2}, {2, 3}, {1, 4}};
    return instance;
}

// One horizon with the earliest and latest starts it should give, indexed from the source 0 to the
// sink 5.
struct CriticalPathCase {
    const char* name;
    int horizon;
    std::vector<int> es;
    std::vector<int> ls;
};

TEST(TimeWindows, CriticalPathOfTheDiamond)
{
    // The earliest starts do not depend on the horizon. At horizon 12 the latest starts are traced
    // back from the sink: 3 gets 12 - 4 = 8, 2 gets 8 - 2 = 6, 4 gets 12 - 5 = 7, and 1 gets
    // min(6, 7) - 3 = 3. A horizon of 0 or 5 falls back to the length 9, which gives the same
    // windows as horizon 9.
    const CriticalPathCase cases[] = {
        {"horizon 0 takes the critical-path length", 0, {0, 0, 3, 5, 3, 9}, {0, 0, 3, 5, 4, 9}},
        {"a horizon below the length takes the length", 5, {0, 0, 3, 5, 3, 9}, {0, 0, 3, 5, 4, 9}},
        {"a larger horizon ends the sink there", 12, {0, 0, 3, 5, 3, 9}, {3, 3, 6, 8, 7, 12}},
    };
    CRCPSP engine;
    Build(engine, Diamond());
    for (const CriticalPathCase& c : cases) {
        SCOPED_TRACE(c.name);
        TVector<int> es, ls;
        // Reset before each call, so the check of cpmLength below proves that this call stored 9,
        // not Build or an earlier case.
        engine.cpmLength = -1;
        EXPECT_EQ(engine.CriticalPath(es, &ls, c.horizon), 9);
        EXPECT_EQ(Values(es), c.es);
        EXPECT_EQ(Values(ls), c.ls);
        EXPECT_EQ(engine.cpmLength, 9);
    }
}

TEST(TimeWindows, PreprocessWindowsUseTheUpperBoundAsHorizon)
{
    CRCPSP engine;
    Build(engine, Diamond());
    EXPECT_EQ(engine.cpmLength, 9);
    // cpmLatestStart holds the latest starts for the critical-path length itself as horizon.
    EXPECT_EQ(Values(engine.cpmLatestStart), (std::vector<int>{0, 0, 3, 5, 4, 9}));
    // The upper bound is the sum of durations, 14.
    EXPECT_EQ(engine.LatestStart(5), 14);
    // At horizon 14: LS(2) = 14 - 4 - 2 = 8 and LS(4) = 14 - 5 = 9, so LS(1) = min(8, 9) - 3 = 5.
    EXPECT_EQ(engine.LatestStart(1), 5);
}

TEST(TimeWindows, SubsetFormCountsOnlyListedDurations)
{
    CRCPSP engine;
    Build(engine, Diamond());
    TVector<int> es;
    // Listing only 1 and 4 treats the durations of 2 and 3 as zero. The subset form also leaves
    // cpmLength untouched.
    TVector<int> subset = Vector({1, 4});
    engine.cpmLength = -1;
    // Only 1 and 4 take time: 2 and 3 start at 3, the sink at 8.
    EXPECT_EQ(engine.CriticalPath(es, nullptr, 0, &subset, nullptr), 8);
    EXPECT_EQ(Values(es), (std::vector<int>{0, 0, 3, 3, 3, 8}));
    EXPECT_EQ(engine.cpmLength, -1) << "only the plain form stores the length";

    // The duration vector is indexed like the windows, with the source and sink included. With
    // every real activity taking 1, the longest chain 1, 2, 3 gives 3. Combined with the subset
    // {1, 4}, only 1 and 4 take time, giving the path 1 -> 4 -> sink of length 2.
    TVector<int> durations = Vector({0, 1, 1, 1, 1, 0});
    EXPECT_EQ(engine.CriticalPath(es, nullptr, 0, nullptr, &durations), 3);
    EXPECT_EQ(Values(es), (std::vector<int>{0, 0, 1, 2, 1, 3}));
    EXPECT_EQ(engine.CriticalPath(es, nullptr, 0, &subset, &durations), 2);
}

TEST(TimeWindows, UnassignedSatVariablesTakeNoTime)
{
    CRCPSP engine;
    Build(engine, Diamond());
    // Six variables, one per activity index from the source to the sink, all left unassigned, so
    // every activity counts as taking no time. The result is 0, although the horizon is 12.
    engine.sat.SetVariables(6);
    TVector<int> es, ls;
    EXPECT_EQ(engine.CriticalPath(es, &ls, 12), 0);
    EXPECT_EQ(Values(es), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    // Every latest start begins at H - d(k); an unrealized successor passes
    // its own latest start on unchanged.
    EXPECT_EQ(Values(ls), (std::vector<int>{7, 7, 8, 8, 7, 12}));

    // Activities 1 and 3 (variables 2 and 4) carried out: 2 and 4 take no time.
    for (int v : {2, 4}) {
        // Assigned and true, so activities 1 and 3 keep their durations 3 and 4. Activity 3 starts
        // after 1 at 3, 2 and 4 take no time, and the sink lands at 3 + 4 = 7.
        engine.sat.assigned->Set(v, 1);
        engine.sat.value->Set(v, 1);
    }
    // Variable 3 assigned false: activity 2 still takes no time.
    engine.sat.assigned->Set(3, 1);
    EXPECT_EQ(engine.CriticalPath(es, nullptr, 0), 7);
    EXPECT_EQ(Values(es), (std::vector<int>{0, 0, 3, 3, 3, 7}));
    // The plain form stores its length even when the SAT variables shorten it.
    EXPECT_EQ(engine.cpmLength, 7);
}

// Mended: without real activities the windows of an earlier instance must
// not stay behind, nor its critical-path length.
TEST(TimeWindows, NoRealActivityLeavesNothingOfTheEarlierInstance)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{7}, {1}, {{1}}, {}});
    EXPECT_EQ(engine.cpmLength, 7);
    // Removing the only real activity leaves just the source and the sink.
    engine.RemoveActivity(1);
    ASSERT_EQ(engine.duration.count, 2);

    // The copies still have three entries from the earlier instance. CriticalPath must shrink them
    // to the two that remain, not just overwrite their front.
    TVector<int> es = engine.earliestStart;
    TVector<int> ls = engine.latestStart;
    ASSERT_EQ(Values(es), (std::vector<int>{0, 0, 7}));
    EXPECT_EQ(engine.CriticalPath(es, &ls, 0), 0);
    EXPECT_EQ(Values(es), (std::vector<int>{0, 0}));
    EXPECT_EQ(Values(ls), (std::vector<int>{0, 0}));
    EXPECT_EQ(engine.cpmLength, 0);

    engine.Preprocess();
    EXPECT_EQ(Values(engine.earliestStart), (std::vector<int>{0, 0}));
    EXPECT_EQ(engine.lowerBound, 0);

    // An instance read without activities has no entries at all.
    Build(engine, SingleModeInstance{});
    TVector<int> stale = Vector({4, 5, 6});
    EXPECT_EQ(engine.CriticalPath(stale, nullptr, 0), 0);
    EXPECT_EQ(stale.count, 0);
}

// a is the activity whose window changed. b is a successor that gets a new lag from a, or -1 for
// none. result is 1 when the call reports an emptied window.
struct PropagateCase {
    const char* name;
    // One of the cases below raises ES(4) past LS(4) = 7 by hand, which makes its window empty
    // before the call.
    int raiseEs4;  // ES(4) set by hand before the call, or -1
    int a, b, lag;
    int result;
    std::vector<int> es;
    std::vector<int> ls;
};

TEST(TimeWindows, PropagateWindowsOnTheDiamond)
{
    // Windows for horizon 12: ES {0,0,3,5,3,9}, LS {3,3,6,8,7,12}.
    const PropagateCase cases[] = {
        {"a new lag moves both sides", -1, 4, 3, 0, 0, {0, 0, 3, 8, 3, 12}, {0, 0, 6, 8, 3, 12}},
        {"a positive lag", -1, 1, 2, 2, 0, {0, 0, 5, 7, 3, 11}, {1, 1, 6, 8, 7, 12}},
        {"a lag met forwards still lowers backwards", 6, 1, 4, 2, 0, {0, 0, 3, 5, 6, 9}, {2, 2, 6, 8, 7, 12}},
        {"a lag that empties a window", -1, 4, 3, 1, 1, {0, 0, 3, 9, 3, 13}, {-1, -1, 6, 8, 2, 12}},
        {"a changed window with nothing to pass on", -1, 2, -1, 0, 0, {0, 0, 3, 5, 3, 9}, {3, 3, 6, 8, 7, 12}},
        {"b below -1 does nothing", -1, 4, -2, 5, 0, {0, 0, 3, 5, 3, 9}, {3, 3, 6, 8, 7, 12}},
        {"an activity outside the instance does nothing", -1, 9, -1, 0, 0, {0, 0, 3, 5, 3, 9}, {3, 3, 6, 8, 7, 12}},
        {"a lag to an activity outside the instance does nothing", -1, 1, 9, 0, 0, {0, 0, 3, 5, 3, 9}, {3, 3, 6, 8, 7, 12}},
        {"an emptied window far away is not reported", 8, 2, -1, 0, 0, {0, 0, 3, 5, 8, 9}, {3, 3, 6, 8, 7, 12}},
        {"an emptied window that is reached is reported", 8, 4, -1, 0, 1, {0, 0, 3, 5, 8, 13}, {3, 3, 6, 8, 7, 12}},
    };
    // Worked case "a new lag moves both sides": ES(3) becomes 3 + 5 + 0 = 8 and the sink 8 + 4 =
    // 12. LS(4) becomes 8 - 5 = 3, then LS(1) = min(6, 3) - 3 = 0, and the source follows to 0.
    // With lag 1 the sink reaches 13, past its LS of 12, and LS(1) drops to -1, so the result is
    // 1.
    CRCPSP engine;
    Build(engine, Diamond());
    for (const PropagateCase& c : cases) {
        SCOPED_TRACE(c.name);
        TVector<int> es, ls;
        // Fresh windows for every case keep the cases independent of each other.
        engine.CriticalPath(es, &ls, 12);
        // The raise itself is not propagated. Only what a and b reach is. So with a = 2 the
        // emptied window of 4 goes unreported, while a = 4 carries it on to the sink (8 + 5 = 13)
        // and is reported.
        if (c.raiseEs4 >= 0) es[4] = c.raiseEs4;
        EXPECT_EQ(engine.PropagateWindows(es, ls, c.a, c.b, c.lag), c.result);
        EXPECT_EQ(Values(es), c.es);
        EXPECT_EQ(Values(ls), c.ls);
    }
}

TEST(TimeWindows, ClosureAndParallelListsOfTheDiamond)
{
    CRCPSP engine;
    Build(engine, Diamond());
    TSetOfSets<int> after, before;
    // after[i] lists every activity reachable from i, and before[i] every activity that reaches i,
    // both in ascending order.
    engine.PrecedenceClosure(after, &before);
    ASSERT_EQ(after.Count(), 6);
    EXPECT_EQ(Row(after, 0), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Row(after, 1), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(Row(after, 2), (std::vector<int>{3, 5}));
    EXPECT_EQ(Row(after, 4), (std::vector<int>{5}));
    EXPECT_EQ(Row(after, 5), std::vector<int>{});
    EXPECT_EQ(Row(before, 3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Row(before, 5), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Row(before, 0), std::vector<int>{});

    // Unrelated pairs: (2, 4) needs 3 + 3 > 5 and is incompatible; (3, 4)
    // needs exactly 5 and stays parallel.
    struct Expect {
        int i;
        std::vector<int> parallel, incompatible;
    };
    const Expect rows[] = {
        {0, {}, {}}, {1, {}, {}}, {2, {}, {4}}, {3, {4}, {}}, {4, {3}, {2}}, {5, {}, {}},
    };
    // Every unrelated pair is placed in exactly one of the two rows, in the rows of both of its
    // activities.
    engine.UpdateParallelLists();
    for (const Expect& row : rows) {
        SCOPED_TRACE(row.i);
        EXPECT_EQ(Row(engine.ParallelRows(), row.i), row.parallel);
        EXPECT_EQ(Row(engine.IncompatibleRows(), row.i), row.incompatible);
    }
    // The single parallel pair (3, 4) appears in row 3 and in row 4, which gives 2.
    EXPECT_EQ(engine.Indicator(7), 2) << "#IP counts each pair twice";

    TSetOfSets<int> unrelated;
    // Without an incompatible table, every unrelated pair lands in the one table, whatever its
    // requirements.
    engine.ParallelActivities(unrelated, nullptr);
    EXPECT_EQ(Row(unrelated, 2), (std::vector<int>{4}));
    EXPECT_EQ(Row(unrelated, 4), (std::vector<int>{2, 3}));
}

TEST(TimeWindows, ParallelListsAreRebuiltNotAppended)
{
    CRCPSP engine;
    Build(engine, Diamond());
    TSetOfSets<int> parallel, incompatible;
    // Rows filled beforehand, including row 7 beyond the six activities, must be gone after the
    // call. So must any duplicates from calling it twice.
    parallel[2].Add(99);
    incompatible[7].Add(1);
    engine.ParallelActivities(parallel, &incompatible);
    engine.ParallelActivities(parallel, &incompatible);
    EXPECT_EQ(parallel.Count(), 6);
    EXPECT_EQ(incompatible.Count(), 6);
    EXPECT_EQ(Row(parallel, 2), std::vector<int>{});
    EXPECT_EQ(Row(incompatible, 2), (std::vector<int>{4}));
}

// Property tests on random networks.

TEST(TimeWindows, WindowsEqualIndependentLongestPaths)
{
    // A fixed seed makes every failing round reproducible.
    std::mt19937 random(1101);
    for (int round = 0; round < 200; ++round) {
        SingleModeInstance instance = test_rcpsp::RandomInstance(random, {12, 2, 6, 6, 0.25});
        CRCPSP engine;
        Build(engine, instance);
        // Horizons from 0 up to 40 include horizons below the critical-path length, where that
        // length takes over.
        const int horizon = std::uniform_int_distribution<int>(0, 40)(random);
        TVector<int> es, ls;
        const int length = engine.CriticalPath(es, &ls, horizon);
        // An independent longest-path computation serves as the reference for both window vectors.
        auto [expectEs, expectLs] = test_rcpsp::LongestPaths(instance, horizon);
        ASSERT_EQ(Values(es), expectEs) << "round " << round;
        ASSERT_EQ(Values(ls), expectLs) << "round " << round;
        ASSERT_EQ(length, expectEs.back());
        ASSERT_EQ(engine.cpmLength, length);
    }
}

// One family of random networks: a seed, the number of rounds, and the shape handed to
// RandomInstance.
struct NetworkShape {
    const char* name;
    unsigned seed;
    int rounds;
    test_rcpsp::RandomShape shape;
};

// The large networks span several words of the propagation's worklist.
const NetworkShape kNetworks[] = {
    {"small dense networks", 2202, 200, {14, 1, 6, 4, 0.25}},
    {"large sparse networks", 2203, 4, {330, 1, 6, 4, 0.015, 200}},
};

// Each round draws windows with up to 10 units of slack. It then takes up to ten steps, and each
// step tightens one window or adds a lag. The engine's PropagateWindows is compared with
// test_rcpsp::Relax applied to copies of the same windows.
void CheckPropagation(const NetworkShape& network)
{
    std::mt19937 random(network.seed);
    auto draw = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < network.rounds; ++round) {
        SingleModeInstance instance = test_rcpsp::RandomInstance(random, network.shape);
        const int n = static_cast<int>(instance.durations.size());
        CRCPSP engine;
        Build(engine, instance);
        TVector<int> es, ls;
        engine.CriticalPath(es, &ls, engine.cpmLength + draw(0, 10));

        for (int step = 0; step < 10; ++step) {
            const std::vector<int> oldEs = Values(es), oldLs = Values(ls);
            std::vector<int> wantEs = oldEs, wantLs = oldLs;
            // a is a real activity. The draw is inclusive, so it falls between 1 and n and never
            // on the source or the sink.
            const int a = draw(1, n);
            int b = -1, lag = 0;
            std::vector<test_rcpsp::Lag> extra;
            switch (draw(0, 2)) {
            case 0:
                es[a] += draw(0, 4);
                wantEs[a] = es[a];
                break;
            case 1:
                ls[a] -= draw(0, 4);
                wantLs[a] = ls[a];
                break;
            default:
                // b is drawn from a + 1 to n, so when a is the last real activity there is nothing
                // to draw and the step is skipped.
                if (a == n) continue;
                b = draw(a + 1, n);
                lag = draw(0, 4);
                // The reference takes a start-to-start distance: the duration of a plus the lag.
                extra.push_back({a, b, test_rcpsp::DurationOf(instance, a) + lag});
            }
            test_rcpsp::Relax(instance, wantEs, wantLs, extra);

            const int result = engine.PropagateWindows(es, ls, a, b, lag);
            const std::vector<int> gotEs = Values(es), gotLs = Values(ls);
            ASSERT_EQ(gotEs, wantEs) << "round " << round << " step " << step;
            ASSERT_EQ(gotLs, wantLs) << "round " << round << " step " << step;
            bool emptied = false;
            // Propagation may only tighten windows. The expected result is 1 exactly when some
            // window ends up with LS below ES.
            for (int i = 0; i < n + 2; ++i) {
                ASSERT_GE(gotEs[i], oldEs[i]);
                ASSERT_LE(gotLs[i], oldLs[i]);
                emptied = emptied || gotLs[i] < gotEs[i];
            }
            ASSERT_EQ(result, emptied ? 1 : 0);

            // Idempotent: propagating any window again changes nothing.
            for (int i = 0; i < n + 2; ++i) {
                engine.PropagateWindows(es, ls, i, -1, 0);
                ASSERT_EQ(Values(es), gotEs);
                ASSERT_EQ(Values(ls), gotLs);
            }
            if (b >= 0) {
                engine.PropagateWindows(es, ls, a, b, lag);
                ASSERT_EQ(Values(es), gotEs);
                ASSERT_EQ(Values(ls), gotLs);
            }
            if (emptied) break;  // the fixpoint argument needs sound windows
        }
    }
}

TEST(TimeWindows, PropagationReachesTheFixpointAndNeverLoosens)
{
    for (const NetworkShape& network : kNetworks) {
        SCOPED_TRACE(network.name);
        CheckPropagation(network);
    }
}

TEST(TimeWindows, ClosureIsTheTransitiveReachability)
{
    std::mt19937 random(3303);
    for (int round = 0; round < 150; ++round) {
        SingleModeInstance instance = test_rcpsp::RandomInstance(random, {15, 1, 3, 3, 0.2});
        CRCPSP engine;
        Build(engine, instance);
        TSetOfSets<int> after, before;
        engine.PrecedenceClosure(after, &before);
        const std::vector<std::vector<int>> reach = test_rcpsp::Reachable(instance);
        const int n = static_cast<int>(reach.size());
        ASSERT_EQ(after.Count(), n);
        ASSERT_EQ(before.Count(), n);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(Row(after, i), reach[i]) << "round " << round << " activity " << i;
            // Transitive: a successor's successors are successors.
            for (int j : reach[i])
                for (int k : reach[j]) ASSERT_TRUE(std::binary_search(reach[i].begin(), reach[i].end(), k));
            std::vector<int> expectBefore;
            for (int j = 0; j < n; ++j)
                if (std::binary_search(reach[j].begin(), reach[j].end(), i)) expectBefore.push_back(j);
            ASSERT_EQ(Row(before, i), expectBefore);
        }
    }
}

TEST(TimeWindows, ParallelAndIncompatibleSplitTheUnrelatedPairs)
{
    std::mt19937 random(4404);
    // Requirements and capacities over the whole range of their type, ends
    // and signs included: the split must follow their order exactly.
    const int extremes[] = {INT32_MIN, INT32_MIN + 1, -7, -1, 0, 1, 2, 5, INT32_MAX - 1, INT32_MAX};
    auto extreme = [&] { return extremes[random() % std::size(extremes)]; };
    // Small instances, then some that span several blocks of 64 activities
    // with sparse networks, so that many pairs are unrelated, the last of
    // them with extreme values (not preprocessed: no bound reads them).
    for (int round = 0; round < 200; ++round) {
        // The first 150 rounds use small networks. The rest span several blocks of 64 activities,
        // and rounds 180 and later replace every capacity and requirement with an extreme value.
        const RandomShape shape =
            round < 150 ? RandomShape{12, 3, 3, 6, 0.2} : RandomShape{200, 4, 3, 9, 0.02, 65};
        SingleModeInstance instance = test_rcpsp::RandomInstance(random, shape);
        const bool extended = round >= 180;
        if (extended) {
            for (int& c : instance.capacities) c = extreme();
            for (auto& needs : instance.requirements)
                for (int& r : needs) r = extreme();
        }
        CRCPSP engine;
        Build(engine, instance, !extended);
        engine.UpdateParallelLists();
        const std::vector<std::vector<int>> reach = test_rcpsp::Reachable(instance);
        const int n = static_cast<int>(reach.size());
        auto related = [&](int i, int j) {
            return std::binary_search(reach[i].begin(), reach[i].end(), j) ||
                   std::binary_search(reach[j].begin(), reach[j].end(), i);
        };
        // Sums are taken in 64 bits so that INT32_MAX + INT32_MAX does not overflow in the
        // reference. Indices are shifted by one because index 0 is the source. Only unrelated
        // pairs reach this check, and the source and sink are related to every activity.
        auto clash = [&](int i, int j) {
            for (size_t k = 0; k < instance.capacities.size(); ++k)
                if (int64_t{instance.requirements[i - 1][k]} + instance.requirements[j - 1][k] > instance.capacities[k])
                    return true;
            return false;
        };
        for (int i = 0; i < n; ++i) {
            const std::vector<int> parallel = Row(engine.ParallelRows(), i);
            const std::vector<int> apart = Row(engine.IncompatibleRows(), i);
            ASSERT_TRUE(std::is_sorted(parallel.begin(), parallel.end()));
            ASSERT_TRUE(std::is_sorted(apart.begin(), apart.end()));
            std::set<int> p(parallel.begin(), parallel.end()), q(apart.begin(), apart.end());
            ASSERT_EQ(p.size(), parallel.size());
            for (int j = 0; j < n; ++j) {
                const bool unrelated = j != i && !related(i, j);
                // An unrelated pair must stand in exactly one list. Itself and related activities
                // must stand in none.
                ASSERT_EQ(p.count(j) + q.count(j), unrelated ? 1u : 0u) << "round " << round << " pair " << i << "," << j;
                if (!unrelated) continue;
                ASSERT_EQ(q.count(j) == 1, clash(i, j));
                // Symmetric: i stands in the same list of j.
                const TVector<int>& back = q.count(j) ? engine.IncompatibleRows()[j] : engine.ParallelRows()[j];
                ASSERT_TRUE(std::binary_search(back.items, back.items + back.count, i));
            }
        }
    }
}

}  // namespace
