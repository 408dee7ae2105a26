// The precedence lists of networks large enough that their rows span several
// 64-bit words, and the dummy arcs of long source and sink lists.
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "rcpsp/BitRows.h"
#include "rcpsp/CRCPSP.h"
#include "tests/rcpsp/build_instance.h"
#include "tests/rcpsp/random_instance.h"

namespace {

using test_rcpsp::Build;
using test_rcpsp::SingleModeInstance;
using test_rcpsp::Values;

struct NetworkSize {
    int activities;  // real ones; the dummies make two more
    double arcChance;
};

// Sizes around one and two words of activities, sparse and dense.
constexpr NetworkSize kSizes[] = {
    {61, 0.05}, {62, 0.02}, {62, 0.3}, {63, 0.05}, {126, 0.03}, {127, 0.1}, {190, 0.01}, {255, 0.02}, {300, 0.04},
};

TEST(PrecedenceLists, ClosureParallelAndIncompatibleAcrossWordBoundaries)
{
    std::mt19937 random(5505);
    for (const NetworkSize& size : kSizes) {
        SCOPED_TRACE(testing::Message() << size.activities << " activities, arc chance " << size.arcChance);
        test_rcpsp::RandomShape shape;
        shape.minActivities = shape.maxActivities = size.activities;
        shape.maxResources = 3;
        shape.arcChance = size.arcChance;
        const SingleModeInstance instance = test_rcpsp::RandomInstance(random, shape);
        CRCPSP engine;
        Build(engine, instance);
        const std::vector<std::vector<int>> reach = test_rcpsp::Reachable(instance);
        const int n = static_cast<int>(reach.size());
        std::vector<std::vector<char>> later(n, std::vector<char>(n, 0));
        for (int i = 0; i < n; ++i)
            for (int j : reach[i]) later[i][j] = 1;
        auto clash = [&](int i, int j) {
            if (i < 1 || i > size.activities || j < 1 || j > size.activities) return false;
            for (size_t k = 0; k < instance.capacities.size(); ++k)
                if (instance.requirements[i - 1][k] + instance.requirements[j - 1][k] > instance.capacities[k])
                    return true;
            return false;
        };

        TSetOfSets<int> after, before;
        engine.PrecedenceClosure(after, &before);
        engine.UpdateParallelLists();
        for (int i = 0; i < n; ++i) {
            std::vector<int> earlier, parallel, apart;
            for (int j = 0; j < n; ++j) {
                if (later[j][i]) earlier.push_back(j);
                if (j == i || later[i][j] || later[j][i]) continue;
                (clash(i, j) ? apart : parallel).push_back(j);
            }
            ASSERT_EQ(Values(after[i]), reach[i]) << "activity " << i;
            ASSERT_EQ(Values(before[i]), earlier) << "activity " << i;
            ASSERT_EQ(Values(engine.ParallelRows()[i]), parallel) << "activity " << i;
            ASSERT_EQ(Values(engine.IncompatibleRows()[i]), apart) << "activity " << i;
        }
    }
}

// A relation joined with its converse, a block of bits at a time, against the
// pair-by-pair definition: any bits, not only the upper triangle of a
// precedence closure, and sizes inside, at and across block edges.
TEST(PrecedenceLists, RelationJoinedWithItsConverse)
{
    std::mt19937 random(6464);
    for (int n : {1, 2, 63, 64, 65, 127, 128, 129, 200}) {
        SCOPED_TRACE(testing::Message() << n << " rows");
        BitRows rows(n);
        std::vector<std::vector<char>> bit(n, std::vector<char>(n, 0));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (random() % 7 == 0) {
                    bit[i][j] = 1;
                    rows.Row(i)[j >> 6] |= uint64_t{1} << (j & 63);
                }
        OrTranspose(rows, n);
        for (int i = 0; i < n; ++i) {
            TVector<int> list;
            rows.Write(i, list);
            std::vector<int> expected;
            for (int j = 0; j < n; ++j)
                if (bit[i][j] || bit[j][i]) expected.push_back(j);
            ASSERT_EQ(Values(list), expected) << "row " << i;
        }
    }
}

// Long source and sink lists: the entry an arc replaces may stand anywhere in
// them, first, last or in between.
TEST(PrecedenceLists, ArcsReplaceDummyEntriesAnywhereInLongLists)
{
    constexpr int kActivities = 20;
    const std::pair<int, int> arcs[] = {{1, 2}, {7, 8}, {8, 9}, {9, 16}, {16, 17}, {17, 20}, {19, 20}};
    for (auto [a, b] : arcs) {
        SCOPED_TRACE(testing::Message() << a << " -> " << b);
        CRCPSP engine;
        engine.SetActivityCount(kActivities);
        engine.AddPrecedence(a, b);
        std::vector<int> sourceRow, sinkRow;
        for (int i = 1; i <= kActivities; ++i) {
            if (i != b) sourceRow.push_back(i);
            if (i != a) sinkRow.push_back(i);
        }
        EXPECT_EQ(Values(engine.successors[0]), sourceRow);
        EXPECT_EQ(Values(engine.predecessors[kActivities + 1]), sinkRow);
        EXPECT_EQ(Values(engine.successors[a]), std::vector<int>{b});
        EXPECT_EQ(Values(engine.predecessors[b]), std::vector<int>{a});
    }
}
}  // namespace
