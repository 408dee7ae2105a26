// The engine object: declared tables, reset and its keep-list, indicators,
// information texts, the stop test and the guarded accessors.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "rcpsp/CRCPSP.h"
#include "rcpsp/CSchedule.h"
#include "tests/rcpsp/build_instance.h"

using test_rcpsp::Build;
using test_rcpsp::SingleModeInstance;
using test_rcpsp::Values;

namespace {

struct ParameterCase {
    int index;
    const char* name;
    int value, min, max;
    const char* description;
};

// Each entry is checked as an exact match against a new engine. Index 5, "Parameter B", is the one
// the bounds oracle test writes as the schedule's bound level.
const ParameterCase kParameters[] = {
    {0, "LoadFormat", 0, 0, 7,
     "Load format: 0 - PSPLIB format (default); 1 - Patterson format; 2 - Binpacking instance; 3 - Jobshop or "
     "Flowshop instance; 4 - DIMACs graph format (only the network); 5 - Openshop instance;6 - Boctor format."},
    {1, "SaveFormat", 0, 0, 2,
     "Save format: 0 - PSPLIB format (default); 1 - Patterson format; 2 - DIMACs graph format (only the network)."},
    {2, "TestType", 4, 0, 10,
     "TestType: 0 - lower bound; 1 - heuristics; 2 - branch-and-bound; 3 - min/max bound algorithm;4 - all bounds "
     "test;5 - minimum bound algorithm;6 - dynamic algorithm (min bound);7 - dynamic algorithm;8 - tunning;"},
    {3, "Simulations", 1, 1, 1000000,
     "Simulations: number of times the test is repeated, to increase precision on CPU time."},
    {4, "Parameter A", 0, 0, 1000000, "Parameter A: generic parameter, to be used in the tests."},
    {5, "Parameter B", 0, 0, 1000000, "Parameter B: generic parameter, to be used in the tests."},
    {6, "Parameter C", 0, 0, 1000000, "Parameter C: generic parameter, to be used in the tests."},
    {7, "Parameter D", 4, 0, 1000000, "Parameter D: generic parameter, to be used in the tests."},
    {8, "Parameter E", 100, 0, 1000000, "Parameter E: generic parameter, to be used in the tests."},
    {9, "Branch order", 0, 0, 4,
     "Branch order: 0 - sum of time windows; 1 - LB order; 2 - random; 3 - activity number; 4 - lowest time "
     "windows high resource incompatibilities."},
};

// Index 10 is one past the ten declared parameters, and its name reads "none".
TEST(EngineObject, NewEngineDeclaresTheTenParameters)
{
    CRCPSP engine;
    ASSERT_EQ(engine.ParameterCount(), 10);
    for (const ParameterCase& p : kParameters) {
        SCOPED_TRACE(p.name);
        EXPECT_STREQ(engine.ParameterName(p.index), p.name);
        EXPECT_EQ(engine.GetParameter(p.index), p.value);
        EXPECT_EQ(engine.ParameterMin(p.index), p.min);
        EXPECT_EQ(engine.ParameterMax(p.index), p.max);
        EXPECT_STREQ(engine.ParameterDescription(p.index), p.description);
    }
    EXPECT_STREQ(engine.ParameterName(10), "none");
}

// One indicator text whose name and description are fixed strings.
struct IndicatorText {
    int index;
    const char* name;
    const char* description;
};

// The texts that are not formed from a number.
const IndicatorText kIndicatorTexts[] = {
    {0, "UB", "UB - Returns the best upper bound found in tests (or sum of processing times UB). "},
    {1, "LB", "LB - Returns the best lower bound found in tests (or CPM LB). "},
    {2, "N", "N - Returns the number of activities. "},
    {3, "R", "R - Returns the number of resources. "},
    {4, "Executions/sec", "Executions/sec - Returns the number of executions per second, on the last LB tested. "},
    {5, "#ES", "#ES - number of distint ES times (used in LBpm). "},
    {6, "#LF", "#LF - number of distint LF times (used in LBpm). "},
    {7, "#IP", "#IP - number of incompatible pairs (used in LBip). "},
    {8, "#IT", "#IT - number of incompatible triplets (used in LBit). "},
    {9, "max PT", "max PT - maximal processing time of the jobs in the instance. "},
    {10, "Del past CT", "Del past CT - number of times past CT data was deleted"},
    {11, "Del past cutset", "Del past cutset - number of times past cutset data was deleted"},
    {12, "Del past non dominated sets",
     "Del past non dominated sets - number of times past non dominated sets data was deleted"},
    {26, "T2E", "T2E - estimation on the time to end of the search (1000 mean it will the same time already taken)."},
};

// The 27 indicators hold fixed texts at 0..12 and 26. Slots 13..25 hold one text per bound k =
// 0..12, formed as "uLB" plus k.
TEST(EngineObject, IndicatorTexts)
{
    CRCPSP engine;
    ASSERT_EQ(engine.indicatorName.Count(), 27);
    ASSERT_EQ(engine.indicatorDescription.Count(), 27);
    for (const IndicatorText& t : kIndicatorTexts) {
        SCOPED_TRACE(t.index);
        EXPECT_STREQ(engine.indicatorName[t.index], t.name);
        EXPECT_STREQ(engine.indicatorDescription[t.index], t.description);
    }
    // These are thirteen slots, the same count of flags ExpectChainAtMost adds to boundEnabled
    // when it turns every bound on.
    for (int k = 0; k < 13; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(std::string(engine.indicatorName[13 + k]), "uLB" + std::to_string(k));
        EXPECT_EQ(std::string(engine.indicatorDescription[13 + k]),
                  "uLB" + std::to_string(k) + " - number of times this LB was usefull");
    }
}

// Verbose levels 0..3 have texts, and level 4, past the end, reads "none".
TEST(EngineObject, NewEngineDeclaresVerboseTexts)
{
    CRCPSP engine;
    EXPECT_STREQ(engine.VerboseDescription(0), "None");
    EXPECT_STREQ(engine.VerboseDescription(1), "Minimal - new UBs and minimal final resume");
    EXPECT_STREQ(engine.VerboseDescription(2), "Moderate - search tree minimal information");
    EXPECT_STREQ(engine.VerboseDescription(3),
                 "High - search tree moderate information, lower bounds minimal information, non dominated sets in "
                 "parallel branching");
    EXPECT_STREQ(engine.VerboseDescription(4), "none");
}

// Formed texts are built per engine: the two engines' slot 14 pointers differ, as do slots 13 and
// 14 of one engine. Deleting one engine leaves the other's strings readable.
TEST(EngineObject, EveryEngineOwnsItsUsefulTexts)
{
    auto* first = new CRCPSP;
    CRCPSP second;
    EXPECT_NE(first->indicatorName[14], second.indicatorName[14]);
    EXPECT_NE(second.indicatorName[13], second.indicatorName[14]);
    delete first;
    // The other engine's texts outlive the first engine.
    EXPECT_STREQ(second.indicatorName[14], "uLB1");
    EXPECT_STREQ(second.indicatorDescription[14], "uLB1 - number of times this LB was usefull");
}

// Reset clears the instance but keeps the settings and the results computed for it. The expected
// cpmLength of 7 is the chain 1 -> 2 with durations 3 + 4.
TEST(EngineObject, ResetKeepsParametersLimitsBoundsAndWindows)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{3, 4}, {5}, {{2}, {2}}, {{1, 2}}});
    engine.SetParameter(0, 1);
    engine.SetTimeLimit(5000);
    engine.SetVerbose(2);
    engine.renewableCount = 3;
    engine.executionsPerSecond = 17;
    int lb = engine.lowerBound;
    int ub = engine.upperBound;
    std::vector<int> windows = Values(engine.earliestStart);

    // Every expectation below reads values captured or set before this call.
    engine.Reset();

    EXPECT_EQ(engine.GetParameter(0), 1);
    EXPECT_EQ(engine.ParameterCount(), 10);
    EXPECT_EQ(engine.TimeLimit(), 5000);
    EXPECT_EQ(engine.Verbose(), 2);
    EXPECT_EQ(engine.indicatorName.Count(), 27);
    EXPECT_EQ(engine.lowerBound, lb);
    EXPECT_EQ(engine.upperBound, ub);
    EXPECT_EQ(engine.renewableCount, 3);
    EXPECT_EQ(engine.executionsPerSecond, 17);
    EXPECT_EQ(Values(engine.earliestStart), windows);
    EXPECT_EQ(engine.cpmLength, 7);
}

