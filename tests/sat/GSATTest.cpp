#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Random.h"
#include "sat/TSATPB.h"

namespace {

// Stores a clause as the clause store keeps it: a slot plus one occurrence
// entry per literal (pseudo-Boolean literals sit at positions 2..m+1).
void Store(TSATPB& sat, std::initializer_list<int32_t> values)
{
    TVector<int32_t>& clause = *sat.clauses.NewSet();
    for (int32_t x : values) clause.Add(x);
    const int32_t index = sat.clauses.Count() - 1;
    const bool pb = clause.items[0] == -1;
    const int32_t m = (clause.count - 2) / 3;
    const int32_t from = pb ? 2 : 1, to = pb ? 2 + m : clause.count;
    for (int32_t i = from; i < to; ++i) {
        const int32_t l = clause.items[i];
        if (l == 0 || l > sat.VariableCount() || -l > sat.VariableCount()) continue;
        sat.occurrences[l > 0 ? 2 * l - 2 : -2 * l - 1].Add(index);
    }
}

void Set(TSATPB& sat, int32_t literal)
{
    const int32_t v = literal > 0 ? literal : -literal;
    sat.assigned->Set(v, 1);
    sat.value->Set(v, literal > 0);
}

// 1 true, -1 false, 0 unassigned.
int State(const TSATPB& sat, int32_t v)
{
    if (!sat.assigned->Test(v)) return 0;
    return sat.value->Test(v) ? 1 : -1;
}

// Restores the process-wide settings a test changes.
struct OrderGuard {
    ~OrderGuard()
    {
        g_variableOrder.Count(0);
        g_gsatRestartMode = 0;
    }
};

TEST(GSAT, OneSwapInsideAGroupClearsTheExcess)
{
    TSATPB sat;
    sat.SetVariables(3);
    // Variables 1 and 2 in group 1 (weights 4 and 2), 3 in group 2 (weight 3).
    Store(sat, {-1, 5, 1, 2, 3, 4, 2, 3, 1, 1, 2});
    Set(sat, 1);
    Set(sat, 3);
    EXPECT_EQ(sat.Violations(true), 3);  // 1 + (7 - 5)
    sat.contradiction = true;
    sat.SetVerbose(2);
    testing::internal::CaptureStdout();
    sat.GSAT();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nGSAT: Initial: 3. 0 Final: 0 ");
    EXPECT_FALSE(sat.contradiction);
    EXPECT_EQ(State(sat, 1), -1);
    EXPECT_EQ(State(sat, 2), 1);
    EXPECT_EQ(State(sat, 3), 1);
}

TEST(GSAT, NoAlternativeInAGroupKeepsTheContradiction)
{
    TSATPB sat;
    sat.SetVariables(2);
    // Each group holds one literal: nothing can be swapped.
    Store(sat, {-1, 3, 1, 2, 2, 2, 1, 2});
    Set(sat, 1);
    Set(sat, 2);
    sat.GSAT();
    EXPECT_TRUE(sat.contradiction);
    EXPECT_EQ(sat.Violations(true), 2);
    EXPECT_EQ(State(sat, 1), 1);
    EXPECT_EQ(State(sat, 2), 1);
}

TEST(GSAT, AtMostFourPassesEachApplyingTheBestSwap)
{
    TSATPB sat;
    sat.SetVariables(10);
    // Five clauses, each fixed by its own swap of 2v-1 (weight 2) for 2v.
    for (int32_t c = 0; c < 5; ++c) {
        const int32_t a = 2 * c + 1, b = 2 * c + 2;
        Store(sat, {-1, 1, a, b, 2, 1, 1, 1});
        Set(sat, a);
    }
    EXPECT_EQ(sat.Violations(true), 10);
    sat.SetVerbose(2);
    testing::internal::CaptureStdout();
    sat.GSAT();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nGSAT: Initial: 10. 8 6 4 2 Final: 2 ");
    EXPECT_TRUE(sat.contradiction);
    for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(State(sat, 2 * c + 2), 1) << c;
    EXPECT_EQ(State(sat, 9), 1);
}

TEST(GSAT, TightCardinalityClausesAreCompletedAndFollowed)
{
    TSATPB sat;
    sat.SetVariables(4);
    Store(sat, {2, 1, 2, 3});   // 1 false leaves exactly 2 and 3
    Store(sat, {1, -3, 4});     // 3 true then forces 4
    Set(sat, -1);
    sat.GSAT();
    EXPECT_EQ(State(sat, 2), 1);
    EXPECT_EQ(State(sat, 3), 1);
    EXPECT_EQ(State(sat, 4), 1);
    EXPECT_FALSE(sat.contradiction);
}

TEST(GSAT, VerdictNeedsEveryCardinalityClauseTrueBySign)
{
    struct Case {
        const char* name;
        std::vector<int32_t> literals;  // assigned before the run
        bool contradiction;
    };
    // One clause [1, -1, 2]: at least one of "1 false", "2 true".
    const Case cases[] = {
        {"negative literal true", {-1, -2}, false},
        {"positive literal true", {1, 2}, false},
        {"both literals false", {1, -2}, true},
        {"both open: nothing true yet", {}, true},
    };
    for (const Case& c : cases) {
        TSATPB sat;
        sat.SetVariables(2);
        Store(sat, {1, -1, 2});
        for (int32_t l : c.literals) Set(sat, l);
        sat.GSAT();
        EXPECT_EQ(sat.contradiction, c.contradiction) << c.name;
    }
}

TEST(GSAT, PseudoBooleanCostIgnoresCardinalityClauses)
{
    TSATPB sat;
    sat.SetVariables(2);
    Store(sat, {1, 1, 2});
    Store(sat, {-1, 1, 1, 2, 1, 1, 1, 1});
    Set(sat, -1);
    Set(sat, -2);
    EXPECT_EQ(sat.Violations(true), 0);
    EXPECT_EQ(sat.Violations(false), 1);
}

TEST(GSAT, EmptyOrderWithoutRestartsDrawsNoRandomNumber)
{
    SeedRandom(7);
    const int32_t index = g_randomIndex;
    TSATPB sat;
    sat.SetVariables(2);
    Store(sat, {-1, 1, 1, 2, 2, 2, 1, 2});
    Set(sat, 1);
    Set(sat, 2);
    sat.GSAT();
    EXPECT_EQ(g_randomIndex, index);
    EXPECT_TRUE(sat.contradiction);
}

TEST(GSAT, VariableOrderSetsOpenVariablesTrue)
{
    OrderGuard guard;
    TSATPB sat;
    sat.SetVariables(3);
    Store(sat, {1, -2, -3});  // 2 true forces 3 false
    g_variableOrder.Add(1);   // literal 2
    g_variableOrder.Add(2);   // literal 3: already false, left alone
    g_variableOrder.Add(-1);  // literal 0: no variable
    sat.GSAT();
    EXPECT_EQ(State(sat, 1), 0);
    EXPECT_EQ(State(sat, 2), 1);
    EXPECT_EQ(State(sat, 3), -1);
    EXPECT_FALSE(sat.contradiction);
}

TEST(GSAT, RestartWithRandomPolarities)
{
    OrderGuard guard;
    TSATPB sat;
    sat.SetVariables(6);
    for (int32_t x : {4, 0, 2, 5, 1, 3}) g_variableOrder.Add(x);
    Set(sat, 1);
    g_gsatRestartMode = 1;
    SeedRandom(12345);
    sat.GSATRestart();
    SeedRandom(12345);
    for (int32_t x : {4, 0, 2, 5, 1, 3}) {
        const int32_t v = x + 1;
        EXPECT_EQ(State(sat, v), (NextRandom() & 1u) ? 1 : -1) << v;
    }
}

TEST(GSAT, RestartInShuffledOrderFollowsForcings)
{
    OrderGuard guard;
    TSATPB sat;
    sat.SetVariables(4);
    Store(sat, {1, -1, -2});  // whichever of 1 and 2 comes first forbids the other
    for (int32_t x : {0, 1, 2, 3}) g_variableOrder.Add(x);
    g_gsatRestartMode = 2;
    SeedRandom(99);
    sat.GSATRestart();
    // The shuffle the restart performs, computed here again.
    SeedRandom(99);
    std::vector<int32_t> order = {0, 1, 2, 3};
    for (int32_t i = 3; i >= 1; --i) std::swap(order[i], order[NextRandom() % (i + 1)]);
    int32_t first = 0;
    for (int32_t x : order)
        if (first == 0 && x <= 1) first = x + 1;
    EXPECT_EQ(State(sat, first), 1);
    EXPECT_EQ(State(sat, 3 - first), -1);
    EXPECT_EQ(State(sat, 3), 1);
    EXPECT_EQ(State(sat, 4), 1);
}

TEST(GSAT, RestartsShareThePassLimit)
{
    OrderGuard guard;
    TSATPB sat;
    sat.SetVariables(2);
    // A clause no swap can repair; every restart costs one of the four turns.
    Store(sat, {-1, 1, 1, 2, 2, 2, 1, 2});
    g_variableOrder.Add(0);
    g_variableOrder.Add(1);
    g_gsatRestartMode = 2;
    sat.SetVerbose(2);
    testing::internal::CaptureStdout();
    sat.GSAT();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "\nGSAT: Initial: 4. |Final: 4 ");
    EXPECT_TRUE(sat.contradiction);
}

