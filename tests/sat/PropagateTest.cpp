#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sat/TSATPB.h"
#include "sat_text.h"

using namespace sat_test;

namespace {

// An engine of n variables with the given clauses stored as they are.
void Prepare(TSATPB& sat, int32_t n, const std::vector<std::vector<int32_t>>& clauses)
{
    sat.Reset();
    sat.SetVariables(n);
    for (const auto& c : clauses) sat.AddClause(Values(c));
}

TEST(AddClause, RefusesEmptyAndInactiveClauses)
{
    TSATPB sat;
    Prepare(sat, 3, {});
    EXPECT_EQ(sat.AddClause(Values({})), -1);
    EXPECT_EQ(sat.AddClause(Values({0, 1, 2})), -1);
    EXPECT_EQ(sat.clauses.Count(), 0);
}

TEST(AddClause, IndexesLiteralsAndReusesFreedSlotsLastFirst)
{
    TSATPB sat;
    Prepare(sat, 4, {});
    for (int k = 0; k < 6; ++k) EXPECT_EQ(sat.AddClause(Values({1, 1, -2})), k);
    EXPECT_EQ(Vector(sat.occurrences[0]), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    sat.RemoveClause(5);
    sat.RemoveClause(2);
    EXPECT_EQ(Slot(sat, 5), (std::vector<int32_t>{0}));
    EXPECT_EQ(Vector(sat.occurrences[0]), (std::vector<int32_t>{0, 1, 3, 4}));
    EXPECT_EQ(Vector(sat.occurrences[3]), (std::vector<int32_t>{0, 1, 3, 4}));
    // Removing a free slot again must not hand it out twice.
    sat.RemoveClause(2);
    EXPECT_EQ(sat.AddClause(Values({2, 3, 4})), 2);
    EXPECT_EQ(sat.AddClause(Values({-1, 5, 3, 4, 2, 2, 1, 1})), 5);
    EXPECT_EQ(sat.AddClause(Values({1, 1})), 6);
    // A pseudo-Boolean clause indexes its literals only, not its numbers.
    EXPECT_EQ(Vector(sat.occurrences[4]), (std::vector<int32_t>{2, 5}));
    EXPECT_EQ(Vector(sat.occurrences[6]), (std::vector<int32_t>{2, 5}));
    EXPECT_EQ(Vector(sat.occurrences[2]), std::vector<int32_t>{});
}

TEST(Assign, SameLiteralTwiceAndItsNegation)
{
    TSATPB sat;
    Prepare(sat, 3, {});
    sat.Assign(2, -1);
    sat.Assign(2, -1);
    EXPECT_EQ(Vector(sat.trail), std::vector<int32_t>{2});
    EXPECT_FALSE(sat.contradiction);
    sat.Assign(-2, -1);
    EXPECT_TRUE(sat.contradiction);
    EXPECT_EQ(Vector(sat.trail), std::vector<int32_t>{2});
    EXPECT_EQ(State(sat, 2), 1);
}

TEST(Assign, ALiteralWithoutItsVariableIsAContradiction)
{
    for (int32_t literal : {0, 4, -4, INT32_MIN, INT32_MAX}) {
        TSATPB sat;
        Prepare(sat, 3, {{1, 1, 2}});
        sat.Assign(literal, -1);
        EXPECT_TRUE(sat.contradiction) << literal;
        EXPECT_EQ(sat.trail.count, 0) << literal;
    }
}

TEST(Propagate, LevelZeroShortensClausesAndRemovesSatisfiedOnes)
{
    TSATPB sat;
    Prepare(sat, 4, {{2, 1, 2, 3}, {1, 1}});
    // The unit clause is stored as it is; only an assignment propagates.
    sat.Assign(-1, -1);
    EXPECT_TRUE(sat.contradiction);  // the stored unit clause [1, 1] is violated

    Prepare(sat, 4, {{2, 1, 2, 3}, {1, -2, 4}});
    sat.Assign(-1, -1);
    EXPECT_FALSE(sat.contradiction);
    EXPECT_EQ(State(sat, 2), 1);
    EXPECT_EQ(State(sat, 3), 1);
    EXPECT_EQ(State(sat, 4), 1);  // through the second clause
    EXPECT_EQ(Slot(sat, 0), std::vector<int32_t>{0});
    EXPECT_EQ(Slot(sat, 1), std::vector<int32_t>{0});
    EXPECT_EQ(Vector(sat.freeSlots).size(), 2u);
    EXPECT_EQ(Vector(sat.trail), (std::vector<int32_t>{-1, 2, 3, 4}));
}

TEST(Propagate, SearchModeKeepsClausesAndLeavesTheActiveList)
{
    TSATPB sat;
    Prepare(sat, 3, {{2, 1, 2, 3}});
    sat.active.Add(0);
    sat.level = 1;
    sat.Assign(-1, -1);
    EXPECT_FALSE(sat.contradiction);
    EXPECT_EQ(State(sat, 2), 1);
    EXPECT_EQ(State(sat, 3), 1);
    EXPECT_EQ(Slot(sat, 0), (std::vector<int32_t>{2, 1, 2, 3}));
    EXPECT_EQ(sat.active.count, 0);
    EXPECT_EQ(sat.levelOf[2], 1);
    EXPECT_EQ(sat.reasonOf[2], 0);
}

TEST(Propagate, SearchModeVisitsOnlyActiveClauses)
{
    TSATPB sat;
    Prepare(sat, 3, {{1, 1, 2}});
    sat.level = 1;
    sat.Assign(-1, -1);
    EXPECT_EQ(State(sat, 2), -1);
}

// Each case: clause, literals assigned before (outside propagation, no
// clause stored), expected contradiction and the states of variables 1..n.
struct ClauseCase {
    const char* name;
    int32_t n;
    std::vector<int32_t> clause;
    std::vector<int32_t> assigned;
    int32_t level;
    bool contradiction;
    std::vector<int> states;  // variables 1..n after the call
    std::vector<int32_t> after;  // the clause afterwards
};

void PrintTo(const ClauseCase& c, std::ostream* os) { *os << c.name; }

class PropagateClauseCases : public ::testing::TestWithParam<ClauseCase> {};

TEST_P(PropagateClauseCases, Verdict)
{
    const ClauseCase& c = GetParam();
    TSATPB sat;
    Prepare(sat, c.n, {});
    for (int32_t l : c.assigned) sat.Assign(l, -1);
    ASSERT_FALSE(sat.contradiction);
    sat.level = c.level;
    TVector<int32_t> clause = Values(c.clause);
    sat.PropagateClause(clause, -1);
    EXPECT_EQ(sat.contradiction, c.contradiction);
    for (int32_t v = 1; v <= c.n; ++v) EXPECT_EQ(State(sat, v), c.states[v - 1]) << "variable " << v;
    EXPECT_EQ(Vector(clause), c.after);
}

const ClauseCase kClauseCases[] = {
    {"CardinalityLevelZeroDeletesAndForces", 3, {2, 1, 2, 3}, {-1}, 0, false, {0, 1, 1}, {0, 2, 3}},
    {"CardinalityLevelZeroLowersK", 4, {2, 1, 2, 3, 4}, {1}, 0, false, {1, -1, -1, -1}, {1, 2, 3, 4}},
    {"CardinalityAboveItsLiteralsWithBothTrue", 2, {3, 1, 2}, {1, 2}, 0, true, {1, 1}, {1}},
    {"CardinalityAboveItsLiteralsWithOneFalse", 2, {3, 1, 2}, {-1}, 0, true, {0, -1}, {3, 1, 2}},
    {"CardinalityAboveItsLiteralsUntouched", 2, {3, 1, 2}, {}, 0, true, {-1, -1}, {3, 1, 2}},
    {"CardinalityHugeK", 2, {INT32_MAX, 1, 2}, {}, 0, true, {-1, -1}, {INT32_MAX, 1, 2}},
    {"CardinalitySatisfied", 3, {2, 1, 2, 3}, {1, 3}, 0, false, {1, -1, 1}, {0, 2, 3}},
    {"PlainClauseAllFalse", 2, {1, 1, 2}, {-1, -2}, 0, true, {0, 0}, {1, 2}},
    // [-1, 10 | 1 2 3 | 5 7 4 | 1 1 2]: least weights 5 + 4 = 9 <= 10; most
    // 7 + 4 = 11 > 10, so literal 2 (7 - 5 > 10 - 9) cannot be true.
    {"PseudoBooleanForbids", 3, {-1, 10, 1, 2, 3, 5, 7, 4, 1, 1, 2}, {}, 0, false, {-1, 0, -1},
     {-1, 10, 1, 3, 5, 4, 1, 2}},
    {"PseudoBooleanForbidsWithATrueLiteral", 3, {-1, 10, 1, 2, 3, 5, 7, 4, 1, 1, 2}, {3}, 0, false, {-1, 0, 1},
     {-1, 6, 1, 5, 1}},
    // Literal 1 true: its group adds nothing more, 2 false is a model.
    {"PseudoBooleanTrueLiteralOfAGroup", 3, {-1, 10, 1, 2, 3, 5, 7, 4, 1, 1, 2}, {1}, 0, false, {1, -1, -1}, {0, 10, 1, 2, 3, 5, 7, 4, 1, 1, 2}},
    {"PseudoBooleanAllFalseGroupAddsNothing", 3, {-1, 4, 1, 2, 3, 5, 7, 4, 1, 1, 2}, {-1, -2}, 0, false,
     {0, 0, -1}, {0, 4, 3, 4, 2}},
    {"PseudoBooleanSumAboveK", 2, {-1, 5, 1, 2, 3, 3, 1, 2}, {1, 2}, 0, true, {1, 1}, {-1, 5, 1, 2, 3, 3, 1, 2}},
    {"PseudoBooleanLeastAboveK", 2, {-1, 5, 1, 2, 3, 6, 1, 2}, {}, 0, true, {-1, -1}, {-1, 5, 1, 2, 3, 6, 1, 2}},
    // Weights that each fit in 32 bits but whose sum does not.
    {"PseudoBooleanWideSums", 2, {-1, INT32_MAX, 1, 2, INT32_MAX, INT32_MAX, 1, 2}, {}, 0, true, {-1, -1},
     {-1, INT32_MAX, 1, 2, INT32_MAX, INT32_MAX, 1, 2}},
    {"PseudoBooleanWideTrueSum", 2, {-1, INT32_MAX, 1, 2, INT32_MAX, INT32_MAX, 1, 2}, {1, 2}, 0, true, {1, 1},
     {-1, INT32_MAX, 1, 2, INT32_MAX, INT32_MAX, 1, 2}},
};

INSTANTIATE_TEST_SUITE_P(Cases, PropagateClauseCases, ::testing::ValuesIn(kClauseCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PropagateClause, GroupRunsKeepTheirOwnLeastWeights)
{
    // Literals 1 2 | 3 | 4 with groups 1 1 2 1: the third run reuses number
    // 1. Least weights 5 + 1 + 1 = 7 = K: only literal 2 (6 - 5 > 0) is
    // forbidden.
    TSATPB sat;
    Prepare(sat, 4, {});
    TVector<int32_t> clause = Values({-1, 7, 1, 2, 3, 4, 5, 6, 1, 1, 1, 1, 2, 1});
    sat.PropagateClause(clause, -1);
    EXPECT_FALSE(sat.contradiction);
    EXPECT_EQ(State(sat, 1), -1);
    EXPECT_EQ(State(sat, 2), 0);
    EXPECT_EQ(State(sat, 3), -1);
    EXPECT_EQ(State(sat, 4), -1);
}

TEST(PropagateClause, ARunDeletedAtLevelZeroDoesNotJoinItsNeighbours)
{
    // Runs {1, 2} (group 1), {3} (group 2), {4, 5} (group 1). With 3 false
    // the first and last run stand side by side: they must stay two groups,
    // each adding at least 2 of K = 5, or the clause would pass as satisfied.
    TSATPB sat;
    Prepare(sat, 5, {});
    sat.Assign(-3, -1);
    TVector<int32_t> clause = Values({-1, 5, 1, 2, 3, 4, 5, 2, 3, 1, 2, 3, 1, 1, 2, 1, 1});
    sat.PropagateClause(clause, -1);
    ASSERT_FALSE(sat.contradiction);
    std::vector<int32_t> after = Vector(clause);
    ASSERT_EQ(after.size(), 14u);
    EXPECT_EQ(after[0], -1);
    EXPECT_NE(after[10], after[12]);
    // 2 true (weight 3) leaves 0 to spare beyond the other group's least
    // weight: its heavier literal 5 is forbidden.
    sat.Assign(2, -1);
    sat.PropagateClause(clause, -1);
    EXPECT_FALSE(sat.contradiction);
    EXPECT_EQ(State(sat, 5), 0);
    EXPECT_EQ(State(sat, 4), -1);
}

TEST(Conflict, TracesAtVerboseLevels)
{
    TSATPB sat;
    // Slot 0 is a bystander: a conflict in clause 0 prints nothing.
    Prepare(sat, 3, {{1, 3}, {1, 1, 2}, {1, -1, 2}});
    sat.SetVerbose(3);
    testing::internal::CaptureStdout();
    sat.Assign(-2, -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "!");
    EXPECT_TRUE(sat.contradiction);

    Prepare(sat, 3, {{1, 3}, {1, 1, 2}, {1, -1, 2}});
    sat.SetVerbose(4);
    testing::internal::CaptureStdout();
    sat.Assign(-2, -1);
    const std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_EQ(trace.rfind("<-2:{-2:", 0), 0u) << trace;
    EXPECT_NE(trace.find("\nConflict: !(1,2) "), std::string::npos) << trace;
    EXPECT_NE(trace.find("\nVariables at level 0:"), std::string::npos) << trace;
    EXPECT_NE(trace.find("\nv2=0@0 (0) "), std::string::npos) << trace;
    EXPECT_EQ(trace.substr(trace.size() - 5), "}:-2>") << trace;
}

TEST(ClauseVariables, AppendsAssignedVariablesOnce)
{
    TSATPB sat;
    Prepare(sat, 4, {});
    sat.Assign(2, -1);
    sat.Assign(-3, -1);
    TVector<int32_t> list = Values({3});
    sat.ClauseVariables(Values({2, 1, 2, -3, 4}), list);
    EXPECT_EQ(Vector(list), (std::vector<int32_t>{3, 2}));
    sat.ClauseVariables(Values({-1, 9, 1, 2, 3, 3, 1, 2}), list);
    EXPECT_EQ(Vector(list), (std::vector<int32_t>{3, 2}));
}

}  // namespace
