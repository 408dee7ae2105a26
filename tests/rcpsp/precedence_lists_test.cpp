// The precedence lists of networks large enough that their rows span several
// 64-bit words, and the dummy arcs of long source and sink lists.
#include <gtest/gtest.h>

#include <random>
#include <string>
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
        for (int i = 0; i < n; ++i) {
            std::vector<int> earlier, parallel, apart;
            for (int j = 0; j < n; ++j) {
                if (later[j][i]) earlier.push_back(j);
                if (j == i || later[i][j] || later[j][i]) continue;
                (clash(i, j) ? apart : parallel).push_back(j);
            }
            ASSERT_EQ(Values(after[i]), reach[i]) << "activity " << i;
            ASSERT_EQ(Values(before[i]), earlier) << "activity " << i;
            ASSERT_EQ(Values(engine.parallel[i]), parallel) << "activity " << i;
            ASSERT_EQ(Values(engine.incompatible[i]), apart) << "activity " << i;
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

// The precedence lists as the editing operations define them, step by step
// and without shortcuts: every arc scans every list it touches.
struct ListModel {
    std::vector<std::vector<int>> before, after;  // predecessors, successors

    int Activities() const { return static_cast<int>(before.size()) - 2; }

    static void RemoveAll(std::vector<int>& list, int value)
    {
        std::vector<int> kept;
        for (int v : list)
            if (v != value) kept.push_back(v);
        list = kept;
    }

    void SetActivityCount(int n)
    {
        before.resize(static_cast<size_t>(n + 2));
        after.resize(static_cast<size_t>(n + 2));
        for (int i = 1; i <= n; ++i) {
            after[0].push_back(i);
            before[i].push_back(0);
            before[n + 1].push_back(i);
            after[i].push_back(n + 1);
        }
    }

    void AddPrecedence(int a, int b)
    {
        const int n = Activities();
        if (a < 1 || a >= b || b > n) return;
        after[a].push_back(b);
        before[b].push_back(a);
        RemoveAll(before[b], 0);
        RemoveAll(after[a], n + 1);
        RemoveAll(after[0], b);
        RemoveAll(before[n + 1], a);
    }

    void RemoveActivity(int a)
    {
        const int n = Activities();
        if (a < 1 || a > n) return;
        const std::vector<int> preds = before[a], succs = after[a];
        for (int s : succs) {
            for (int p : preds) AddPrecedence(p, s);
            RemoveAll(before[s], a);
        }
        for (int p : preds) {
            for (int s : succs) AddPrecedence(p, s);
            RemoveAll(after[p], a);
        }
        for (int s : succs)
            if (s >= 1 && s <= n && before[s].empty()) {
                before[s].push_back(0);
                after[0].push_back(s);
            }
        for (int p : preds)
            if (p >= 1 && p <= n && after[p].empty()) {
                after[p].push_back(n + 1);
                before[n + 1].push_back(p);
            }
        for (size_t i = 0; i < before.size(); ++i) {
            if (static_cast<int>(i) == a) continue;
            for (int& v : before[i]) v -= v > a;
            for (int& v : after[i]) v -= v > a;
        }
        before.erase(before.begin() + a);
        after.erase(after.begin() + a);
    }
};

// Random edits of random networks, the engine against the model above after
// every edit: arcs one by one and many at once (repeated ones, reversed ones
// and arcs touching the dummies among them), removals of activities, and the
// default arcs appended again to an engine that holds arcs.
TEST(PrecedenceLists, EditsKeepTheListsOfTheStepByStepDefinition)
{
    std::mt19937 random(2121);
    for (int round = 0; round < 60; ++round) {
        const int n = 1 + static_cast<int>(random() % 90);
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << n << " activities");
        CRCPSP engine;
        ListModel model;
        engine.SetActivityCount(n);
        model.SetActivityCount(n);
        const int edits = static_cast<int>(random() % (4 * n + 8));
        for (int e = 0; e < edits && model.Activities() > 0; ++e) {
            const int live = model.Activities();
            const unsigned kind = random() % 40;
            std::string done;
            if (kind == 0) {
                engine.SetActivityCount(live);
                model.SetActivityCount(live);
                done = "default arcs again";
            } else if (kind < 4) {
                const int a = 1 + static_cast<int>(random() % live);
                engine.RemoveActivity(a);
                model.RemoveActivity(a);
                done = "remove " + std::to_string(a);
            } else if (kind < 8) {
                std::vector<std::pair<int, int>> arcs(random() % (2 * live + 2));
                for (auto& [a, b] : arcs) {
                    a = static_cast<int>(random() % (live + 2));
                    b = static_cast<int>(random() % (live + 2));
                }
                engine.AddPrecedences(arcs);
                for (auto [a, b] : arcs) model.AddPrecedence(a, b);
                done = std::to_string(arcs.size()) + " arcs at once";
            } else {
                const int a = static_cast<int>(random() % (live + 2));
                const int b = static_cast<int>(random() % (live + 2));
                engine.AddPrecedence(a, b);
                model.AddPrecedence(a, b);
                done = "arc " + std::to_string(a) + " -> " + std::to_string(b);
            }
            ASSERT_EQ(engine.ActivityCount(), model.Activities()) << done;
            for (int i = 0; i < model.Activities() + 2; ++i) {
                ASSERT_EQ(Values(engine.predecessors[i]), model.before[static_cast<size_t>(i)])
                    << "predecessors of " << i << " after " << done;
                ASSERT_EQ(Values(engine.successors[i]), model.after[static_cast<size_t>(i)])
                    << "successors of " << i << " after " << done;
            }
        }
    }
}

}  // namespace