TEST(GSAT, LongChainOfForcingsDoesNotDeepenTheStack)
{
    const int32_t n = 200000;
    TSATPB sat;
    sat.SetVariables(n);
    for (int32_t v = 1; v < n; ++v) Store(sat, {1, -v, v + 1});
    Set(sat, 1);
    sat.LocalPropagate(1);
    EXPECT_EQ(State(sat, n), 1);
    EXPECT_EQ(State(sat, n / 2), 1);
}

// The group (weights 3 and 3, bound 4) retires its clause at load, so the
// pseudo-Boolean cost never sees it; the verdict weighs the clause as read.
TEST(GSAT, VerdictWeighsTheClausesAsRead)
{
    TSATPB sat;
    std::string text = "p satk 3 2\n-1 4 1 2 3 3 1 1 0\n1 1 3 0\n";
    ASSERT_TRUE(sat.LoadText(text.data()));
    Set(sat, 1);
    Set(sat, 2);
    EXPECT_EQ(sat.Violations(true), 0);
    sat.GSAT();
    EXPECT_TRUE(sat.contradiction);

    Set(sat, -2);
    sat.GSAT();
    EXPECT_FALSE(sat.contradiction);
}

TEST(GSAT, LiteralsOutsideTheVariablesAreNeverTrue)
{
    TSATPB sat;
    sat.SetVariables(2);
    // Literal 5 has no variable; -1 is no pseudo-Boolean literal, though
    // variable 1 is false.
    Store(sat, {-1, 0, -1, 5, 1, 1, 1, 1});
    Set(sat, -1);
    EXPECT_EQ(sat.LocalCheck(*sat.clauses.At(0)), 1);
    sat.GSAT();
    EXPECT_FALSE(sat.contradiction);
}

} // namespace
