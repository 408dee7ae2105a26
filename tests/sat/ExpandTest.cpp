#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sat/TSATPB.h"
#include "sat_oracle.h"
#include "sat_text.h"

using namespace sat_test;

namespace {

using Clauses = std::vector<std::vector<int32_t>>;

// An engine holding the clauses as stored, without simplification.
void Store(TSATPB& sat, int32_t n, const Clauses& clauses)
{
    sat.Reset();
    sat.SetVariables(n);
    for (const auto& c : clauses) sat.AddClause(Values(c));
}

TEST(ExpandToCNF, CardinalityClauseBecomesEveryChoiceOfJMinusKPlusOne)
{
    TSATPB sat;
    Store(sat, 3, {{2, 3, 1, 2}});
    sat.ExpandToCNF();
    EXPECT_EQ(Stored(sat), (Clauses{{1, 1, 2}, {1, 1, 3}, {1, 2, 3}}));
    EXPECT_FALSE(sat.contradiction);
}

TEST(ExpandToCNF, AllOfThreeFixesEachLiteral)
{
    TSATPB sat;
    Store(sat, 3, {{3, 1, 2, 3}});
    sat.ExpandToCNF();
    EXPECT_EQ(Stored(sat), Clauses{});
    for (int32_t v = 1; v <= 3; ++v) EXPECT_EQ(State(sat, v), 1);
    // The fixed literals are part of the level-0 state that is written.
    sat.writePlain = true;
    EXPECT_EQ(Saved(sat), "p sat 3 4\n1 0\n2 0\n3 0\n");
}

TEST(ExpandToCNF, PseudoBooleanClauseAndItsSuffixSums)
{
    TSATPB sat;
    Store(sat, 4, {{-1, 6, 1, 2, 3, 4, 2, 4, 2, 4, 1, 1, 2, 2}});
    sat.ExpandToCNF();
    EXPECT_EQ(sat.suffixMax.count, 2);
    EXPECT_EQ(sat.suffixMax[0], 8);
    EXPECT_EQ(sat.suffixMax[1], 4);
    EXPECT_EQ(sat.suffixMin[0], 4);
    EXPECT_EQ(sat.suffixMin[1], 2);
    EXPECT_EQ(Stored(sat), (Clauses{{1, -2, -4}}));
}

TEST(ExpandToCNF, PlainClausesStayAndFreedSlotsAreReused)
{
    TSATPB sat;
    Store(sat, 4, {{1, 1, 4}, {2, 1, 2, 3}, {-2, 9}});
    sat.ExpandToCNF();
    EXPECT_EQ(Slot(sat, 0), (std::vector<int32_t>{1, 1, 4}));
    EXPECT_EQ(Slot(sat, 1), (std::vector<int32_t>{1, 1, 2}));
    EXPECT_EQ(Slot(sat, 2), (std::vector<int32_t>{-2, 9}));
    EXPECT_EQ(sat.clauses.Count(), 5);
}

TEST(ExpandToCNF, AClauseTooLargeForTheCapStaysWhole)
{
    // At least 10 of 40: C(40, 31) plain clauses, far past the cap.
    std::vector<int32_t> clause{10};
    for (int32_t v = 1; v <= 40; ++v) clause.push_back(v);
    TSATPB sat;
    Store(sat, 40, {clause, {2, 1, 2, 3}});
    sat.ExpandToCNF();
    EXPECT_EQ(Slot(sat, 0), clause);
    EXPECT_EQ(Stored(sat).size(), 4u);
}

// At least 10 of 40 has no plain form within the cap: written as a plain
// clause it would come back as at least 1 of 40. The instance is written
// as k-clauses instead, the expanded clauses beside it plain.
TEST(SavePlain, AClauseKeptWholeReadsBackAsItself)
{
    std::string text = "p satk 43 2\n10";
    for (int32_t v = 1; v <= 40; ++v) text += " " + std::to_string(v);
    text += " 0\n2 41 42 43 0\n";
    TSATPB sat;
    ASSERT_TRUE(Load(sat, text));
    const Clauses before = Stored(sat);
    sat.writePlain = true;
    const std::string written = Saved(sat);
    TSATPB again;
    ASSERT_TRUE(Load(again, written));
    EXPECT_EQ(Stored(again), (Clauses{before[0], {1, 41, 42}, {1, 41, 43}, {1, 42, 43}}));
    EXPECT_EQ(written.find("p sat "), std::string::npos);
}

TEST(SavePlain, AnUnsatisfiableClauseStaysUnsatisfiable)
{
    const char* texts[] = {
        "p satk 2 1\n3 1 2 0\n",
        "p satk 2 1\n-1 3 1 2 4 5 1 2 0\n",
        // Literals 1 and 2 of one group and 3 of another, all fixed true,
        // outweigh the bound: no choice of one literal per group shows it.
        "p satk 3 2\n3 1 2 3 0\n-1 3 1 2 3 1 1 2 1 1 2 0\n",
        // The same with a clause that propagation retired at once.
        "p satk 2 2\n-1 4 1 2 3 3 1 1 0\n2 1 2 0\n",
    };
    for (const char* text : texts) {
        TSATPB sat;
        ASSERT_TRUE(Load(sat, text));
        EXPECT_TRUE(sat.contradiction);
        sat.writePlain = true;
        const std::string plain = Saved(sat);
        TSATPB again;
        ASSERT_TRUE(Load(again, plain)) << plain;
        EXPECT_TRUE(again.contradiction) << text << " written as\n" << plain;
    }
    // Without any variable to hold the contradiction, one is added.
    TSATPB sat;
    ASSERT_TRUE(Load(sat, "p satk 0 1\n2 0\n"));
    sat.writePlain = true;
    const std::string plain = Saved(sat);
    EXPECT_EQ(plain, "p sat 1 2\n1 0\n-1 0\n");
    TSATPB again;
    ASSERT_TRUE(Load(again, plain));
    EXPECT_TRUE(again.contradiction);
}

// The plain text says what the k-clause text says, for every assignment that
// gives each group exactly one true literal (the meaning of groups).
TEST(SavePlain, OracleSameModelsAsTheOriginal)
{
    std::mt19937 random(7);
    for (int round = 0; round < 1500; ++round) {
        const Instance instance = RandomInstance(random, 7);
        TSATPB sat;
        ASSERT_TRUE(Load(sat, instance.Text()));
        if (sat.contradiction) continue;
        sat.writePlain = true;
        const std::string plain = Saved(sat);
        TSATPB again;
        ASSERT_TRUE(Load(again, plain));
        const std::vector<uint32_t> models = Models(instance);
        if (again.contradiction) {
            EXPECT_TRUE(models.empty()) << instance.Text() << plain;
            continue;
        }
        // What the reloaded engine keeps: fixed literals and plain clauses.
        Instance reloaded;
        reloaded.n = instance.n;
        for (const auto& c : Stored(again)) reloaded.clauses.push_back(c);
        for (int32_t v = 1; v <= instance.n; ++v)
            if (again.LiteralState(v) >= 0) reloaded.clauses.push_back({1, again.LiteralState(v) == 1 ? v : -v});
        for (uint32_t model = 0; model < (1u << instance.n); ++model) {
            bool groupsHold = true;
            for (const Clause& c : instance.clauses) {
                if (c[0] != -1) continue;
                Clause groupsOnly = c;
                groupsOnly[1] = 1 << 30;
                groupsHold = groupsHold && Satisfies(groupsOnly, model);
            }
            if (!groupsHold) continue;
            ASSERT_EQ(IsModel(instance, model), IsModel(reloaded, model)) << "model " << model << "\n"
                                                                           << instance.Text() << plain;
        }
    }
}

}  // namespace