// Each work table and owned object is filled first, so that each zero, null or default read after
// Reset shows that Reset cleared it.
TEST(EngineObject, ResetEmptiesTheInstance)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{3, 4}, {5}, {{2}, {2}}, {{1, 2}}});
    engine.multiMode = 1;
    engine.tripletCount = 9;
    engine.timeFactor = 7;
    engine.labels.Add(CRCPSP::NewText("a|b"));
    engine.boundUseful[2][4] = 5;
    engine.chainCalls[1] = 8;
    // The engine owns these two objects, and Reset leaves both pointers null.
    engine.closureTriangle = new TClosureTriangle(4);
    engine.bestSchedule = new CSchedule(&engine);
    // Work tables of the bounds, filled as the bounds would.
    TVector<int>* vectors[] = {&engine.labelIndex,       &engine.pmEarliestStart, &engine.pmTails,
                               &engine.distinctStarts,   &engine.distinctFinishes, &engine.pmSpare,
                               &engine.pmBuiltStarts};
    for (TVector<int>* v : vectors) v->Add(3);
    TSetOfSets<int>* tables[] = {&engine.pmSets, &engine.triplets, &engine.transitiveSuccessors,
                                 &engine.transitivePredecessors};
    for (TSetOfSets<int>* t : tables) t->operator[](2).Add(1);
    engine.boundEnabled.Add(true);
    engine.pmWindows.Count(2, 2);
    // With N = 2 the rows cover activities 0..3, the two real ones plus source and sink, hence 4
    // rows; maxRequirement holds one entry for the one resource.
    engine.UpdateParallelLists();
    ASSERT_EQ(engine.ParallelRows().Count(), 4);
    ASSERT_EQ(engine.maxRequirement.Count(), 1);

    engine.Reset();

    for (TVector<int>* v : vectors) EXPECT_EQ(v->Count(), 0);
    for (TSetOfSets<int>* t : tables) EXPECT_EQ(t->Count(), 0);
    EXPECT_EQ(engine.boundEnabled.Count(), 0);
    EXPECT_EQ(engine.pmWindows.Count(), 0);
    EXPECT_EQ(engine.maxRequirement.Count(), 0);

    EXPECT_EQ(engine.duration.Count(), 0);
    EXPECT_EQ(engine.capacity.Count(), 0);
    EXPECT_EQ(engine.predecessors.Count(), 0);
    EXPECT_EQ(engine.successors.Count(), 0);
    EXPECT_EQ(engine.requirement.Count(), 0);
    EXPECT_FALSE(engine.ParallelListsCurrent());
    EXPECT_EQ(engine.ParallelRows().Count(), 0);
    EXPECT_EQ(engine.IncompatibleRows().Count(), 0);
    EXPECT_EQ(engine.minWork.Count(), 0);
    EXPECT_EQ(engine.closureTriangle, nullptr);
    EXPECT_EQ(engine.bestSchedule, nullptr);
    EXPECT_EQ(engine.multiMode, 0);
    // The empty engine's Indicator(8), #IT, also reads -1, since it reports tripletCount.
    EXPECT_EQ(engine.tripletCount, -1);
    EXPECT_EQ(engine.timeFactor, 1);
    // The labels table is not emptied but left holding the single text "0|0".
    ASSERT_EQ(engine.labels.Count(), 1);
    EXPECT_STREQ(engine.labels[0], "0|0");
    // Each of the four bound-statistics tables is rebuilt as 4 rows of 16 entries: useful counts
    // at 0, credits at g_initialCredit and chain call counts at 0.
    for (int q = 0; q < 4; ++q) {
        ASSERT_EQ(engine.boundUseful[q].Count(), 16);
        ASSERT_EQ(engine.boundCredit[q].Count(), 16);
        ASSERT_EQ(engine.boundPeriod[q].Count(), 16);
        ASSERT_EQ(engine.boundCountdown[q].Count(), 16);
        EXPECT_EQ(engine.boundUseful[q][4], 0);
        EXPECT_EQ(engine.boundCredit[q][15], g_initialCredit);
        EXPECT_EQ(engine.chainCalls[q], 0);
    }
}

