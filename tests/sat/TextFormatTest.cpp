/*
 * Checks how TSATPB reads and writes its "p satk" text through the sat_text helpers. Load hands
 * LoadText a writable copy of the text, and Saved captures SaveInstance in memory. A clause is
 * either k followed by literals, at least k of which must hold, or -1, a bound K, and then m
 * literals, m weights and m group numbers. The tests cover the forms a text may take, what
 * propagation fixes while reading, contradictions, and malformed texts that empty the engine. They
 * also cover saves read back and the printing and file entry points.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sat/TSATPB.h"
#include "sat_text.h"

using namespace sat_test;

namespace {

// SaveInstance starts every text with these two comment lines, so each expected save is built on
// kHead.
const std::string kHead =
    "c satk format is like cnf format, but the first number in clauses\n"
    "c is the k value (number of literals that need to be satisfied)\n";

TEST(LoadText, UnitClauseSimplifiesTheStoredClauseAway)
{
    TSATPB sat;
    // The unit clause makes 1 false, so the first clause needs both -2 and 3: 2 goes false and 3
    // true. Slot 0 is left holding only k = 0, which Stored would skip. The save writes the three
    // fixed literals as one clause that asks for all three, under a header count of 2 for this one
    // slot.
    ASSERT_TRUE(Load(sat, "p satk 3 2\n2 1 -2 3 0\n1 -1 0\n"));
    EXPECT_FALSE(sat.contradiction);
    EXPECT_EQ(State(sat, 1), 0);
    EXPECT_EQ(State(sat, 2), 0);
    EXPECT_EQ(State(sat, 3), 1);
    EXPECT_EQ(sat.clauses.Count(), 1);
    EXPECT_EQ(Slot(sat, 0), std::vector<int32_t>{0});
    EXPECT_EQ(sat.Indicator(2), 0);
    EXPECT_EQ(Saved(sat), kHead + "p satk 3 2\n3 -1 -2 3 0\n");
}

// Texts that read the same: each row gives the text and the clauses stored.
struct TextCase {
    const char* name;
    const char* text;
    int32_t variables;
    // Compared with Stored, so this lists only clauses whose first number is not 0, after any
    // simplification made while reading.
    std::vector<std::vector<int32_t>> stored;
    std::vector<int> states;  // variables 1..n
};

// Lets gtest print a failing parameter by its name instead of its bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class LoadTextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(LoadTextCases, StoresTheClauses)
{
    const TextCase& c = GetParam();
    TSATPB sat;
    EXPECT_TRUE(Load(sat, c.text));
    EXPECT_FALSE(sat.contradiction);
    EXPECT_EQ(sat.Indicator(1), c.variables);
    EXPECT_EQ(Stored(sat), c.stored);
    for (int32_t v = 1; v <= c.variables; ++v) EXPECT_EQ(State(sat, v), c.states[v - 1]) << "variable " << v;
}

// A plain "p sat" clause gets k = 1 in front. In PlainFormat, "1 2 3" becomes {1, 1, 2, 3} and
// then loses literal 1, which the unit "-1" made false, leaving {1, 2, 3}. A clause whose k equals
// its literal count fixes all of them and is not stored, as in CommentBeforeHeader.
const TextCase kTextCases[] = {
    {"PlainFormat", "p sat 3 2\n1 2 3 0\n-1 0\n", 3, {{1, 2, 3}}, {0, -1, -1}},
    {"CommentBeforeHeader", "c p satk 9 9\np satk 2 1\n2 1 2 0\n", 2, {}, {1, 1}},
    {"CommentAfterCRLF", "p satk 3 1\r\nc 1 1 0\r\n1 1 2 0\r\n", 3, {{1, 1, 2}}, {-1, -1, -1}},
    {"CommentFirstLine", "c first\np satk 2 1\n1 1 2 0", 2, {{1, 1, 2}}, {-1, -1}},
    {"ClauseSpansLines", "p satk 4 2\n2 1\n2 3 0 1 -4\n 3 0\n", 4, {{2, 1, 2, 3}, {1, -4, 3}}, {-1, -1, -1, -1}},
    {"OneClausePerLine", "p satk 4 2\n2 1 2 3 0\n1 -4 3 0\n", 4, {{2, 1, 2, 3}, {1, -4, 3}}, {-1, -1, -1, -1}},
    {"CommasAndTabs", "p satk 4 2\n2,1\t2,,3 0\t1,-4 3 0", 4, {{2, 1, 2, 3}, {1, -4, 3}}, {-1, -1, -1, -1}},
    {"SatkBeforePlainHeaderWins", "p sat 9 9\np satk 2 1\n2 1 2 0\n", 2, {}, {1, 1}},
    {"TextBeforeHeaderIgnored", "junk 5 0 p satk 2 1 1 1 2 0", 2, {{1, 1, 2}}, {-1, -1}},
    {"UnterminatedClauseDropped", "p satk 2 2\n1 1 0\n1 2", 2, {}, {1, -1}},
    {"EmptyClausesIgnored", "p satk 2 1\n0 0\n1 1 2 0 0", 2, {{1, 1, 2}}, {-1, -1}},
    {"NoHeader", "1 1 2 0\n", 0, {}, {}},
    {"HeaderWithoutClauseCount", "p satk 3", 3, {}, {-1, -1, -1}},
    {"HeaderWithoutVariables", "p satk", 0, {}, {}},
    // A SATLIB file ends with "%" and "0" on lines of their own.
    {"SATLIBEnd", "p sat 3 2\n1 -2 0\n2 3 0\n%\n0\n\n", 3, {{1, 1, -2}, {1, 2, 3}}, {-1, -1, -1}},
    {"SATLIBEndWithoutItsZero", "p satk 3 1\n2 1 2 3 0\n%\n", 3, {{2, 1, 2, 3}}, {-1, -1, -1}},
    {"SATLIBEndDropsAnOpenClause", "p satk 3 1\n1 1 2 0\n1 3 %\n0\n", 3, {{1, 1, 2}}, {-1, -1, -1}},
    // Groups {1, 2} and {3, 4}: the least weights 2 + 5 use up K = 7.
    {"PseudoBooleanFixesAtLoad", "p satk 4 1\n-1 7 1 2 3 4 2 4 6 5 1 1 2 2 0\n", 4, {{-1, 7, 1, 4, 2, 5, 1, 2}},
     {-1, 0, 0, -1}},
    // Runs 1 2 | 3 | 4 with numbers 1 1 2 1: the only model is 1, 3, 4 true.
    {"PseudoBooleanGroupRuns", "p satk 4 1\n-1 7 1 2 3 4 5 6 1 1 1 1 2 1 0\n", 4,
     {{-1, 7, 1, 3, 4, 5, 1, 1, 1, 2, 1}}, {-1, 0, -1, -1}},
};

// The lambda names each instance after its row, so a failure reports a name such as
// Cases/LoadTextCases.StoresTheClauses/PlainFormat.
INSTANTIATE_TEST_SUITE_P(Cases, LoadTextCases, ::testing::ValuesIn(kTextCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(LoadText, PseudoBooleanScores)
{
    TSATPB sat;
    ASSERT_TRUE(Load(sat, "p satk 4 1\n-1 7 1 2 3 4 2 4 6 5 1 1 2 2 0\n"));
    // Scores follow (K - w) * 10 / K: variable 1, weight 2, gets 5 * 10 / 7 = 50 / 7, and variable
    // 4, weight 5, gets 20 / 7. The false variables 2 and 3 score 0.
    EXPECT_EQ(Vector(sat.pbScore), (std::vector<int32_t>{0, 50 / 7, 0, 0, 20 / 7}));
    // (K - w) * 10 of weights near the 32-bit limit is taken in 64 bits.
    ASSERT_TRUE(Load(sat, "p satk 3 1\n-1 2147483647 1 2 3 1 2147483646 2 1 1 2 0\n"));
    // Variable 2 drops out, because its weight K - 1 plus the 2 of variable 3, alone in its group,
    // would pass K. Variables 1 and 3 score (K - 1) * 10 / K and (K - 2) * 10 / K, both 9,
    // although (K - 1) * 10 overflows 32 bits.
    EXPECT_EQ(Stored(sat), (std::vector<std::vector<int32_t>>{{-1, 2147483647, 1, 3, 1, 2, 1, 2}}));
    EXPECT_EQ(sat.pbScore[1], 9);
    EXPECT_EQ(sat.pbScore[3], 9);
}

TEST(LoadText, ContradictionStopsTheReading)
{
    TSATPB sat;
    // Group 2 holds only variable 3, and its weight 6 already passes the bound 5, so no assignment
    // fits.
    ASSERT_TRUE(Load(sat, "p satk 3 2\n-1 5 1 2 3 2 4 6 1 1 2 0\n1 1 0\n"));
    EXPECT_TRUE(sat.contradiction);
    EXPECT_EQ(sat.Indicator(0), -1);
    // The violated clause is kept, the one after it is never read.
    EXPECT_EQ(Stored(sat), (std::vector<std::vector<int32_t>>{{-1, 5, 1, 2, 3, 2, 4, 6, 1, 1, 2}}));
    EXPECT_EQ(State(sat, 1), -1);
}

TEST(LoadText, ContradictionsAreWrittenSoThatTheyReadBack)
{
    // The first text asks for 3 true literals out of only 2. Each contradiction must still be one
    // after Saved and a second Load.
    const char* texts[] = {
        "p satk 2 1\n3 1 2 0\n",
        // 3 and 5 use up K = 3 and group {4} still needs 1: simplified
        // before the conflict was seen, the bound would be written as 0.
        "p satk 5 3\n1 3 0\n1 5 0\n-1 3 3 4 5 1 1 2 1 2 1 0\n",
    };
    for (const char* text : texts) {
        TSATPB sat;
        ASSERT_TRUE(Load(sat, text));
        EXPECT_TRUE(sat.contradiction) << text;
        const std::string written = Saved(sat);
        TSATPB again;
        ASSERT_TRUE(Load(again, written)) << written;
        EXPECT_TRUE(again.contradiction) << written;
    }
}

// The true literals the text fixes outweigh a clause whose group (weights 3
// and 3 under the bound 4) propagation retired at once.
TEST(LoadText, TrueLiteralsOutweighingARetiredClauseAreAContradiction)
{
    TSATPB sat;
    // Both literals true weigh 3 + 3 = 6, above the bound 4, yet the second clause demands both.
    ASSERT_TRUE(Load(sat, "p satk 2 2\n-1 4 1 2 3 3 1 1 0\n2 1 2 0\n"));
    EXPECT_TRUE(sat.contradiction);
    const std::string written = Saved(sat);
    TSATPB again;
    ASSERT_TRUE(Load(again, written));
    EXPECT_TRUE(again.contradiction) << written;
    // The clause alone has models: one of the two is true.
    ASSERT_TRUE(Load(sat, "p satk 2 2\n-1 4 1 2 3 3 1 1 0\n1 1 2 0\n"));
    EXPECT_FALSE(sat.contradiction);
}

struct MalformedCase {
    const char* name;
    const char* text;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class MalformedTexts : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedTexts, LeaveTheEngineEmpty)
{
    TSATPB sat;
    // A good instance is loaded first, so the checks below show that a failed Load also discards
    // what was there before.
    ASSERT_TRUE(Load(sat, "p satk 2 1\n1 1 2 0\n"));
    EXPECT_FALSE(Load(sat, GetParam().text));
    EXPECT_EQ(sat.Indicator(1), 0);
    EXPECT_EQ(sat.clauses.Count(), 0);
    EXPECT_FALSE(sat.contradiction);
    ASSERT_NE(sat.savedValue, nullptr);
    EXPECT_EQ(sat.savedValue->bits, 1);
}

// Each text makes Load return false. The cases cover numbers that do not fit 32 bits or carry a
// tail, literals beyond plus or minus n, and pseudo-Boolean bodies whose length is not three times
// m. They also cover negative bounds, weights or groups, and clauses after the SATLIB end.
const MalformedCase kMalformed[] = {
    {"LiteralAboveN", "p satk 2 1\n1 3 0\n"},
    {"LiteralBelowMinusN", "p satk 2 1\n1 -3 0\n"},
    {"PlainLiteralAboveN", "p sat 2 1\n1 2 3 0\n"},
    {"LiteralInt32Min", "p satk 2 1\n1 -2147483648 0\n"},
    {"NumberBeyond32Bits", "p satk 2 1\n1 2147483648 0\n"},
    {"VariablesBeyond32Bits", "p satk 99999999999 1\n"},
    {"VariablesBeyondTheEngine", "p satk 2000000 1\n"},
    {"ClauseCountBeyond32Bits", "p satk 2 -99999999999\n"},
    {"PseudoBooleanCountNotThreeFold", "p satk 3 1\n-1 5 1 2 3 1 0\n"},
    {"PseudoBooleanWithoutBound", "p satk 3 1\n-1 0\n"},
    {"PseudoBooleanNegativeBound", "p satk 3 1\n-1 -5 1 2 1 0\n"},
    {"PseudoBooleanNegativeWeight", "p satk 3 1\n-1 5 1 -2 1 0\n"},
    {"PseudoBooleanNegativeGroup", "p satk 3 1\n-1 5 1 2 -1 0\n"},
    {"PseudoBooleanLiteralAboveN", "p satk 3 1\n-1 5 4 2 1 0\n"},
    {"FirstNumberBelowMinusOne", "p satk 3 1\n-2 1 2 0\n"},
    {"MalformedAfterGoodClauses", "p satk 3 2\n1 1 2 0\n1 9 0\n"},
    {"WordThatIsNoNumber", "p satk 3 1\n2 1 x 2 3 0\n"},
    {"NumberWithATail", "p satk 3 1\n2 1 2abc 3 0\n"},
    {"SignAlone", "p satk 3 1\n1 - 2 0\n"},
    {"CountThatIsNoNumber", "p satk three 1\n1 1 0\n"},
    {"ClausesAfterTheSATLIBEnd", "p sat 2 2\n1 2 0\n%\n0\n-1 0\n"},
    {"PercentWithATail", "p sat 2 1\n1 2 0\n%0\n"},
    // A pseudo-Boolean literal is a variable made true by its group.
    {"PseudoBooleanNegativeLiteral", "p satk 4 1\n-1 3 -1 3 2 4 2 1 2 1 1 1 2 2 0\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, MalformedTexts, ::testing::ValuesIn(kMalformed),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SaveInstance, WritesTheLevelZeroStateAndEveryActiveClause)
{
    TSATPB sat;
    ASSERT_TRUE(Load(sat, "p satk 5 3\n2 1 2 3 0\n-1 3 3 4 5 1 1 2 1 2 1 1 2 2 0\n"));
    const std::string text = Saved(sat);
    // With nothing fixed at load, the first line is "0 0", an empty clause that reading skips, and
    // the pseudo-Boolean clause is written back as it was read.
    EXPECT_EQ(text, kHead + "p satk 5 3\n0 0\n2 1 2 3 0\n-1 3 3 4 5 1 1 2 1 2 1 1 2 2 0\n");
    // Assignments since the load are not written; the clauses they
    // simplified in place are.
    sat.Assign(1, -1);
    EXPECT_EQ(Saved(sat), kHead + "p satk 5 3\n0 0\n1 2 3 0\n");
    EXPECT_EQ(State(sat, 1), -1);
}

TEST(SaveInstance, BreaksLongClausesAfterEvery100thElement)
{
    std::string text = "p satk 150 1\n1";
    // k and the literals 1 to 99 make the first 100 elements before the break, and 100 to 149
    // follow on the next line. The header count is 2: the clause plus the "0 0" line.
    std::string expected = kHead + "p satk 150 2\n0 0\n1 ";
    for (int v = 1; v <= 149; ++v) {
        text += " " + std::to_string(v);
        expected += std::to_string(v) + " ";
        if (v == 99) expected += "\n";
    }
    text += " 0\n";
    expected += "0\n";
    TSATPB sat;
    ASSERT_TRUE(Load(sat, text));
    EXPECT_EQ(Saved(sat), expected);
    TSATPB again;
    ASSERT_TRUE(Load(again, Saved(sat)));
    EXPECT_EQ(Saved(again), expected);
}

TEST(SaveInstance, RoundTripIsStable)
{
    const char* texts[] = {
        "p satk 6 4\n1 -1 0\n2 2 3 4 0\n-1 9 2 3 4 5 3 4 5 6 1 1 2 2 0\n3 4 5 6 2 0\n",
        "p satk 4 2\n-1 5 1 2 3 2 3 1 1 2 2 0\n1 1 0\n",
        "p sat 3 2\n1 2 3 0\n-1 0\n",
    };
    for (const char* text : texts) {
        TSATPB sat;
        ASSERT_TRUE(Load(sat, text));
        // The first save must equal both the save of the reloaded engine and a second save from
        // the same engine.
        const std::string first = Saved(sat);
        TSATPB again;
        ASSERT_TRUE(Load(again, first));
        EXPECT_EQ(Saved(again), first) << text;
        EXPECT_EQ(Saved(sat), first) << text;
    }
}

TEST(SaveInstance, RoundTripKeepsTheClausesWhenSlotsWereFreed)
{
    // The first reading frees the slot of the second clause; the header counts
    // slots, so only it differs once the freed slot is gone.
    TSATPB sat;
    ASSERT_TRUE(Load(sat, "p satk 5 3\n1 4 5 0\n2 1 -2 3 0\n1 -1 0\n"));
    const std::string first = Saved(sat);
    EXPECT_EQ(first, kHead + "p satk 5 3\n3 -1 -2 3 0\n1 4 5 0\n");
    TSATPB again;
    ASSERT_TRUE(Load(again, first));
    const std::string second = Saved(again);
    EXPECT_EQ(second, kHead + "p satk 5 2\n3 -1 -2 3 0\n1 4 5 0\n");
    TSATPB third;
    ASSERT_TRUE(Load(third, second));
    EXPECT_EQ(Saved(third), second);
}

TEST(PrintSolution, ListsTheLiteralsFixedAtLoad)
{
    TSATPB sat;
    ASSERT_TRUE(Load(sat, "p satk 3 2\n2 1 -2 3 0\n1 -1 0\n"));
    char* data = nullptr;
    size_t size = 0;
    // open_memstream collects the output in a buffer it allocates. data and size are valid after
    // fclose, and the buffer is released with free.
    FILE* file = open_memstream(&data, &size);
    sat.PrintSolution(file);
    std::fclose(file);
    EXPECT_EQ(std::string(data, size), "\nAssignments: -1 -2 3 ");
    std::free(data);

    ASSERT_TRUE(Load(sat, "p satk 3 1\n1 1 -1 0\n"));
    file = open_memstream(&data, &size);
    sat.PrintSolution(file);
    std::fclose(file);
    // The clause "1 1 -1" holds under any assignment and fixes nothing, so PrintSolution writes
    // nothing.
    EXPECT_EQ(std::string(data, size), "");
    std::free(data);

    ASSERT_TRUE(Load(sat, "p satk 1 2\n1 1 0 1 -1 0\n"));
    file = open_memstream(&data, &size);
    sat.PrintSolution(file);
    std::fclose(file);
    // Variable 1 is made true and then required false, so the output reports the contradiction and
    // lists only the first assignment.
    EXPECT_EQ(std::string(data, size), "\nContradiction! \nAssignments: 1 ");
    std::free(data);
}

TEST(LoadInstance, ReadsAWholeFileAndKeepsTheInstanceOfAnEmptyOne)
{
    FILE* file = std::tmpfile();
    std::fputs("c made by hand\np satk 3 1\n2 1 2 3 0\n", file);
    std::rewind(file);
    TSATPB sat;
    sat.LoadInstance(file);
    EXPECT_EQ(sat.Indicator(1), 3);
    EXPECT_EQ(Stored(sat), (std::vector<std::vector<int32_t>>{{2, 1, 2, 3}}));
    std::fclose(file);

    FILE* empty = std::tmpfile();
    sat.LoadInstance(empty);
    EXPECT_EQ(sat.Indicator(1), 3);
    sat.ReadInput(empty);
    std::fclose(empty);

    sat.SetVerbose(1);
    FILE* again = std::tmpfile();
    std::fputs("p satk 1 0\n", again);
    testing::internal::CaptureStdout();
    sat.LoadInstance(again);
    // rfind from position 0 can match only at the start, so this checks that the captured output
    // begins with the timing line.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Loading time (miliseconds): ", 0), 0u);
    std::fclose(again);
}

}  // namespace
