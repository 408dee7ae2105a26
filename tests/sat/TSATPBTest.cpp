/*
 * Unit tests of the TSATPB engine's bookkeeping, apart from its search: its defaults and fixed
 * texts, how SetVariables sizes the four bit rows and the occurrence lists, what Reset clears and
 * what it keeps, how Indicator reads its values, and that copying and assignment give each engine
 * storage of its own. Most tests build a fresh engine, set public fields directly, and check the
 * outcome through Indicator, the fields themselves and two small helpers that compare bit rows bit
 * by bit. The last test reads process-wide search state and expects it still at its starting
 * values.
 */
#include <string>

#include <gtest/gtest.h>

#include "sat/TSATPB.h"

namespace {

// Adds the listed values in order, so tests can assign whole vectors to engine fields and compare
// them afterwards with ==.
TVector<int32_t> Values(std::initializer_list<int32_t> values)
{
    TVector<int32_t> v;
    for (int32_t x : values) v.Add(x);
    return v;
}

// Looks only at bits below row->bits, so a row of width 0 counts as clear.
bool RowClear(const BMatrix* row)
{
    for (int32_t b = 0; b < row->bits; ++b)
        if (row->Test(b)) return false;
    return true;
}

// Rows of different widths never compare equal, even where the bits they share agree.
bool SameRow(const BMatrix* a, const BMatrix* b)
{
    if (a->bits != b->bits) return false;
    for (int32_t k = 0; k < a->bits; ++k)
        if (a->Test(k) != b->Test(k)) return false;
    return true;
}

// Indicator(0) starts at 1 because the contradiction flag starts false, although no variables
// exist yet and every bit row is still null.
TEST(TSATPB, FreshEngineIsEmptyWithItsSettings)
{
    TSATPB sat;
    EXPECT_EQ(sat.Indicator(0), 1);
    EXPECT_EQ(sat.Indicator(1), 0);
    EXPECT_EQ(sat.Indicator(2), 0);
    EXPECT_EQ(sat.Indicator(3), 0);
    EXPECT_FLOAT_EQ(sat.blend, 1.0f);
    EXPECT_EQ(sat.value, nullptr);
    EXPECT_EQ(sat.assigned, nullptr);
    EXPECT_EQ(sat.savedValue, nullptr);
    EXPECT_EQ(sat.savedAssigned, nullptr);
    EXPECT_EQ(sat.clauses.Count(), 0);
    EXPECT_EQ(sat.occurrences.Count(), 0);
    EXPECT_EQ(sat.learned.Count(), 0);
    EXPECT_EQ(sat.level, 0);
    EXPECT_FALSE(sat.contradiction);
    EXPECT_FALSE(sat.inPropagation);
    EXPECT_FALSE(sat.writePlain);
    EXPECT_EQ(sat.learningLevel, 3);
    EXPECT_EQ(sat.learningMode, 0);
    EXPECT_EQ(sat.conflictLevel, 0);
    EXPECT_EQ(sat.Verbose(), 0);
    EXPECT_EQ(sat.ParameterCount(), 0);
}

TEST(TSATPB, VerboseAndIndicatorTexts)
{
    TSATPB sat;
    const char* verbose[] = {"None", "Show time used during execution", "Show marks in loops",
                             "Show detailed information", "none"};
    for (int32_t k = 0; k < 5; ++k) EXPECT_STREQ(sat.VerboseDescription(k), verbose[k]) << k;

    struct Indicator {
        const char* name;
        const char* description;
    } indicators[] = {
        {"Value", "State of the instance: -1 UNSAT; 0 unknown; 1 SAT."},
        {"Variables", "Number of variables in the instance"},
        {"Clauses", "Number of active clauses in the instance"},
    };
    // Only three indicators carry a name and a description, yet Indicator(3) still answers in a
    // test further down.
    ASSERT_EQ(sat.indicatorName.Count(), 3);
    ASSERT_EQ(sat.indicatorDescription.Count(), 3);
    for (int32_t k = 0; k < 3; ++k) {
        EXPECT_STREQ(sat.indicatorName[k], indicators[k].name);
        EXPECT_STREQ(sat.indicatorDescription[k], indicators[k].description);
    }
}

TEST(TSATPB, InformationTexts)
{
    TSATPB sat;
    struct Case {
        int32_t type;
        const char* text;
    } cases[] = {
        {1, "SATPB"},
        {2, "1.0"},
        {3, "2007/12/19"},
        {6, "DPLL SAT algorthm that acepts cardinality constraints and pseudo-bolean constraints of the type: "
            "k1*a+k2*b+...<=K, with all k constants natural numbers. This engine is optimized for working in the "
            "Kelvorn."},
        {0, "Information not available"},
        {7, "Information not available"},
        {-1, "Information not available"},
    };
    // Type 0, negative types and types past 6 all fall back to the same text.
    for (const Case& c : cases) EXPECT_STREQ(sat.Information(c.type), c.text) << c.type;
    // Types 4 and 5 are checked only for being present, non-empty and not the fallback text,
    // because their exact text is not fixed here.
    for (int32_t type : {4, 5}) {
        ASSERT_NE(sat.Information(type), nullptr);
        EXPECT_STRNE(sat.Information(type), "") << type;
        EXPECT_STRNE(sat.Information(type), "Information not available") << type;
    }
}

TEST(TSATPB, SetVariablesSizesRowsAndOccurrenceLists)
{
    struct Case {
        int32_t n;
        int32_t bits;
        int32_t lists;
    } cases[] = {{3, 4, 6}, {40, 41, 80}, {0, 1, 0}, {-5, 1, 0}};
    for (const Case& c : cases) {
        TSATPB sat;
        // The scratch vectors and both flags are dirtied first, to show that SetVariables clears
        // them.
        sat.visit = Values({1, 2});
        sat.queue = Values({3});
        sat.freeSlots = Values({4, 5});
        sat.contradiction = true;
        sat.inPropagation = true;
        EXPECT_TRUE(sat.SetVariables(c.n));
        for (BMatrix* row : {sat.value, sat.assigned, sat.savedValue, sat.savedAssigned}) {
            ASSERT_NE(row, nullptr) << c.n;
            EXPECT_EQ(row->bits, c.bits) << c.n;
            EXPECT_TRUE(RowClear(row)) << c.n;
        }
        ASSERT_EQ(sat.occurrences.Count(), c.lists) << c.n;
        for (int32_t k = 0; k < c.lists; ++k) {
            ASSERT_NE(sat.occurrences.At(k), nullptr);
            EXPECT_EQ(sat.occurrences.At(k)->Count(), 0);
        }
        // Half the list count, which is n for a positive n and 0 otherwise.
        EXPECT_EQ(sat.Indicator(1), c.lists / 2);
        EXPECT_EQ(sat.visit.Count(), 0);
        EXPECT_EQ(sat.queue.Count(), 0);
        EXPECT_EQ(sat.freeSlots.Count(), 0);
        EXPECT_FALSE(sat.contradiction);
        EXPECT_FALSE(sat.inPropagation);
    }
}

// Mended: a count read from a damaged header (near the 32-bit limit) used to
// overflow n + 1 and 2n; it is refused and leaves an engine without variables.
TEST(TSATPB, SetVariablesRefusesCountsItCannotHold)
{
    struct Case {
        int32_t n;
        bool accepted;
        int32_t variables;
    } cases[] = {
        {TSATPB::maxVariables, true, TSATPB::maxVariables},
        {TSATPB::maxVariables + 1, false, 0},
        {1 << 30, false, 0},
        {INT32_MAX, false, 0},
    };
    // TSATPB::maxVariables itself is accepted. Any larger count returns false, yet it still leaves
    // 1-bit rows and a cleared contradiction flag, just as n = 0 would.
    for (const Case& c : cases) {
        TSATPB sat;
        sat.contradiction = true;
        EXPECT_EQ(sat.SetVariables(c.n), c.accepted) << c.n;
        EXPECT_EQ(sat.Indicator(1), c.variables) << c.n;
        // Even after a refusal, the rows exist rather than being null.
        ASSERT_NE(sat.value, nullptr);
        EXPECT_EQ(sat.value->bits, c.variables + 1) << c.n;
        EXPECT_EQ(sat.savedAssigned->bits, c.variables + 1) << c.n;
        EXPECT_FALSE(sat.contradiction);
    }
}

// A second call swaps in new rows of the new width, and the bit set in the old row does not carry
// over.
TEST(TSATPB, SetVariablesAgainReplacesTheRows)
{
    TSATPB sat;
    sat.SetVariables(2);
    sat.value->Set(1, 1);
    sat.SetVariables(70);
    EXPECT_EQ(sat.value->bits, 71);
    EXPECT_TRUE(RowClear(sat.value));
}

// Reset drops the instance itself: clauses, occurrences, learned clauses, trail, decisions, active
// list, level, contradiction and all four rows. It also returns blend to 1.
TEST(TSATPB, ResetEmptiesTheInstanceAndKeepsTheRest)
{
    TSATPB sat;
    sat.SetVariables(3);
    *sat.clauses.NewSet() = Values({1, 2});
    sat.occurrences[0].Add(0);
    *sat.learned.NewSet() = Values({1, -3});
    sat.trail = Values({2, -3});
    sat.decisions = Values({2});
    sat.active = Values({0});
    sat.level = 1;
    sat.contradiction = true;
    sat.blend = 0.5f;
    sat.visit = Values({0});
    sat.queue = Values({-3});
    sat.freeSlots = Values({4});
    sat.levelOf = Values({0, 1, 1});
    sat.reasonOf = Values({0, -1, 0});
    sat.pbScore = Values({0, 7, 8, 9});
    sat.SetVerbose(2);
    sat.learningLevel = 5;

    sat.Reset();

    EXPECT_FALSE(sat.contradiction);
    EXPECT_EQ(sat.trail.Count(), 0);
    EXPECT_EQ(sat.clauses.Count(), 0);
    EXPECT_EQ(sat.occurrences.Count(), 0);
    EXPECT_EQ(sat.learned.Count(), 0);
    EXPECT_EQ(sat.decisions.Count(), 0);
    EXPECT_EQ(sat.active.Count(), 0);
    EXPECT_EQ(sat.level, 0);
    EXPECT_FLOAT_EQ(sat.blend, 1.0f);
    EXPECT_EQ(sat.value, nullptr);
    EXPECT_EQ(sat.assigned, nullptr);
    EXPECT_EQ(sat.savedValue, nullptr);
    EXPECT_EQ(sat.savedAssigned, nullptr);

    // Scratch vectors, per-variable tables, the verbose level and learningLevel pass through Reset
    // untouched, so the next load starts with whatever they held before.
    EXPECT_TRUE(sat.visit == Values({0}));
    EXPECT_TRUE(sat.queue == Values({-3}));
    EXPECT_TRUE(sat.freeSlots == Values({4}));
    EXPECT_TRUE(sat.levelOf == Values({0, 1, 1}));
    EXPECT_TRUE(sat.reasonOf == Values({0, -1, 0}));
    EXPECT_TRUE(sat.pbScore == Values({0, 7, 8, 9}));
    EXPECT_EQ(sat.Verbose(), 2);
    EXPECT_EQ(sat.learningLevel, 5);
    EXPECT_EQ(sat.VerboseDescription(1), std::string("Show time used during execution"));
}

TEST(TSATPB, IndicatorValueFollowsTheContradictionFlag)
{
    TSATPB sat;
    sat.SetVariables(2);
    EXPECT_EQ(sat.Indicator(0), 1);
    sat.contradiction = true;
    EXPECT_EQ(sat.Indicator(0), -1);
    // Unknown and negative indices read 0 rather than failing.
    for (int32_t index : {4, 100, -1}) EXPECT_EQ(sat.Indicator(index), 0) << index;
}

TEST(TSATPB, IndicatorClausesSkipsInactiveSlots)
{
    TSATPB sat;
    sat.SetVariables(3);
    *sat.clauses.NewSet() = Values({1, 1, 2});
    *sat.clauses.NewSet() = Values({0});
    *sat.clauses.NewSet() = Values({-1, 4, 1, 2, 3, 3, 0, 0});
    // An empty set from NewSet and a null pointer are added as further slots. Together with the
    // {0} slot, that leaves 3 of the 6 slots counted as active.
    sat.clauses.NewSet();
    sat.clauses.sets.Add(nullptr);
    *sat.clauses.NewSet() = Values({2, 1, 2, 3});
    EXPECT_EQ(sat.clauses.Count(), 6);
    EXPECT_EQ(sat.Indicator(2), 3);
}

TEST(TSATPB, IndicatorPossibleGoesBackToTheLevelZeroRows)
{
    TSATPB sat;
    sat.SetVariables(4);
    // Fixed at load: variable 1 true, variable 2 false; 3 and 4 open.
    sat.savedAssigned->Set(1, 1);
    sat.savedValue->Set(1, 1);
    sat.savedAssigned->Set(2, 1);
    // Later assignments at level 0: 3 and 4 false, 1 flipped.
    sat.assigned->Set(1, 1);
    sat.assigned->Set(2, 1);
    sat.assigned->Set(3, 1);
    sat.assigned->Set(4, 1);

    // Asking for Indicator(3) copies savedAssigned and savedValue back over assigned and value.
    // The assignments made after load, including the flip of variable 1, are gone after the call.
    EXPECT_EQ(sat.Indicator(3), 3);
    EXPECT_TRUE(SameRow(sat.assigned, sat.savedAssigned));
    EXPECT_TRUE(SameRow(sat.value, sat.savedValue));
}

// Each engine owns its bit rows and clause sets; a copy that shared them
// would be freed twice and would see the other engine's simplifications.
TSATPB LoadedEngine()
{
    // Fills each kind of owned storage the copy tests inspect: rows, one clause with its
    // occurrence entry, the trail and the verbose level.
    TSATPB sat;
    sat.SetVariables(3);
    *sat.clauses.NewSet() = Values({2, 1, -2, 3});
    sat.occurrences[0].Add(0);
    sat.savedAssigned->Set(2, 1);
    sat.assigned->Set(2, 1);
    sat.value->Set(3, 1);
    sat.trail = Values({-2});
    sat.SetVerbose(3);
    return sat;
}

void ExpectIndependentCopy(TSATPB& copy, TSATPB& source)
{
    ASSERT_NE(copy.value, nullptr);
    EXPECT_NE(copy.value, source.value);
    EXPECT_NE(copy.assigned, source.assigned);
    EXPECT_NE(copy.savedValue, source.savedValue);
    EXPECT_NE(copy.savedAssigned, source.savedAssigned);
    EXPECT_TRUE(SameRow(copy.value, source.value));
    EXPECT_TRUE(SameRow(copy.assigned, source.assigned));
    EXPECT_TRUE(SameRow(copy.savedAssigned, source.savedAssigned));
    EXPECT_TRUE(copy.clauses[0] == Values({2, 1, -2, 3}));
    EXPECT_TRUE(copy.trail == Values({-2}));
    EXPECT_EQ(copy.Verbose(), 3);
    EXPECT_EQ(copy.Indicator(1), 3);

    // Writing through the copy must leave the source's row and clause unchanged, which holds only
    // if the copy allocated its own storage.
    copy.value->Set(1, 1);
    copy.clauses[0].items[1] = 0;
    EXPECT_FALSE(source.value->Test(1));
    EXPECT_TRUE(source.clauses[0] == Values({2, 1, -2, 3}));
}

TEST(TSATPB, CopyConstructionIsDeep)
{
    TSATPB source = LoadedEngine();
    TSATPB copy(source);
    ExpectIndependentCopy(copy, source);
}

TEST(TSATPB, AssignmentIsDeepAndReplacesTheRows)
{
    TSATPB source = LoadedEngine();
    TSATPB copy;
    // A 90-variable engine is overwritten; its 91-bit rows must give way to the source's 4-bit
    // rows.
    copy.SetVariables(90);
    copy = source;
    EXPECT_EQ(copy.value->bits, 4);
    ExpectIndependentCopy(copy, source);

    TSATPB empty;
    // Assigning an engine without variables nulls the rows instead of keeping the old ones.
    copy = empty;
    EXPECT_EQ(copy.value, nullptr);
    EXPECT_EQ(copy.clauses.Count(), 0);
}

// These globals are shared by the whole process, so the check holds only if no earlier test in the
// process has left them changed.
TEST(SearchState, StartsEmpty)
{
    EXPECT_EQ(g_variableOrder.Count(), 0);
    EXPECT_EQ(g_gsatRestartMode, 0);
    EXPECT_EQ(g_satLastLearnLevel, 0);
}

} // namespace
