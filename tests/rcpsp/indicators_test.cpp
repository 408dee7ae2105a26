#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

#include "rcpsp/CRCPSP.h"
#include "tests/rcpsp/random_instance.h"

namespace {

// A single-mode network of n activities with duration 1 and no resources.
void BuildNetwork(CRCPSP& engine, int n, const std::vector<std::pair<int, int>>& arcs)
{
    engine.SetActivityCount(n);
    engine.SetResourceCount(0);
    for (int i = 1; i <= n; ++i) engine.SetDuration(i, 1);
    for (const auto& [a, b] : arcs) engine.AddPrecedence(a, b);
}

std::vector<int> Values(const TVector<int>& v) { return std::vector<int>(v.items, v.items + v.count); }

// ---- network indicators ------------------------------------------------------

struct NetworkCase {
    const char* name;
    int n;
    std::vector<std::pair<int, int>> arcs;
    // OS, CNC, SP/I2, AD/I3, LA/I4, I5, TF/I6, worked out by hand.
    double expected[7];
};

void PrintTo(const NetworkCase& c, std::ostream* os) { *os << c.name; }

class NetworkIndicatorValues : public ::testing::TestWithParam<NetworkCase> {};

TEST_P(NetworkIndicatorValues, MatchHandComputedValues)
{
    const NetworkCase& c = GetParam();
    CRCPSP engine;
    BuildNetwork(engine, c.n, c.arcs);
    engine.OrderStrength();
    engine.NetworkIndicators();
    ASSERT_EQ(engine.networkIndicators.count, 7);
    const char* names[7] = {"OS", "CNC", "SP/I2", "AD/I3", "LA/I4", "I5", "TF/I6"};
    for (int slot = 0; slot < 7; ++slot)
        EXPECT_NEAR(engine.networkIndicators[slot], c.expected[slot], 1e-12) << names[slot];
}

INSTANTIATE_TEST_SUITE_P(
    HandChecked, NetworkIndicatorValues,
    ::testing::Values(
        // Levels 1,1,2,1,3,2; widths 3,2,1; arc lengths 1,1,1,1,2; regressive
        // levels 1,1,2,2,3,3. OS 7 of 15 pairs; AD = 3*2/(3*4); D = 3*2+2*1 = 8,
        // LA = (3+4-6)/(8-6+3); I5 = (4-3)/(5-6+3) (the length-2 arc weighs
        // (3-2-1)/(3-2) = 0); TF = 2/(3*2).
        NetworkCase{"levels", 6, {{1, 3}, {2, 3}, {3, 5}, {1, 6}, {4, 5}},
                    {7.0 / 15, 5.0 / 6, 2.0 / 5, 0.5, 0.2, 0.5, 1.0 / 3}},
        // Chain 1..4 with the shortcut 1 -> 3 and a lone activity 5: levels
        // 1,2,3,4,1, widths 2,1,1,1, lengths 1,1,1,2. OS 6 of 10; AD =
        // 4*1.5/(1*6); D = 4, LA = (2+3-5)/(4-5+2) = 0; I5 = (3.5-3)/(4-5+2)
        // with the length-2 arc weighing (4-2-1)/(4-2); TF = 3/(1*3).
        NetworkCase{"shortcut", 5, {{1, 2}, {2, 3}, {3, 4}, {1, 3}}, {0.6, 0.8, 0.75, 1.0, 0.0, 0.5, 1.0}},
        NetworkCase{"chain", 4, {{1, 2}, {2, 3}, {3, 4}}, {1.0, 0.75, 1.0, 0.0, 1.0, 1.0, 0.0}},
        NetworkCase{"unrelated", 3, {}, {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0}},
        NetworkCase{"single", 1, {}, {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0}}),
    [](const ::testing::TestParamInfo<NetworkCase>& p) { return std::string(p.param.name); });

TEST(NetworkIndicators, KeepTheLevelTables)
{
    CRCPSP engine;
    BuildNetwork(engine, 6, {{1, 3}, {2, 3}, {3, 5}, {1, 6}, {4, 5}});
    engine.NetworkIndicators();
    EXPECT_EQ(Values(engine.levelTables[0]), (std::vector<int>{0, 1, 1, 2, 1, 3, 2, 4}));
    EXPECT_EQ(Values(engine.levelTables[1]), (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 4}));
    EXPECT_EQ(Values(engine.levelTables[2]), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(Values(engine.levelTables[3]), (std::vector<int>{4, 1}));
}

TEST(NetworkIndicators, WriteNothingWithoutActivities)
{
    CRCPSP engine;
    engine.NetworkIndicators();
    EXPECT_EQ(engine.networkIndicators.count, 0);
}

TEST(OrderStrength, ClosureTriangleHoldsReachablePairs)
{
    CRCPSP engine;
    BuildNetwork(engine, 4, {{1, 2}, {2, 3}});
    engine.OrderStrength();
    ASSERT_NE(engine.closureTriangle, nullptr);
    TClosureTriangle& t = *engine.closureTriangle;
    auto set = [&](int e, int f) { return t.bits.Test(static_cast<int32_t>(t.Bit(e, f))); };
    EXPECT_TRUE(set(1, 2));
    EXPECT_TRUE(set(1, 3));
    EXPECT_TRUE(set(2, 3));
    EXPECT_FALSE(set(1, 4));
    EXPECT_FALSE(set(3, 4));
    EXPECT_DOUBLE_EQ(engine.networkIndicators[0], 3.0 / 6);
}

TEST(OrderStrength, ClosureTriangleOfLargerNetworksHoldsExactlyTheReachablePairs)
{
    // Rows of up to 190 activities start anywhere in the triangle's 32-bit
    // words, so every way a row can straddle them is met.
    std::mt19937 random(5505);
    for (int round = 0; round < 30; ++round) {
        test_rcpsp::SingleModeInstance instance =
            test_rcpsp::RandomInstance(random, {190, 1, 3, 3, round % 2 ? 0.02 : 0.1, 60});
        const int n = static_cast<int>(instance.durations.size());
        CRCPSP engine;
        BuildNetwork(engine, n, instance.arcs);
        engine.OrderStrength();
        ASSERT_NE(engine.closureTriangle, nullptr);
        TClosureTriangle& t = *engine.closureTriangle;
        const std::vector<std::vector<int>> reach = test_rcpsp::Reachable(instance);
        int64_t pairs = 0;
        for (int e = 0; e <= n + 1; ++e)
            for (int f = e + 1; f <= n + 1; ++f) {
                const bool expected = e >= 1 && f <= n && std::binary_search(reach[e].begin(), reach[e].end(), f);
                pairs += expected;
                ASSERT_EQ(t.bits.Test(static_cast<int32_t>(t.Bit(e, f))), expected)
                    << "round " << round << " pair " << e << "," << f;
            }
        EXPECT_DOUBLE_EQ(engine.networkIndicators[0], 2.0 * static_cast<double>(pairs) / (static_cast<double>(n) * (n - 1)));
    }
}

TEST(OrderStrength, CountsPairsWhenTheTriangleIsTooLarge)
{
    // 65536 activities need more than 2^31 bits: the triangle stays empty and
    // the pairs are counted without it.
    const int n = 65536;
    CRCPSP engine;
    BuildNetwork(engine, n, {{1, 2}, {2, 3}, {n - 1, n}});
    engine.OrderStrength();
    ASSERT_NE(engine.closureTriangle, nullptr);
    EXPECT_EQ(engine.closureTriangle->bits.bits, 0);
    EXPECT_DOUBLE_EQ(engine.networkIndicators[0], 2.0 * 4 / (static_cast<double>(n) * (n - 1)));
}

// ---- resource indicators -----------------------------------------------------

// Single mode: activity 1 (d 2, needs 2 and 0), 2 (d 3, needs 3 and 1), 3 (d 1,
// needs 0 and 4), arc 1 -> 3, capacities 4 and 5.
void BuildSingleMode(CRCPSP& engine)
{
    engine.SetActivityCount(3);
    engine.SetResourceCount(2);
    engine.SetCapacity(1, 4);
    engine.SetCapacity(2, 5);
    const int durations[3] = {2, 3, 1};
    const int needs[3][2] = {{2, 0}, {3, 1}, {0, 4}};
    for (int i = 1; i <= 3; ++i) {
        engine.SetDuration(i, durations[i - 1]);
        for (int k = 1; k <= 2; ++k) engine.SetCurrentRequirement(i, k, needs[i - 1][k - 1]);
    }
    engine.AddPrecedence(1, 3);
}

// Multi-mode, resource 1 renewable and 2 nonrenewable, capacities 4 and 4, no
// arcs. Activity 1: mode 1 (d 3, needs 2 and 1), mode 2 (d 1, needs 4 and 3).
// Activity 2: mode 1 (d 2, needs 0 and 2), mode 2 (d 4, needs 1 and 0).
void BuildMultiMode(CRCPSP& engine)
{
    engine.SetActivityCount(2);
    engine.SetResourceCount(2);
    engine.SetCapacity(1, 4);
    engine.SetCapacity(2, 4);
    engine.SetMultiMode(1);
    engine.renewableCount = 1;
    const int durations[2][2] = {{3, 1}, {2, 4}};
    const int needs[2][2][2] = {{{2, 1}, {4, 3}}, {{0, 2}, {1, 0}}};  // [activity][mode][resource]
    for (int i = 1; i <= 2; ++i) {
        engine.SetModeCount(i, 2);
        for (int m = 1; m <= 2; ++m) {
            engine.SetModeDuration(i, m, durations[i - 1][m - 1]);
            for (int k = 1; k <= 2; ++k) engine.SetRequirement(i, k, m, needs[i - 1][m - 1][k - 1]);
        }
        engine.SelectMode(i, 1);
    }
}

struct ResourceCase {
    const char* name;
    bool multiMode;
    bool renewable;
    double use, constrainedness, strength;
};

void PrintTo(const ResourceCase& c, std::ostream* os) { *os << c.name; }

class ResourceIndicatorValues : public ::testing::TestWithParam<ResourceCase> {};

TEST_P(ResourceIndicatorValues, MatchHandComputedValues)
{
    const ResourceCase& c = GetParam();
    CRCPSP engine;
    if (c.multiMode) BuildMultiMode(engine);
    else BuildSingleMode(engine);
    EXPECT_DOUBLE_EQ(engine.ResourceUse(c.renewable), c.use);
    EXPECT_DOUBLE_EQ(engine.ResourceConstrainedness(c.renewable), c.constrainedness);
    EXPECT_DOUBLE_EQ(engine.ResourceStrength(c.renewable), c.strength);
}

INSTANTIATE_TEST_SUITE_P(
    HandChecked, ResourceIndicatorValues,
    ::testing::Values(
        // 4 using pairs over 3 activities; demands 2/4 + 3/4 + 1/5 + 4/5 over 4
        // pairs; resource 1 peaks at 5 over a largest demand of 3 with
        // capacity 4 (x = 1/2), resource 2 peaks at 5 = capacity (x = 1).
        ResourceCase{"single_renewable", false, true, 4.0 / 3, 2.25 / 4, 0.75},
        // A single-mode instance has no nonrenewable resource.
        ResourceCase{"single_nonrenewable", false, false, 0.0, 0.0, 0.0},
        // Both activities use resource 1 in some mode; demands (2+4)/(4*2) and
        // (0+1)/(4*2); largest-demand modes give a peak of 4+1 = 5 over a
        // largest demand of 4 with capacity 4 (x = 0).
        ResourceCase{"multi_renewable", true, true, 1.0, 0.875 / 2, 0.0},
        // Demands (1+3)/(4*2) and (2+0)/(4*2); largest modes need 3+2 = 5,
        // smallest 1+0 = 1; x = (4-1)/(5-1).
        ResourceCase{"multi_nonrenewable", true, false, 1.0, 0.75 / 2, 0.75}),
    [](const ::testing::TestParamInfo<ResourceCase>& p) { return std::string(p.param.name); });

TEST(ResourceStrength, LeavesTheModesOfTheLastResource)
{
    CRCPSP engine;
    BuildMultiMode(engine);
    engine.ResourceStrength(true);
    // Largest requirement on resource 1: mode 2 for both.
    EXPECT_EQ(engine.selectedMode[1], 2);
    EXPECT_EQ(engine.selectedMode[2], 2);
    EXPECT_EQ(engine.cpmLength, 4);  // the critical path of those durations
    engine.ResourceStrength(false);
    // Smallest requirement on resource 2: mode 1 (1) and mode 2 (0).
    EXPECT_EQ(engine.selectedMode[1], 1);
    EXPECT_EQ(engine.selectedMode[2], 2);
}

TEST(ResourceStrength, TiesKeepTheHigherMode)
{
    // One activity, two modes with the same requirement on a renewable and on
    // a nonrenewable resource: both choices stay with mode 2.
    for (const bool renewable : {true, false}) {
        SCOPED_TRACE(renewable ? "renewable" : "nonrenewable");
        CRCPSP engine;
        engine.SetActivityCount(1);
        engine.SetResourceCount(2);
        engine.SetCapacity(1, 2);
        engine.SetCapacity(2, 2);
        engine.SetMultiMode(1);
        engine.renewableCount = 1;
        engine.SetModeCount(1, 2);
        engine.SetModeDuration(1, 1, 5);
        engine.SetModeDuration(1, 2, 1);
        for (int k = 1; k <= 2; ++k)
            for (int m = 1; m <= 2; ++m) engine.SetRequirement(1, k, m, 2);
        engine.SelectMode(1, 1);
        EXPECT_DOUBLE_EQ(engine.ResourceStrength(renewable), 1.0);
        EXPECT_EQ(engine.selectedMode[1], 2);
        if (renewable) {
            EXPECT_EQ(engine.cpmLength, 1);
        }
    }
}

TEST(ResourceStrength, LastOfSeveralRenewableResourcesChoosesTheModes)
{
    // Resource 1 favours mode 1, resource 2 mode 2; no nonrenewable resource.
    CRCPSP engine;
    engine.SetActivityCount(1);
    engine.SetResourceCount(2);
    engine.SetCapacity(1, 3);
    engine.SetCapacity(2, 3);
    engine.SetMultiMode(1);
    engine.renewableCount = 2;
    engine.SetModeCount(1, 2);
    engine.SetModeDuration(1, 1, 4);
    engine.SetModeDuration(1, 2, 6);
    const int needs[2][2] = {{3, 1}, {1, 2}};  // [mode][resource]
    for (int m = 1; m <= 2; ++m)
        for (int k = 1; k <= 2; ++k) engine.SetRequirement(1, k, m, needs[m - 1][k - 1]);
    engine.SelectMode(1, 1);
    EXPECT_DOUBLE_EQ(engine.ResourceStrength(true), 1.0);
    EXPECT_EQ(engine.selectedMode[1], 2);
    EXPECT_EQ(engine.Duration(1), 6);
    EXPECT_EQ(engine.CurrentRequirement(1, 1), 1);
    EXPECT_EQ(engine.cpmLength, 6);
}

TEST(ResourceStrength, CapacityAtThePeakOrAtTheLargestDemand)
{
    // Two unrelated activities of duration 2 needing 3 each: peak 6, largest
    // demand 3.
    struct Row {
        int capacity;
        double strength;
    };
    for (const Row& row : {Row{6, 1.0}, Row{9, 1.0}, Row{3, 0.0}, Row{4, 1.0 / 3}}) {
        CRCPSP engine;
        engine.SetActivityCount(2);
        engine.SetResourceCount(1);
        engine.SetCapacity(1, row.capacity);
        for (int i = 1; i <= 2; ++i) {
            engine.SetDuration(i, 2);
            engine.SetCurrentRequirement(i, 1, 3);
        }
        EXPECT_DOUBLE_EQ(engine.ResourceStrength(true), row.strength) << "capacity " << row.capacity;
    }
}

TEST(ResourceStrength, ActivitiesThatMeetDoNotOverlap)
{
    // 1 -> 2, each needing 3 for 2 periods: the profile never exceeds 3.
    CRCPSP engine;
    engine.SetActivityCount(2);
    engine.SetResourceCount(1);
    engine.SetCapacity(1, 2);
    for (int i = 1; i <= 2; ++i) {
        engine.SetDuration(i, 2);
        engine.SetCurrentRequirement(i, 1, 3);
    }
    engine.AddPrecedence(1, 2);
    // Peak 3 equals the largest demand: x = 1.
    EXPECT_DOUBLE_EQ(engine.ResourceStrength(true), 1.0);
}

// ---- resource strength against the profile counted time by time -------------

// An activity of a random multi-mode instance in the mode the strength selects
// for resource k: the largest (or smallest) requirement, ties to the higher
// mode.
int ChosenMode(const std::vector<test_rcpsp::Mode>& modes, int k, bool largest)
{
    int best = static_cast<int>(modes.size());
    for (int m = best - 1; m >= 1; --m) {
        const int q = modes[m - 1].requirements[k - 1], value = modes[best - 1].requirements[k - 1];
        if (largest ? q > value : q < value) best = m;
    }
    return best;
}

// The resource strength of one kind, from the definitions: modes chosen per
// resource, earliest starts by relaxing the arcs in index order, and the
// profile summed at every time unit. Also the modes the last resource leaves.
double StrengthByDefinition(const test_rcpsp::MultiModeInstance& instance, bool renewable, std::vector<int>& chosen)
{
    const int n = static_cast<int>(instance.activities.size());
    const int r = static_cast<int>(instance.capacities.size());
    const int low = renewable ? 1 : instance.renewable + 1, high = renewable ? instance.renewable : r;
    double sum = 0;
    for (int k = low; k <= high; ++k) {
        std::vector<int> d(static_cast<size_t>(n) + 1), q(static_cast<size_t>(n) + 1), es(static_cast<size_t>(n) + 1, 0);
        for (int a = 1; a <= n; ++a) {
            const auto& modes = instance.activities[a - 1];
            chosen[a] = ChosenMode(modes, k, true);
            d[a] = modes[chosen[a] - 1].duration;
            q[a] = modes[chosen[a] - 1].requirements[k - 1];
        }
        long rmax = 0, rmin = 0;
        if (renewable) {
            for (int b = 1; b <= n; ++b)
                for (auto [x, y] : instance.arcs)
                    if (y == b) es[b] = std::max(es[b], es[x] + d[x]);
            int horizon = 0;
            for (int a = 1; a <= n; ++a) horizon = std::max(horizon, es[a] + d[a]);
            for (int t = 0; t < horizon; ++t) {
                long level = 0;
                for (int a = 1; a <= n; ++a)
                    if (es[a] <= t && t < es[a] + d[a]) level += q[a];
                rmax = std::max(rmax, level);
            }
            for (int a = 1; a <= n; ++a) rmin = std::max<long>(rmin, q[a]);
        } else {
            for (int a = 1; a <= n; ++a) {
                rmax += q[a];
                const auto& modes = instance.activities[a - 1];
                chosen[a] = ChosenMode(modes, k, false);
                rmin += modes[chosen[a] - 1].requirements[k - 1];
            }
        }
        const int c = instance.capacities[k - 1];
        sum += rmax != rmin && c < rmax ? static_cast<double>(c - rmin) / static_cast<double>(rmax - rmin) : 1.0;
    }
    return high < low ? 0.0 : sum / (high - low + 1);
}

TEST(ResourceStrength, RandomInstancesMatchTheDefinition)
{
    std::mt19937 random(3109);
    auto draw = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 300; ++round) {
        // Single-mode instances are those of one mode per activity; short
        // durations and small demands make starts, finishes and demands tie.
        const bool singleMode = round % 3 == 0;
        test_rcpsp::MultiModeInstance instance;
        const int n = draw(1, 12), r = draw(1, 4);
        instance.renewable = singleMode ? r : draw(0, r);
        for (int k = 0; k < r; ++k) instance.capacities.push_back(draw(1, 8));
        for (int a = 1; a <= n; ++a) {
            std::vector<test_rcpsp::Mode> modes(static_cast<size_t>(singleMode ? 1 : draw(1, 3)));
            for (auto& mode : modes) {
                mode.duration = draw(0, 4);
                for (int k = 0; k < r; ++k) mode.requirements.push_back(draw(0, 2) == 0 ? 0 : draw(1, 4));
            }
            instance.activities.push_back(modes);
            for (int b = a + 1; b <= n; ++b)
                if (draw(0, 3) == 0) instance.arcs.emplace_back(a, b);
        }
        for (const bool renewable : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "round " << round << (renewable ? " renewable" : " nonrenewable"));
            CRCPSP engine;
            if (singleMode) {
                test_rcpsp::SingleModeInstance single;
                single.capacities = instance.capacities;
                single.arcs = instance.arcs;
                for (const auto& modes : instance.activities) {
                    single.durations.push_back(modes[0].duration);
                    single.requirements.push_back(modes[0].requirements);
                }
                test_rcpsp::Build(engine, single);
            } else {
                test_rcpsp::Build(engine, instance);
            }
            std::vector<int> chosen(static_cast<size_t>(n) + 1, 1);
            const double expected = StrengthByDefinition(instance, renewable, chosen);
            EXPECT_DOUBLE_EQ(engine.ResourceStrength(renewable), expected);
            if (singleMode || (renewable ? instance.renewable == 0 : instance.renewable == r)) continue;
            for (int a = 1; a <= n; ++a) {
                const test_rcpsp::Mode& mode = instance.activities[a - 1][chosen[a] - 1];
                EXPECT_EQ(engine.selectedMode[a], chosen[a]) << "activity " << a;
                EXPECT_EQ(engine.Duration(a), mode.duration) << "activity " << a;
                for (int k = 1; k <= r; ++k) EXPECT_EQ(engine.CurrentRequirement(a, k), mode.requirements[k - 1]);
            }
        }
    }
}

}  // namespace