// Reset reads g_initialCredit at call time, not the value seen at construction. The engine is
// built with credit 6, and after the global is restored Reset gives the saved value.
TEST(EngineObject, ResetTakesTheCurrentInitialCredit)
{
    int saved = g_initialCredit;
    g_initialCredit = 6;
    CRCPSP engine;
    EXPECT_EQ(engine.boundCredit[3][0], 6);
    // The global is restored before Reset, so the second check tells the two values apart and
    // later tests see the default again.
    g_initialCredit = saved;
    engine.Reset();
    EXPECT_EQ(engine.boundCredit[3][0], saved);
}

// These process-wide defaults are asserted here, so any test that changes them must restore them,
// as the test above does.
TEST(EngineObject, ProcessWideCreditsStartAtTwoAndTen)
{
    EXPECT_EQ(g_initialCredit, 2);
    EXPECT_EQ(g_creditCap, 10);
}

// Types 0 and 7 fall outside the known ones and read the fallback text. Types 4 and 5 are only
// required to be non-empty.
TEST(EngineObject, InformationTexts)
{
    CRCPSP engine;
    const std::pair<int, const char*> cases[] = {
        {1, "RCPSP"}, {2, "1.0"}, {3, "2014/11/03"}, {6, "Base RCPSP engine."},
        {0, "Information not available"}, {7, "Information not available"}};
    for (auto [type, text] : cases) EXPECT_STREQ(engine.Information(type), text) << type;
    EXPECT_GT(std::strlen(engine.Information(4)), 0u);
    EXPECT_GT(std::strlen(engine.Information(5)), 0u);
}

