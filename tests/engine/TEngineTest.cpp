/*
 * Tests the TEngine base class through CountingEngine, a minimal engine whose five pure operations
 * only count calls and whose Declare appends one parameter. The fixture replaces the static
 * TEngine::clock with FakeClock, which returns g_now, before each test, and restores HostClock
 * afterwards, so every clock reading in StartClock, StopClock, Stop and SetSeed is set by the
 * test. SetSeed also writes the process-wide g_randomState and g_randomIndex, so the seeding tests
 * read those globals directly. The cases cover reset values, parameter tables that grow when
 * indexed, "none" answers for out-of-range text, millisecond timing across the 32-bit wrap, stop
 * conditions, information texts and copies.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/Host.h"
#include "engine/Random.h"
#include "engine/TEngine.h"

namespace {

// The smallest engine there is: the pure operations do nothing but count.
class CountingEngine : public TEngine {
public:
    // Each override adds one, so one call to each of the five gives 5, as the dispatch test
    // expects.
    int calls = 0;
    void RunTest() override { ++calls; }
    void LoadInstance(FILE*) override { ++calls; }
    void SaveInstance(FILE*) override { ++calls; }
    void ReadInput(FILE*) override { ++calls; }
    void PrintSolution(FILE*) override { ++calls; }

    // Declares one parameter the way the engines do: value, name,
    // description, minimum, maximum.
    void Declare(int32_t value, char const* name, char const* description, int32_t min, int32_t max)
    {
        // All five tables are appended in step, so index i names the same parameter in each; the
        // tests read them back by index.
        parameterValue.Add(value);
        parameterName.Add(name);
        parameterDescription.Add(description);
        parameterMin.Add(min);
        parameterMax.Add(max);
    }
};

int32_t g_now = 0;
int32_t FakeClock() { return g_now; }

// Every test runs on a clock it sets itself.
class TEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_now = 0;
        TEngine::clock = FakeClock;
    }
    // TEngine::clock is static and shared by every engine, so leaving FakeClock in place would
    // carry into later tests.
    void TearDown() override { TEngine::clock = HostClock; }
};

// The values every reset leaves, whatever the engine held before.
void ExpectResetValues(CountingEngine& e)
{
    EXPECT_EQ(e.ReservedValue(), 10);
    EXPECT_EQ(e.Verbose(), 0);
    EXPECT_EQ(e.StateLimit(), 0);
    EXPECT_EQ(e.TimeLimit(), 0);
    EXPECT_EQ(e.MaxLevel(), 0);
    EXPECT_EQ(e.StateCount(), 0);
    EXPECT_EQ(e.ElapsedTime(), 0);
    EXPECT_FALSE(e.stopRequest);
    EXPECT_EQ(e.seed, 0);
}

}  // namespace

TEST_F(TEngineTest, FreshEngineHasTheResetValues)
{
    // The clock reads 4321 at construction, yet ElapsedTime is still 0: a new engine starts with
    // nothing elapsed.
    g_now = 4321;
    CountingEngine e;
    ExpectResetValues(e);
    EXPECT_EQ(e.ParameterCount(), 0);
    EXPECT_EQ(e.Indicator(0), 0);
    EXPECT_EQ(e.Indicator(99), 0);
}

TEST_F(TEngineTest, ParametersUseGrowAccessAndNoRangeCheck)
{
    CountingEngine e;
    // A name lookup past the end answers "none" without growing anything, while GetParameter(3)
    // grows parameterValue to 4 zeroed entries, and ParameterCount reports that size.
    EXPECT_STREQ(e.ParameterName(0), "none");
    EXPECT_EQ(e.GetParameter(3), 0);
    EXPECT_EQ(e.ParameterCount(), 4);

    CountingEngine d;
    d.Declare(2, "Format", "Input format", 0, 7);
    d.Declare(1, "Other", "Another one", -1, 1);
    EXPECT_EQ(d.ParameterCount(), 2);
    EXPECT_STREQ(d.ParameterName(1), "Other");
    EXPECT_STREQ(d.ParameterDescription(0), "Input format");
    EXPECT_EQ(d.ParameterMin(1), -1);
    EXPECT_EQ(d.ParameterMax(0), 7);
    d.SetParameter(0, 99);  // beyond the maximum: stored as given
    EXPECT_EQ(d.GetParameter(0), 99);

    // Each table grows on its own: SetParameter(5) makes 6 values with entry 4 zero,
    // ParameterMax(6) raises parameterMax from 2 to 7, and ParameterMin(3) raises parameterMin
    // from 2 to 4.
    d.SetParameter(5, 3);
    EXPECT_EQ(d.ParameterCount(), 6);
    EXPECT_EQ(d.GetParameter(4), 0);
    EXPECT_EQ(d.ParameterMax(6), 0);
    EXPECT_EQ(d.parameterMax.Count(), 7);
    EXPECT_EQ(d.ParameterMin(3), 0);
    EXPECT_EQ(d.parameterMin.Count(), 4);
}

TEST_F(TEngineTest, TextLookupsOutOfRangeAnswerNone)
{
    CountingEngine e;
    e.Declare(0, "Alpha", "First", 0, 1);
    e.verboseText.Add("quiet");
    e.verboseText.Add("loud");
    struct Case {
        const char* what;
        char const* answer;
        const char* expected;
    };
    const Case cases[] = {
        {"name 0", e.ParameterName(0), "Alpha"},
        {"name 1", e.ParameterName(1), "none"},
        {"name -1", e.ParameterName(-1), "none"},
        {"description 0", e.ParameterDescription(0), "First"},
        {"description 1", e.ParameterDescription(1), "none"},
        {"description -2", e.ParameterDescription(-2), "none"},
        {"verbose 1", e.VerboseDescription(1), "loud"},
        {"verbose 2", e.VerboseDescription(2), "none"},
        {"verbose -1", e.VerboseDescription(-1), "none"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.answer, c.expected) << c.what;
    EXPECT_EQ(e.parameterName.Count(), 1);  // text lookups never grow
    EXPECT_EQ(e.verboseText.Count(), 2);

    // An entry that came only by growth has no text of its own.
    e.parameterName[3];
    EXPECT_STREQ(e.ParameterName(2), "none");
}

TEST_F(TEngineTest, ResetRestoresValuesAndEmptiesTablesButKeepsTheClock)
{
    g_now = 500;
    CountingEngine e;
    e.StartClock();
    e.Declare(1, "A", "a", 0, 2);
    e.verboseText.Add("v");
    e.indicatorName.Add("i");
    e.indicatorDescription.Add("d");
    e.SetReservedValue(3);
    e.SetVerbose(2);
    e.SetStateLimit(5);
    e.SetTimeLimit(6);
    e.maxLevel = 7;
    e.stateCount = 8;
    e.elapsed = 9;
    e.stopRequest = true;
    e.SetSeed(11);
    // Recorded to show that Reset empties the tables but keeps their storage.
    const int32_t slots = e.parameterName.allocated;

    e.Reset();
    ExpectResetValues(e);
    // Reset leaves startClock at the 500 read by StartClock, even though it sets ElapsedTime back
    // to 0.
    EXPECT_EQ(e.startClock, 500);
    EXPECT_EQ(e.ParameterCount(), 0);
    EXPECT_EQ(e.parameterName.Count(), 0);
    EXPECT_EQ(e.parameterName.allocated, slots);
    EXPECT_EQ(e.parameterDescription.Count(), 0);
    EXPECT_EQ(e.parameterMin.Count(), 0);
    EXPECT_EQ(e.parameterMax.Count(), 0);
    EXPECT_EQ(e.verboseText.Count(), 0);
    EXPECT_EQ(e.indicatorName.Count(), 0);
    EXPECT_EQ(e.indicatorDescription.Count(), 0);
}

TEST_F(TEngineTest, ClockMeasuresInMilliseconds)
{
    CountingEngine e;
    g_now = 1000;
    EXPECT_EQ(e.StartClock(), 1000);
    EXPECT_EQ(e.startClock, 1000);
    g_now = 3500;
    e.StopClock();
    EXPECT_EQ(e.ElapsedTime(), 2500);

    // The clock wraps around 32 bits: the difference still comes out right.
    g_now = INT32_MAX - 999;
    e.StartClock();
    // Read as signed, the stop time is negative. Unsigned, it is 2001 past INT32_MAX, while the
    // start is 999 below it, so the difference mod 2^32 is 3000.
    g_now = static_cast<int32_t>(static_cast<uint32_t>(INT32_MAX) + 2001u);
    e.StopClock();
    EXPECT_EQ(e.ElapsedTime(), 3000);
}

TEST_F(TEngineTest, StopHonoursRequestTimeAndStateLimits)
{
    struct Case {
        const char* what;
        bool request;
        int64_t timeLimit;
        int32_t spent;
        int64_t stateLimit;
        int64_t states;
        bool stop;
    };
    // The expected answers fit a whole-second comparison: a limit of 1500 is 1 s, which 1999 ms (1
    // s) does not pass and 2000 ms (2 s) does; a limit of 999 is 0 s, which 1000 ms passes. A
    // limit of 0 sets no limit. The state limit stops only once the count exceeds it, at 11 for a
    // limit of 10.
    const Case cases[] = {
        {"nothing set", false, 0, 1000000, 0, 1000000, false},
        {"request", true, 0, 0, 0, 0, true},
        {"1500 ms at 1999", false, 1500, 1999, 0, 0, false},
        {"1500 ms at 2000", false, 1500, 2000, 0, 0, true},
        {"1000 ms at 1999", false, 1000, 1999, 0, 0, false},
        {"999 ms at 1000", false, 999, 1000, 0, 0, true},
        {"10 states at 10", false, 0, 0, 10, 10, false},
        {"10 states at 11", false, 0, 0, 10, 11, true},
        {"time limit passed, state limit not", false, 1500, 5000, 10, 0, true},
    };
    for (const Case& c : cases) {
        CountingEngine e;
        g_now = 7000;
        e.StartClock();
        e.stopRequest = c.request;
        e.SetTimeLimit(c.timeLimit);
        e.SetStateLimit(c.stateLimit);
        e.stateCount = c.states;
        g_now = 7000 + c.spent;
        EXPECT_EQ(e.Stop(), c.stop) << c.what;
    }
}

TEST_F(TEngineTest, StopMeasuresAcrossTheClockWrap)
{
    CountingEngine e;
    g_now = INT32_MAX - 500;
    e.StartClock();
    e.SetTimeLimit(1500);
    // The start is 500 below INT32_MAX and the end 1500 above it, 2000 ms in all, which is past
    // the 1 s of a 1500 limit.
    g_now = static_cast<int32_t>(static_cast<uint32_t>(INT32_MAX) + 1500u);  // 2000 ms later
    EXPECT_TRUE(e.Stop());
}

TEST_F(TEngineTest, SetSeedSeedsTheProcessGenerator)
{
    g_now = 2024;
    CountingEngine e;
    // -1 keeps the stored seed. A fresh engine stores 0, and 0 seeds from the clock, so word 0 is
    // 2024, word 1 is 2024 * 69069, and index 27 makes the next draw regenerate.
    e.SetSeed(-1);  // fresh engine: seed 0, so the clock seeds
    EXPECT_EQ(e.seed, 0);
    EXPECT_EQ(g_randomState[0], 2024u);
    EXPECT_EQ(g_randomState[1], 2024u * 69069u);
    EXPECT_EQ(g_randomIndex, 27);

    e.SetSeed(77);
    EXPECT_EQ(e.seed, 77);
    EXPECT_EQ(g_randomState[0], 77u);
    g_now = 99;
    e.SetSeed(-1);  // keeps 77
    EXPECT_EQ(e.seed, 77);
    EXPECT_EQ(g_randomState[0], 77u);

    // 0 stores 0 and seeds from the clock's current 99 without keeping that value as the seed.
    e.SetSeed(0);  // back to the clock, which is not stored
    EXPECT_EQ(e.seed, 0);
    EXPECT_EQ(g_randomState[0], 99u);
}

// The seeding chain multiplies in unsigned 32 bits; a negative seed or one
// near the top of the range must wrap, not overflow.
TEST_F(TEngineTest, NegativeSeedsWrapInThirtyTwoBits)
{
    CountingEngine e;
    e.SetSeed(-5);
    EXPECT_EQ(e.seed, -5);
    // The same chain as in seeding: starting from -5 as 32 unsigned bits, each word is the
    // previous one times 69069 mod 2^32.
    uint32_t word = 0xfffffffbu;
    for (int k = 0; k < kRandomWords; ++k) {
        EXPECT_EQ(g_randomState[k], word) << k;
        word *= 69069u;
    }
    // Values computed independently of this code (see RandomTest.cpp).
    EXPECT_EQ(NextRandom(), 0xd7ca72cau);
    EXPECT_EQ(NextRandom(), 0xc5a76e67u);

    e.SetSeed(INT32_MAX);
    // The wrapped product shows the multiply is unsigned, and the first value matches the golden
    // list for seed 0x7fffffff.
    EXPECT_EQ(g_randomState[1], 0x7fffffffu * 69069u);
    EXPECT_EQ(NextRandom(), 0x8c3a4dc7u);
}

TEST_F(TEngineTest, InformationTexts)
{
    CountingEngine e;
    struct Case {
        int32_t type;
        const char* text;
    };
    // Types 1 to 6 each have a default text; every other type, 0 and negatives included, gets the
    // same fallback.
    const Case cases[] = {
        {1, "Unknown"},
        {2, "0.0"},
        {3, "1900/01/01"},
        {4, "Unknown"},
        {5, "None"},
        {6, "None"},
        {7, "Information not available"},
        {0, "Information not available"},
        {-1, "Information not available"},
    };
    for (const Case& c : cases) EXPECT_STREQ(e.Information(c.type), c.text) << c.type;
}

TEST_F(TEngineTest, PureOperationsReachTheDerivedEngine)
{
    CountingEngine derived;
    TEngine& e = derived;
    e.RunTest();
    e.LoadInstance(nullptr);
    // CountingEngine ignores its FILE argument, so null and stdout only show that the call reaches
    // the override through a base reference.
    e.SaveInstance(stdout);
    e.ReadInput(nullptr);
    e.PrintSolution(stdout);
    EXPECT_EQ(derived.calls, 5);
}

TEST_F(TEngineTest, CopiedEnginesHaveTheirOwnTables)
{
    CountingEngine e;
    e.Declare(4, "P", "p", 0, 9);
    CountingEngine copy(e);
    copy.SetParameter(0, 5);
    EXPECT_EQ(e.GetParameter(0), 4);
    // Different item pointers show that the copy constructor gives the copy its own parameter
    // storage, not a shared one.
    EXPECT_NE(copy.parameterValue.items, e.parameterValue.items);
    EXPECT_STREQ(copy.ParameterName(0), "P");
}
