// Propagation against brute force: on random small instances every literal
// the engine fixes holds in every model, and a contradiction is reported only
// when there is no model. Both modes are checked: the level-0 simplification
// of the reader and the results upload, and the search mode that leaves the
// clauses as they are.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sat/TSATPB.h"
#include "sat_oracle.h"
#include "sat_text.h"

using namespace sat_test;

namespace {

// Checks the engine's state against the models of the instance under the
// assumed literals; returns false (with a failure) on a mismatch.
bool Consistent(TSATPB& sat, const Instance& instance, const std::vector<int32_t>& assumed, const std::string& where)
{
    const std::vector<uint32_t> models = Models(instance, assumed);
    if (sat.contradiction) {
        EXPECT_TRUE(models.empty()) << where << "contradiction with a model\n" << instance.Text();
        return models.empty();
    }
    for (int32_t v = 1; v <= instance.n; ++v) {
        const int state = sat.LiteralState(v);
        if (state < 0) continue;
        for (uint32_t model : models) {
            if (True(model, v) == (state == 1)) continue;
            ADD_FAILURE() << where << "variable " << v << " fixed " << state << " against a model\n" << instance.Text();
            return false;
        }
    }
    return true;
}

std::string Assumed(const std::vector<int32_t>& literals)
{
    std::string text = "after assigning";
    for (int32_t l : literals) text += " " + std::to_string(l);
    return text + ": ";
}

TEST(PropagationOracle, LevelZeroFixesOnlyImpliedLiterals)
{
    std::mt19937 random(20071219);
    for (int round = 0; round < 3000; ++round) {
        const Instance instance = RandomInstance(random, 8);
        TSATPB sat;
        ASSERT_TRUE(Load(sat, instance.Text()));
        if (!Consistent(sat, instance, {}, "at load: ")) return;
        // The results upload assigns literal after literal at level 0.
        std::vector<int32_t> assumed;
        for (int step = 0; step < 3 && !sat.contradiction; ++step) {
            const int32_t v = std::uniform_int_distribution<int32_t>(1, instance.n)(random);
            const int32_t literal = random() % 2 ? v : -v;
            assumed.push_back(literal);
            sat.Assign(literal, -1);
            if (!Consistent(sat, instance, assumed, Assumed(assumed))) return;
        }
    }
}

TEST(PropagationOracle, SearchModeFixesOnlyImpliedLiterals)
{
    std::mt19937 random(19122007);
    for (int round = 0; round < 3000; ++round) {
        const Instance instance = RandomInstance(random, 8);
        TSATPB sat;
        sat.SetVariables(instance.n);
        for (const Clause& c : instance.clauses) sat.AddClause(Values(c));
        for (int32_t s = 0; s < sat.clauses.Count(); ++s) sat.active.Add(s);
        sat.level = 1;
        std::vector<int32_t> assumed;
        for (int step = 0; step < 4 && !sat.contradiction; ++step) {
            const int32_t v = std::uniform_int_distribution<int32_t>(1, instance.n)(random);
            const int32_t literal = random() % 2 ? v : -v;
            assumed.push_back(literal);
            sat.Assign(literal, -1);
            if (!Consistent(sat, instance, assumed, "search mode, " + Assumed(assumed))) return;
        }
        // Above level 0 the clauses stay as they were stored.
        for (size_t c = 0; c < instance.clauses.size(); ++c)
            EXPECT_EQ(Slot(sat, static_cast<int32_t>(c)), instance.clauses[c]);
    }
}

}  // namespace