// Indices -1 and 27 fall outside the 27 indicators and read 0.
TEST(EngineObject, IndicatorsOfAnEmptyEngine)
{
    CRCPSP engine;
    EXPECT_EQ(engine.Indicator(8), -1);
    EXPECT_EQ(engine.Indicator(2), -2);
    EXPECT_EQ(engine.Indicator(0), -1);
    EXPECT_EQ(engine.Indicator(-1), 0);
    EXPECT_EQ(engine.Indicator(27), 0);
}

// The tables behind each indicator are set by hand so every expected value can be traced. N = 3
// and R = 2. #ES and #LF report the counts of distinctStarts and distinctFinishes. #IP counts the
// entries in rows 1..3: 1 + 2 = 3. #IT is tripletCount 6, and max PT is the longest duration, 4.
// Indicator 15 (uLB2) sums column 2 over all four rows: 1 + 2 = 3. Indicator 25 (uLB12) reads 5.
TEST(EngineObject, IndicatorsOfAnInstance)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{3, 4, 2}, {5, 1}, {{2}, {2}, {4}}, {{1, 2}}});
    engine.distinctStarts.Count(4);
    engine.distinctFinishes.Count(3);
    engine.tripletCount = 6;
    engine.boundUseful[0][2] = 1;
    engine.boundUseful[3][2] = 2;
    engine.boundUseful[1][12] = 5;
    // Lists of the engine's own, made by hand to show what is counted.
    engine.IncompatibleRows().Count(0, 0);
    engine.IncompatibleRows()[1].Add(3);
    engine.IncompatibleRows()[3].Add(1);
    engine.IncompatibleRows()[3].Add(2);
    engine.IncompatibleRows()[4].Add(9);  // the sink's row is not counted

    const std::pair<int, int> cases[] = {
        {0, engine.upperBound}, {1, engine.lowerBound}, {2, 3}, {3, 2}, {5, 4}, {6, 3}, {7, 3}, {8, 6},
        {9, 4}, {10, 0}, {11, 0}, {12, 0}, {13, 0}, {15, 3}, {25, 5}, {26, 0}};
    for (auto [index, value] : cases) EXPECT_EQ(engine.Indicator(index), value) << index;
    // The upper bound, with no search run, is the sum of the durations: 3 + 4 + 2 = 9.
    EXPECT_EQ(engine.Indicator(0), 9);
}

