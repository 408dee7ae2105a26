#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sat/TSATPB.h"

namespace {

using Clause = std::vector<int32_t>;

// A text as the reader takes it: header, then each clause ended by 0.
std::string Text(int32_t n, const std::vector<Clause>& clauses)
{
    std::string text = "p satk " + std::to_string(n) + " " + std::to_string(clauses.size()) + "\n";
    for (const Clause& clause : clauses) {
        for (int32_t x : clause) text += std::to_string(x) + " ";
        text += "0\n";
    }
    return text;
}

void Load(TSATPB& sat, const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    sat.LoadText(buffer.data());
}

// Whether the full assignment bits (bit v = variable v true) satisfy the
// clause: at least k true literals, or weights of true literals within K.
bool Satisfies(const Clause& c, uint32_t bits)
{
    auto isTrue = [&](int32_t l) { return ((bits >> (l > 0 ? l : -l)) & 1u) == (l > 0 ? 1u : 0u); };
    if (c[0] == -1) {
        const size_t m = (c.size() - 2) / 3;
        int64_t sum = 0;
        for (size_t i = 0; i < m; ++i)
            if (isTrue(c[2 + i])) sum += c[2 + m + i];
        return sum <= c[1];
    }
    int32_t t = 0;
    for (size_t i = 1; i < c.size(); ++i)
        if (isTrue(c[i])) ++t;
    return t >= c[0];
}

bool BruteForce(int32_t n, const std::vector<Clause>& clauses)
{
    for (uint32_t a = 0; a < (1u << n); ++a) {
        const uint32_t bits = a << 1;
        bool all = true;
        for (const Clause& c : clauses) all = all && Satisfies(c, bits);
        if (all) return true;
    }
    return false;
}

// The assignment the search left, with every open variable given the one
// sign it occurs with (the search leaves such variables open only when
// either value does, or when that sign is all the text uses).
uint32_t Completed(const TSATPB& sat, int32_t n, const std::vector<Clause>& clauses)
{
    uint32_t bits = 0;
    for (int32_t v = 1; v <= n; ++v) {
        bool value = false;
        if (sat.assigned->Test(v)) {
            value = sat.value->Test(v);
        } else {
            for (const Clause& c : clauses) {
                const bool pb = c[0] == -1;
                const size_t m = (c.size() - 2) / 3;
                const size_t to = pb ? 2 + m : c.size();
                for (size_t i = pb ? 2 : 1; i < to; ++i)
                    if (c[i] == v && !pb) value = true;
            }
        }
        if (value) bits |= 1u << v;
    }
    return bits;
}

// Random texts: cardinality clauses over random literals, and
// pseudo-Boolean clauses over groups of distinct variables, each group with
// its exactly-one cardinality clauses as the SAT-based instances give them
// (unless groupClauses is off).
std::vector<Clause> RandomText(std::mt19937& rng, int32_t n, bool groupClauses = true)
{
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    std::vector<Clause> clauses;
    const int32_t cardinality = pick(0, 2 * n);
    for (int32_t c = 0; c < cardinality; ++c) {
        const int32_t j = pick(1, 4);
        Clause clause = {pick(1, j)};
        for (int32_t i = 0; i < j; ++i) clause.push_back(pick(1, n) * (pick(0, 1) ? 1 : -1));
        clauses.push_back(clause);
    }
    const int32_t pbCount = pick(0, 2);
    for (int32_t p = 0; p < pbCount; ++p) {
        std::vector<int32_t> variables;
        for (int32_t v = 1; v <= n; ++v) variables.push_back(v);
        std::shuffle(variables.begin(), variables.end(), rng);
        const int32_t groups = pick(1, 3);
        std::vector<int32_t> literals, weights, numbers;
        size_t next = 0;
        for (int32_t g = 1; g <= groups && next < variables.size(); ++g) {
            const int32_t size = pick(1, 3);
            Clause atLeast = {1}, atMost = {0};
            for (int32_t i = 0; i < size && next < variables.size(); ++i) {
                const int32_t v = variables[next++];
                literals.push_back(v);
                weights.push_back(pick(1, 6));
                numbers.push_back(g);
                atLeast.push_back(v);
                atMost.push_back(-v);
            }
            atMost[0] = static_cast<int32_t>(atMost.size()) - 2;
            if (!groupClauses) continue;
            clauses.push_back(atLeast);
            if (atMost[0] > 0) clauses.push_back(atMost);
        }
        Clause pb = {-1, pick(1, 4 * groups + 2)};
        pb.insert(pb.end(), literals.begin(), literals.end());
        pb.insert(pb.end(), weights.begin(), weights.end());
        pb.insert(pb.end(), numbers.begin(), numbers.end());
        clauses.push_back(pb);
    }
    return clauses;
}

// The search state is process-wide: every test leaves it as it found it.
class SATSearch : public testing::Test {
protected:
    void TearDown() override
    {
        g_satBacktracks = savedBacktracks;
        g_satLearnedCount = learnedCount;
        g_satLastLearnLevel = lastLearnLevel;
    }

private:
    int32_t savedBacktracks = g_satBacktracks;
    int32_t learnedCount = g_satLearnedCount;
    int32_t lastLearnLevel = g_satLastLearnLevel;
};

TEST_F(SATSearch, AgreesWithBruteForceOnRandomTexts)
{
    std::mt19937 rng(2024);
    int satisfiable = 0, unsatisfiable = 0;
    for (int round = 0; round < 600; ++round) {
        const int32_t n = std::uniform_int_distribution<int32_t>(1, 12)(rng);
        const std::vector<Clause> clauses = RandomText(rng, n);
        const std::string text = Text(n, clauses);
        g_satBacktracks = 0;
        TSATPB sat;
        Load(sat, text);
        sat.RunTest();
        ASSERT_LT(g_satBacktracks, 10000) << text;
        const bool expected = BruteForce(n, clauses);
        ASSERT_EQ(sat.Indicator(0), expected ? 1 : -1) << text;
        if (!expected) {
            ++unsatisfiable;
            continue;
        }
        ++satisfiable;
        const uint32_t bits = Completed(sat, n, clauses);
        for (const Clause& c : clauses) ASSERT_TRUE(Satisfies(c, bits)) << text;
    }
    // Both answers must be exercised for the agreement to mean anything.
    EXPECT_GT(satisfiable, 50);
    EXPECT_GT(unsatisfiable, 50);
}

TEST_F(SATSearch, RepeatedRunsKeepTheirVerdict)
{
    std::mt19937 rng(77);
    for (int round = 0; round < 100; ++round) {
        const int32_t n = std::uniform_int_distribution<int32_t>(2, 10)(rng);
        const std::vector<Clause> clauses = RandomText(rng, n);
        g_satBacktracks = 0;
        TSATPB sat;
        Load(sat, Text(n, clauses));
        const int32_t expected = BruteForce(n, clauses) ? 1 : -1;
        for (int run = 0; run < 3; ++run) {
            sat.RunTest();
            ASSERT_EQ(sat.Indicator(0), expected) << Text(n, clauses) << " run " << run;
        }
    }
}

// Three activities with modes x1 / x2 each, at least one mode per activity,
// at most one activity in mode 1 and at most one in mode 2 (2 * mode-1 count
// + mode-2 count <= 4, and the reverse): no model. Propagation fixes
// nothing, and every variable occurs with one sign only.
std::vector<Clause> ThreeActivities(int32_t modeOneRoom)
{
    return {
        {1, 1, 2},
        {1, 3, 4},
        {1, 5, 6},
        {-1, modeOneRoom, 1, 2, 3, 4, 5, 6, 2, 1, 2, 1, 2, 1, 1, 1, 2, 2, 3, 3},
        {-1, 4, 1, 2, 3, 4, 5, 6, 1, 2, 1, 2, 1, 2, 1, 1, 2, 2, 3, 3},
    };
}

TEST_F(SATSearch, PseudoBooleanTextIsDecidedToTheEnd)
{
    const std::vector<Clause> clauses = ThreeActivities(4);
    ASSERT_FALSE(BruteForce(6, clauses));
    TSATPB sat;
    g_satBacktracks = 0;
    Load(sat, Text(6, clauses));
    EXPECT_EQ(sat.Indicator(0), 1);
    for (int32_t v = 1; v <= 6; ++v) EXPECT_FALSE(sat.assigned->Test(v)) << v;
    sat.RunTest();
    EXPECT_EQ(sat.Indicator(0), -1);

    // Room for two activities in mode 1: a model. Variables left open lie in
    // no open clause; false (the mode not taken) completes the model.
    const std::vector<Clause> roomier = ThreeActivities(6);
    ASSERT_TRUE(BruteForce(6, roomier));
    TSATPB other;
    g_satBacktracks = 0;
    Load(other, Text(6, roomier));
    other.RunTest();
    ASSERT_EQ(other.Indicator(0), 1);
    uint32_t bits = 0;
    for (int32_t v = 1; v <= 6; ++v)
        if (other.assigned->Test(v) && other.value->Test(v)) bits |= 1u << v;
    for (const Clause& c : roomier) EXPECT_TRUE(Satisfies(c, bits));
}

TEST_F(SATSearch, ContradictionOfTheLoadIsFinal)
{
    // The third clause contradicts what the first two fix and is never
    // stored, nor is the one after it: the store alone has a model. An
    // exhausted budget of earlier runs must not reopen the verdict either.
    for (int32_t backtracks : {0, 20000}) {
        TSATPB sat;
        Load(sat, Text(2, {{1, 1, 2}, {1, -1}, {1, -2}, {2, 1, 2}}));
        ASSERT_EQ(sat.Indicator(0), -1);
        g_satBacktracks = backtracks;
        sat.RunTest();
        EXPECT_EQ(sat.Indicator(0), -1) << backtracks;
        EXPECT_EQ(sat.StateCount(), 0);
    }
}

// Learned clauses that contradict each other at level 0 (as any two clauses
// implied by a text without a model may) end the run before any decision.
TEST_F(SATSearch, ContradictionOfTheMergedClausesEndsTheRun)
{
    // The text has models; the contradiction lies in the merged clauses
    // alone, and a search past it would find a model.
    TSATPB sat;
    Load(sat, Text(3, {{1, 2, 3}, {1, -2, -3}}));
    for (int32_t unit : {-1, 1}) {
        TVector<int32_t>& learnedClause = *sat.learned.NewSet();
        learnedClause.Add(1);
        learnedClause.Add(unit);
    }
    g_satBacktracks = 20000;  // an exhausted budget: no verdict is kept
    sat.RunTest();
    EXPECT_EQ(sat.Indicator(0), -1);
    EXPECT_EQ(sat.StateCount(), 0);
    EXPECT_EQ(sat.learned.Count(), 0);
}

TEST_F(SATSearch, BestScoreFirstLowestAmongEqualsPositiveFirst)
{
    struct Case {
        const char* name;
        std::vector<Clause> clauses;
        int32_t first;
    };
    const Case cases[] = {
        // p = q = 1 for both variables: 3 * 10 each.
        {"equal scores", {{1, 1, 2}, {1, -1, -2}}, 1},
        // Variable 2: p = 2, q = 1, 5 * 10 against 3 * 10.
        {"higher score", {{1, 1, 2, 3}, {1, -1, -2, -3}, {1, 2, -3}}, 2},
    };
    for (const Case& c : cases) {
        TSATPB sat;
        g_satBacktracks = 0;
        Load(sat, Text(3, c.clauses));
        sat.RunTest();
        EXPECT_EQ(sat.Indicator(0), 1) << c.name;
        ASSERT_GE(sat.decisions.count, 1) << c.name;
        EXPECT_EQ(sat.decisions.items[0], c.first) << c.name;
    }
    TSATPB sat;
    Load(sat, Text(3, cases[1].clauses));
    EXPECT_EQ(sat.BranchScore(1), 30);
    EXPECT_EQ(sat.BranchScore(2), 50);
}

TEST_F(SATSearch, ScoreDividesByThePseudoBooleanScore)
{
    struct Case {
        int32_t pbScore;
        int32_t expected;
    };
    // p = 2, q = 1: (2 + 2 + 1) * 10 = 50.
    const Case cases[] = {{0, 50}, {4, 10}, {-1, 50}, {-7, 50}};
    for (const Case& c : cases) {
        TSATPB sat;
        Load(sat, Text(2, {{1, 1, 2}, {1, 1, -2}, {1, -1, 2}}));
        sat.pbScore[1] = c.pbScore;
        EXPECT_EQ(sat.BranchScore(1), c.expected) << c.pbScore;
    }
}

TEST_F(SATSearch, TextsWithoutCandidatesAreSatisfiedAtOnce)
{
    TSATPB sat;
    g_satBacktracks = 0;
    Load(sat, Text(3, {{1, 1, 2}, {2, 1, 2, 3}}));
    sat.RunTest();
    EXPECT_EQ(sat.Indicator(0), 1);
    EXPECT_EQ(sat.decisions.count, 0);
    EXPECT_EQ(sat.StateCount(), 0);
}

// x1 at level 1 and x2 at level 2 decided, x2 fails at level 2 and its flip
// succeeds: the clause (-x1 or -x2) is learned and merged by the next run.
TEST_F(SATSearch, FlipLearnsTheDecisionsAndTheNextRunMergesThem)
{
    // Scores make 1 the first decision and 2 the second; with 1 and 2 true
    // the clauses over 3 and 4 fail.
    const std::vector<Clause> clauses = {
        {1, -1, -2, 3}, {1, -1, -2, -3}, {1, 1, 2}, {1, 1, -2}, {1, -1, 2, 4}, {1, 1, 2, 4},
    };
    ASSERT_TRUE(BruteForce(4, clauses));
    TSATPB sat;
    g_satBacktracks = 0;
    const int32_t learnedBefore = g_satLearnedCount;
    Load(sat, Text(4, clauses));
    sat.SetVerbose(1);
    testing::internal::CaptureStdout();
    sat.RunTest();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(sat.Indicator(0), 1);
    ASSERT_EQ(sat.learned.Count(), 1) << out;
    const TVector<int32_t>& clause = *sat.learned.At(0);
    ASSERT_EQ(clause.count, 3);
    EXPECT_EQ(clause.items[0], 1);
    EXPECT_EQ(clause.items[1], -sat.decisions.items[0]);
    EXPECT_EQ(clause.items[2], -2);
    EXPECT_EQ(g_satLearnedCount, learnedBefore + 1);
    EXPECT_EQ(g_satLastLearnLevel, 2);
    EXPECT_EQ(out, "@");
    EXPECT_FLOAT_EQ(sat.blend, 0.9f);

    const int32_t slots = sat.clauses.Count();
    sat.SetVerbose(0);
    sat.RunTest();
    EXPECT_EQ(sat.Indicator(0), 1);
    EXPECT_EQ(sat.learned.Count(), 0);
    EXPECT_EQ(sat.clauses.Count(), slots + 1);
    EXPECT_FLOAT_EQ(sat.blend, 0.81f);
}

// The same failure at level 2 under each learning rule.
TEST_F(SATSearch, LearningRules)
{
    struct Case {
        int32_t mode, level;
        bool learns;
    };
    const Case cases[] = {
        {0, 3, true},  {0, 2, true},  {0, 1, false}, {0, -1, true}, {1, 1, true},  {2, 1, false},
        {2, 3, true},  {3, 1, true},  {4, 1, true},  {5, 3, false}, {-1, 3, false},
    };
    const std::vector<Clause> clauses = {
        {1, -1, -2, 3}, {1, -1, -2, -3}, {1, 1, 2}, {1, 1, -2}, {1, -1, 2, 4}, {1, 1, 2, 4},
    };
    for (const Case& c : cases) {
        TSATPB sat;
        g_satBacktracks = 0;
        g_satLearnedCount = 0;
        Load(sat, Text(4, clauses));
        sat.learningMode = c.mode;
        sat.learningLevel = c.level;
        sat.RunTest();
        EXPECT_EQ(sat.Indicator(0), 1);
        EXPECT_EQ(sat.learned.Count(), c.learns ? 1 : 0) << "mode " << c.mode << " level " << c.level;
        EXPECT_EQ(g_satLastLearnLevel, c.learns ? 2 : 0);
    }
}

TEST_F(SATSearch, BlendReachesZeroOnTheTwentySecondRun)
{
    TSATPB sat;
    Load(sat, Text(1, {{1, 1}}));
    for (int run = 1; run <= 21; ++run) sat.RunTest();
    EXPECT_GT(sat.blend, 0.1f);
    sat.RunTest();
    EXPECT_EQ(sat.blend, 0.0f);
}

TEST_F(SATSearch, LevelTracesAtVerboseFive)
{
    TSATPB sat;
    g_satBacktracks = 0;
    // Two decisions, both succeed at once.
    Load(sat, Text(2, {{1, 1, 2}, {1, -1, -2}, {1, 1, -2}}));
    sat.SetVerbose(3);
    testing::internal::CaptureStdout();
    sat.RunTest();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[1:  1]");
}

// Pigeons into fewer holes: far more flips than the budget allows.
std::vector<Clause> Pigeonhole(int32_t pigeons, int32_t holes)
{
    std::vector<Clause> clauses;
    auto var = [&](int32_t p, int32_t h) { return p * holes + h + 1; };
    for (int32_t p = 0; p < pigeons; ++p) {
        Clause some = {1};
        for (int32_t h = 0; h < holes; ++h) some.push_back(var(p, h));
        clauses.push_back(some);
    }
    for (int32_t h = 0; h < holes; ++h)
        for (int32_t p = 0; p < pigeons; ++p)
            for (int32_t q = p + 1; q < pigeons; ++q) clauses.push_back({1, -var(p, h), -var(q, h)});
    return clauses;
}

// A pseudo-Boolean clause says only that its true weights fit the bound:
// the exactly-one clauses of its groups are clauses of their own, which
// these texts lack. The literals a satisfied search made true must fit
// every bound.
TEST_F(SATSearch, SatisfiedTextsHoldByTheirOwnSums)
{
    std::mt19937 rng(19);
    int satisfied = 0;
    for (int round = 0; round < 600; ++round) {
        const int32_t n = std::uniform_int_distribution<int32_t>(2, 10)(rng);
        const std::vector<Clause> clauses = RandomText(rng, n, false);
        g_satBacktracks = 0;
        TSATPB sat;
        Load(sat, Text(n, clauses));
        sat.RunTest();
        if (sat.Indicator(0) != 1) continue;
        ++satisfied;
        uint32_t bits = 0;
        for (int32_t v = 1; v <= n; ++v)
            if (sat.assigned->Test(v) && sat.value->Test(v)) bits |= 1u << v;
        for (const Clause& c : clauses) {
            if (c[0] == -1) {
                ASSERT_TRUE(Satisfies(c, bits)) << Text(n, clauses);
            }
        }
    }
    EXPECT_GT(satisfied, 100);
}

// Deciding 3 forces 1 and 2, which the clause retired at load (a group of
// weights 3 and 3 under the bound 4) does not fit: that path fails and the
// flip is the model.
TEST_F(SATSearch, APathThatOutweighsARetiredClauseFails)
{
    TSATPB sat;
    g_satBacktracks = 0;
    Load(sat, Text(4, {{-1, 4, 1, 2, 3, 3, 1, 1}, {1, -3, 1}, {1, -3, 2}, {1, 3, 4}}));
    sat.RunTest();
    ASSERT_EQ(sat.Indicator(0), 1);
    EXPECT_FALSE(sat.value->Test(3));
    EXPECT_TRUE(sat.WeightSumsHold());
}

TEST_F(SATSearch, SpentBudgetHandsOverToTheLocalSearch)
{
    TSATPB sat;
    g_satBacktracks = 0;
    Load(sat, Text(72, Pigeonhole(9, 8)));
    sat.SetVerbose(1);
    testing::internal::CaptureStdout();
    sat.RunTest();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_GE(g_satBacktracks, 10000);
    EXPECT_NE(out.find("\nGSAT: Initial: 0. "), std::string::npos) << out.substr(0, 200);
    // Cardinality clauses left open or violated keep the contradiction.
    EXPECT_EQ(sat.Indicator(0), -1);

    // An exhausted budget does not keep the verdict: the next run searches
    // afresh.
    sat.SetVerbose(0);
    sat.RunTest();
    EXPECT_GT(sat.StateCount(), 0);
    g_satBacktracks = 0;
}

} // namespace