TEST(EngineObject, ExecutionRateIndicator)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{3}, {5}, {{2}}, {}});
    engine.executionsPerSecond = 40;
    EXPECT_EQ(engine.Indicator(4), 40);
    engine.executionsPerSecond = -1;
    engine.elapsed = 0;
    engine.stateCount = 1500;
    EXPECT_EQ(engine.Indicator(4), 0);
    engine.elapsed = 500;
    EXPECT_EQ(engine.Indicator(4), 3000);
    engine.stateCount = 1;
    engine.elapsed = 3;
    EXPECT_EQ(engine.Indicator(4), 333);
    engine.elapsed = 1500;
    engine.stateCount = 1;
    EXPECT_EQ(engine.Indicator(4), 1);  // 0.667 rounds up
    // A rate past the 32-bit range reads as the largest one.
    engine.elapsed = 1;
    // 2^40 states times 1000 per second in 1 ms is far past the int32 range.
    engine.stateCount = int64_t{1} << 40;
    EXPECT_EQ(engine.Indicator(4), INT32_MAX);
}

// A duration count of 2 means source and sink only, with no real activities. Every index then
// reads 0, even with upperBound and tripletCount set.
TEST(EngineObject, EveryIndicatorIsZeroWithoutRealActivities)
{
    CRCPSP engine;
    engine.duration.Count(2);
    engine.upperBound = 5;
    engine.tripletCount = 3;
    for (int index = -1; index <= 27; ++index) EXPECT_EQ(engine.Indicator(index), 0) << index;
}

// The time FakeClock reports; each test sets it before the engine reads the clock.
int32_t g_fakeNow = 0;
int32_t FakeClock() { return g_fakeNow; }

// Swaps the engine's clock function for the fake one for the lifetime of this object and puts the
// saved one back on destruction, so later tests run on the real clock.
struct ClockSwap {
    int32_t (*saved)() = TEngine::clock;
    ClockSwap() { TEngine::clock = FakeClock; }
    ~ClockSwap() { TEngine::clock = saved; }
};

// With stopDeadline -1 only the state limit and the marker are consulted. A limit of 10 stops at
// stateCount 10, not 9. A limit of 0 disables the check, and stopMarker 0 forces a stop.
TEST(EngineObject, StopWithoutDeadline)
{
    CRCPSP engine;
    EXPECT_EQ(engine.stopDeadline, -1);
    EXPECT_EQ(engine.stopMarker, -1);
    EXPECT_EQ(engine.stopCountdown, 0);
    EXPECT_FALSE(engine.Stop());
    engine.stopRequest = true;
    engine.SetTimeLimit(1);
    EXPECT_FALSE(engine.Stop());  // neither the request nor the time limit counts here
    engine.SetStateLimit(10);
    engine.stateCount = 9;
    EXPECT_FALSE(engine.Stop());
    engine.stateCount = 10;
    EXPECT_TRUE(engine.Stop());
    engine.SetStateLimit(0);
    EXPECT_FALSE(engine.Stop());
    engine.stopMarker = 0;
    EXPECT_TRUE(engine.Stop());
}

// Passing the deadline sets stopMarker to 0, so the next call stops without reading the clock
// again.
TEST(EngineObject, StopAtTheDeadline)
{
    ClockSwap swap;
    CRCPSP engine;
    engine.stopDeadline = 100;
    g_fakeNow = 150;
    EXPECT_TRUE(engine.Stop());
    EXPECT_EQ(engine.stopMarker, 0);
    EXPECT_TRUE(engine.Stop());
}

// Worked case: 200 states in 2000 ms is 0.1 per ms. The remaining 1000 ms would process 100
// states, and half of that is 50.
TEST(EngineObject, StopSpacesItsClockReadings)
{
    ClockSwap swap;
    struct Case {
        int32_t now;
        int64_t states;
        int64_t countdown;
        int64_t deadline = 3000;
    };
    // Started at 0, deadline 3000: after 2000 ms, half the states the
    // observed rate still processes is states / 4, clamped to 5..100. A far
    // deadline with very many states gives a value past the 64-bit range,
    // which still clamps to 100.
    const Case cases[] = {{500, 1000000, 10},
                          {2000, 200, 50},
                          {2000, 10, 5},
                          {2000, 4000, 100},
                          {2000, int64_t{4} << 60, 100, int64_t{1} << 40}};
    // Each case takes a fresh engine whose clock starts at fake time 0, so the elapsed time equals
    // c.now.
    for (const Case& c : cases) {
        CRCPSP engine;
        g_fakeNow = 0;
        engine.StartClock();
        engine.stopDeadline = c.deadline;
        engine.stateCount = c.states;
        g_fakeNow = c.now;
        EXPECT_FALSE(engine.Stop());
        EXPECT_EQ(engine.stopCountdown, c.countdown) << c.now << " " << c.states;
        // The next readings wait for the countdown.
        g_fakeNow = 5000;
        EXPECT_FALSE(engine.Stop());
        EXPECT_EQ(engine.stopCountdown, c.countdown - 1);
    }
}

// The engine is built without Preprocess, so the reads see only the edited tables.
TEST(EngineObject, GuardedAccessorsReadZeroAndWriteNothing)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{3, 4}, {5, 6}, {{1, 2}, {3, 4}}, {{1, 2}}}, false);
    // N = 2, R = 2.
    struct Read {
        const char* what;
        int value, expected;
    };
    const Read reads[] = {
        {"Capacity(0)", engine.Capacity(0), 0},
        {"Capacity(1)", engine.Capacity(1), 5},
        {"Capacity(3)", engine.Capacity(3), 0},
        {"CurrentRequirement(0,1)", engine.CurrentRequirement(0, 1), 0},
        {"CurrentRequirement(3,1)", engine.CurrentRequirement(3, 1), 0},
        {"CurrentRequirement(2,0)", engine.CurrentRequirement(2, 0), 0},
        {"CurrentRequirement(2,3)", engine.CurrentRequirement(2, 3), 0},
        {"CurrentRequirement(2,2)", engine.CurrentRequirement(2, 2), 4},
        {"PredecessorCount(-1)", engine.PredecessorCount(-1), 0},
        {"PredecessorCount(4)", engine.PredecessorCount(4), 0},
        {"PredecessorCount(3)", engine.PredecessorCount(3), 1},
        {"SuccessorCount(0)", engine.SuccessorCount(0), 1},
        {"SuccessorCount(4)", engine.SuccessorCount(4), 0},
        {"Predecessor(2,1)", engine.Predecessor(2, 1), 1},
        {"Predecessor(2,0)", engine.Predecessor(2, 0), 0},
        {"Predecessor(2,2)", engine.Predecessor(2, 2), 0},
        {"Predecessor(-5,1)", engine.Predecessor(-5, 1), 0},
        {"Successor(1,1)", engine.Successor(1, 1), 2},
        {"Successor(1,2)", engine.Successor(1, 2), 3},
        {"Successor(9,1)", engine.Successor(9, 1), 3},
        {"ModeCount(1)", engine.ModeCount(1), 1},
        {"ModeDuration(0,1)", engine.ModeDuration(0, 1), 0},
        {"ModeDuration(2,7)", engine.ModeDuration(2, 7), 4},
        {"Duration(3)", engine.Duration(3), 0},
        {"Duration(-1)", engine.Duration(-1), 0},
        {"LatestStart(-1)", engine.LatestStart(-1), 0},
        {"ActivityCount()", engine.ActivityCount(), 2},
        {"ResourceCount()", engine.ResourceCount(), 2},
    };
    for (const Read& r : reads) EXPECT_EQ(r.value, r.expected) << r.what;

    // Each write names a resource outside 1..2 or an activity outside 1..2. All of them must leave
    // the tables unchanged, and the rows of source 0 and sink 3 stay empty.
    engine.SetCapacity(0, 9);
    engine.SetCapacity(3, 9);
    engine.SetCurrentRequirement(0, 1, 9);
    engine.SetCurrentRequirement(3, 1, 9);
    engine.SetCurrentRequirement(1, 3, 9);
    engine.SetCurrentRequirement(1, -1, 9);
    EXPECT_EQ(Values(engine.capacity), (std::vector<int>{5, 6}));
    EXPECT_EQ(engine.requirement[0].Count(), 0);
    EXPECT_EQ(engine.requirement[3].Count(), 0);
    EXPECT_EQ(Values(engine.requirement[1]), (std::vector<int>{1, 2}));
    // In-range writes take effect, so the guards above reject only indices outside the counts.
    engine.SetCapacity(2, 8);
    engine.SetCurrentRequirement(1, 2, 7);
    EXPECT_EQ(engine.Capacity(2), 8);
    EXPECT_EQ(engine.CurrentRequirement(1, 2), 7);
}

// The horizon is the upper bound 7 from the chain 1 -> 2. Activity 2 must start by 7 - 4 = 3, so
// activity 1 starts by 0 and finishes by 0 + 3 = 3, while activity 2 finishes by 3 + 4 = 7.
TEST(EngineObject, LatestFinishAddsTheDuration)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{3, 4}, {5}, {{2}, {2}}, {{1, 2}}});
    // Horizon: the upper bound 7.
    EXPECT_EQ(engine.LatestStart(1), 0);
    EXPECT_EQ(engine.LatestFinish(1), 3);
    EXPECT_EQ(engine.LatestFinish(2), 7);
    EXPECT_EQ(engine.LatestFinish(3), 7);
}

// SATPart must return the embedded member itself, so the addresses are compared.
TEST(EngineObject, SATPartIsTheEmbeddedEngine)
{
    CRCPSP engine;
    EXPECT_EQ(&engine.SATPart(), &engine.sat);
}

// The engine owns a schedule, a closure triangle and label texts through raw
// pointers; a member-wise copy would free each of them twice.
TEST(EngineObject, CannotBeCopied)
{
    EXPECT_FALSE(std::is_copy_constructible_v<CRCPSP>);
    EXPECT_FALSE(std::is_copy_assignable_v<CRCPSP>);
}

// Four items give 4 * 3 / 2 = 6 pairs. Pairs (i, j) with i < j are numbered row by row: (0,1) = 0,
// (0,2) = 1, (0,3) = 2, (1,2) = 3, (1,3) = 4, (2,3) = 5.
TEST(EngineObject, ClosureTriangleBitNumbers)
{
    TClosureTriangle triangle(4);
    EXPECT_EQ(triangle.bits.bits, 6);
    EXPECT_EQ(triangle.Bit(0, 1), 0);
    EXPECT_EQ(triangle.Bit(0, 3), 2);
    EXPECT_EQ(triangle.Bit(1, 2), 3);
    EXPECT_EQ(triangle.Bit(2, 3), 5);
}

}  // namespace
