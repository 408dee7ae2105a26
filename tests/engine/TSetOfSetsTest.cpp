#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "engine/TSetOfSets.h"
#include "tests/engine/FailingAllocations.h"

using test_alloc::FailingAllocations;
using test_alloc::LiveAllocations;

namespace {

// Rows 0..rows-1 of the table each get one value: a row object and its
// values, two blocks.
void FillRows(TSetOfSets<int>& table, int rows)
{
    for (int r = 0; r < rows; ++r) table[r].Add(r + 1);
}

}  // namespace

// ---- TSetOfSets -----------------------------------------------------------

TEST(TSetOfSets, ReadingARowCreatesItAndGrowsThePointerArray)
{
    TSetOfSets<int> table;
    TVector<int>& row = table[3];
    EXPECT_EQ(table.Count(), 4);
    EXPECT_EQ(table.allocated, 8);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(table.items[i], nullptr) << i;
    ASSERT_NE(table.items[3], nullptr);
    EXPECT_EQ(&row, table.items[3]);
    EXPECT_EQ(row.count, 0);
    EXPECT_EQ(row.allocated, 0);
    // A second read gives the same row.
    EXPECT_EQ(&table[3], &row);
}

TEST(TSetOfSets, CountWithSizeCreatesZeroRowsAndLoweringDeletesTheRest)
{
    TSetOfSets<int> table;
    table.Count(5, 2);
    EXPECT_EQ(table.Count(), 5);
    EXPECT_EQ(table.allocated, 5);
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(table.items[i], nullptr);
        EXPECT_EQ(table.items[i]->count, 2);
        EXPECT_EQ(table.items[i]->allocated, 2);
        EXPECT_EQ((*table.items[i])[0], 0);
        EXPECT_EQ((*table.items[i])[1], 0);
    }
    table[1][0] = 11;
    TVector<int>* kept = table.items[1];

    table.Count(3, 0);
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(table.allocated, 5);  // the pointer array stays
    EXPECT_EQ(table.items[3], nullptr);
    EXPECT_EQ(table.items[4], nullptr);
    EXPECT_EQ(table.items[1], kept);  // rows 0..2 untouched
    EXPECT_EQ(table[1][0], 11);
    EXPECT_EQ(table[1].count, 2);
}

TEST(TSetOfSets, CountWithoutSizeLeavesNullRows)
{
    TSetOfSets<int> table;
    table.Count(4, 0);
    EXPECT_EQ(table.Count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(table.items[i], nullptr);
    EXPECT_EQ(table[2].count, 0);
    EXPECT_NE(table.items[2], nullptr);
    EXPECT_EQ(table.Count(), 4);
}

TEST(TSetOfSets, CountWithSizeResizesEveryExistingRow)
{
    TSetOfSets<int> table;
    table[0].Add(1);
    table[0].Add(2);
    table[0].Add(3);
    table.Count(3, 0);  // rows 1 and 2 stay null
    table.Count(4, 2);
    EXPECT_EQ(table[0].count, 2);
    EXPECT_EQ(table[0][1], 2);
    // The null rows in 1..2 stay null; only the new row 3 is created.
    EXPECT_EQ(table.items[1], nullptr);
    EXPECT_EQ(table.items[2], nullptr);
    ASSERT_NE(table.items[3], nullptr);
    EXPECT_EQ(table.items[3]->count, 2);

    table.Count(0, 0);
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.allocated, 4);
}

// Rows removed by Count must not come back as stale pointers when the table
// grows again within its pointer array.
TEST(TSetOfSets, RowsBackInUseAreNewAndEmpty)
{
    TSetOfSets<int> table;
    table.Count(5, 2);
    table[4][0] = 9;
    table.Count(3, 0);
    EXPECT_EQ(table[4].count, 0);
    EXPECT_EQ(table.items[3], nullptr);  // raised by the read of row 4

    table.Count(0, 0);
    table.Count(2, 0);
    EXPECT_EQ(table.items[0], nullptr);
    EXPECT_EQ(table.items[1], nullptr);
}

// A table emptied and filled again, instance after instance, must read
// exactly as a fresh table filled the same way: nothing of an earlier fill
// may show through the rows it hands out again.
TEST(TSetOfSets, ATableFilledAgainReadsAsAFreshOne)
{
    std::mt19937 random(2101);
    TSetOfSets<int> reused;
    for (int fill = 0; fill < 200; ++fill) {
        TSetOfSets<int> fresh;
        std::vector<std::vector<int>> expected;
        const int rows = static_cast<int>(random() % 40);
        const int size = random() % 3 == 0 ? static_cast<int>(random() % 6) : 0;
        reused.Count(0, 0);
        reused.Count(rows, size);
        fresh.Count(rows, size);
        expected.assign(static_cast<size_t>(rows), std::vector<int>(static_cast<size_t>(size), 0));
        for (int step = 0; step < 300; ++step) {
            const int r = static_cast<int>(random() % static_cast<unsigned>(rows + 5));
            const unsigned operation = random() % 4;
            // Each operation but the last reads row r, which creates it.
            if (operation < 3 && r >= static_cast<int>(expected.size())) expected.resize(static_cast<size_t>(r) + 1);
            std::vector<int>* want = operation < 3 ? &expected[static_cast<size_t>(r)] : nullptr;
            switch (operation) {
            case 0: {  // a value added
                const int v = static_cast<int>(random() % 1000) + 1;
                reused[r].Add(v);
                fresh[r].Add(v);
                want->push_back(v);
                break;
            }
            case 1: {  // a slot past the end read, which grows the row with zeros
                const int k = static_cast<int>(random() % 50);
                EXPECT_EQ(reused[r][k], fresh[r][k]);
                if (k >= static_cast<int>(want->size())) want->resize(static_cast<size_t>(k) + 1, 0);
                break;
            }
            case 2: {  // the count lowered, then raised again
                const int lower = static_cast<int>(random() % (want->size() + 1));
                reused[r].Count(lower);
                fresh[r].Count(lower);
                want->resize(static_cast<size_t>(lower));
                break;
            }
            default:
                if (random() % 8 == 0) {  // rows dropped within the fill
                    const int keep = static_cast<int>(random() % static_cast<unsigned>(expected.size() + 1));
                    reused.Count(keep, 0);
                    fresh.Count(keep, 0);
                    expected.resize(static_cast<size_t>(keep));
                }
                break;
            }
        }
        ASSERT_EQ(reused.Count(), fresh.Count()) << "fill " << fill;
        ASSERT_EQ(reused.Count(), static_cast<int>(expected.size())) << "fill " << fill;
        for (int r = 0; r < reused.Count(); ++r) {
            ASSERT_EQ((reused.items[r] == nullptr), (fresh.items[r] == nullptr)) << "fill " << fill << " row " << r;
            if (!reused.items[r]) {
                EXPECT_TRUE(expected[static_cast<size_t>(r)].empty());
                continue;
            }
            const TVector<int>& row = *reused.items[r];
            ASSERT_EQ(row.count, static_cast<int>(expected[static_cast<size_t>(r)].size())) << "fill " << fill << " row " << r;
            for (int k = 0; k < row.count; ++k)
                EXPECT_EQ(row.items[k], expected[static_cast<size_t>(r)][static_cast<size_t>(k)]) << "fill " << fill << " row " << r;
            EXPECT_TRUE(*reused.items[r] == *fresh.items[r]) << "fill " << fill << " row " << r;
        }
    }
}

// Rows handed out again keep no more storage than the last fill needed:
// a table once filled with long rows does not hold on to them for ever.
TEST(TSetOfSets, StorageKeptForReuseFollowsTheLastFill)
{
    TSetOfSets<int> table;
    for (int r = 0; r < 50; ++r)
        for (int k = 0; k < 1000; ++k) table[r].Add(k);
    table.Count(0, 0);
    for (int r = 0; r < 10; ++r) table[r].Add(r);
    table.Count(0, 0);
    int64_t storage = 0;
    for (int r = 0; r < 60; ++r) {
        EXPECT_EQ(table[r].count, 0) << r;
        storage += table[r].allocated;
    }
    EXPECT_LE(storage, 10 * (2 * 1 + 8));
}

TEST(TSetOfSets, CopiesOwnTheirRows)
{
    TSetOfSets<int> table;
    table[0].Add(1);
    table[2].Add(3);
    TSetOfSets<int> copy(table);
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.items[1], nullptr);
    EXPECT_NE(copy.items[0], table.items[0]);
    copy[0][0] = 10;
    EXPECT_EQ(table[0][0], 1);

    TSetOfSets<int> assigned;
    assigned.Count(6, 1);
    assigned = table;
    EXPECT_EQ(assigned.Count(), 3);
    EXPECT_EQ(assigned[2][0], 3);
    EXPECT_NE(assigned.items[2], table.items[2]);
    TSetOfSets<int>& alias = assigned;
    assigned = alias;
    EXPECT_EQ(assigned[2][0], 3);
}

// Dropping rows needs no memory, for it runs after memory ran out and in
// destructors: a dropped row that the list of kept rows has no room for,
// and cannot get room for, is deleted, with its values; the others are kept
// as ever. The list has room for the rows dropped before; those of them not
// taken again are deleted by the drop, as always.
TEST(TSetOfSets, RowsDroppedWhileAllocationsFailAreKeptOrDeleted)
{
    const struct {
        const char* name;
        int droppedBefore;
        int rows;
        int kept;
        int deleted;
    } cases[] = {
        {"no room", 0, 30, 0, 30},
        {"room for some", 10, 30, 10, 20},
        {"room for all", 40, 30, 30, 10},
    };
    for (const auto& c : cases) {
        TSetOfSets<int> table;
        FillRows(table, c.droppedBefore);
        table.Count(0, 0);
        FillRows(table, c.rows);
        const long live = LiveAllocations();
        bool threw = false;
        {
            FailingAllocations failing;
            try {
                table.Count(0, 0);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        }
        EXPECT_FALSE(threw) << c.name;
        EXPECT_EQ(table.Count(), 0) << c.name;
        EXPECT_EQ(table.SpareCount(), c.kept) << c.name;
        EXPECT_EQ(LiveAllocations(), live - 2 * c.deleted) << c.name;
        // The table is filled again as any other.
        FillRows(table, c.rows);
        EXPECT_EQ(table[c.rows - 1].count, 1) << c.name;
        EXPECT_EQ(table[c.rows - 1][0], c.rows) << c.name;
    }
}

// The normal path keeps every dropped row: a table emptied and filled again
// the same way needs no memory the second time.
TEST(TSetOfSets, ATableFilledAgainTheSameWayNeedsNoMemory)
{
    TSetOfSets<int> table;
    FillRows(table, 50);
    table.Count(0, 0);
    EXPECT_EQ(table.SpareCount(), 50);
    bool threw = false;
    long asked = 0;
    {
        FailingAllocations failing;
        try {
            FillRows(table, 50);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        asked = failing.Counted();
    }
    EXPECT_FALSE(threw);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(table.SpareCount(), 0);
}

// Rows in use and rows kept, given back by a destructor that runs while
// every allocation fails (as while an exception for memory unwinds).
TEST(TSetOfSets, ADestructorNeedsNoMemory)
{
    const long live = LiveAllocations();
    auto table = std::make_unique<TSetOfSets<int>>();
    FillRows(*table, 40);
    table->Count(25, 0);
    FillRows(*table, 30);
    {
        FailingAllocations failing;
        table.reset();
    }
    EXPECT_EQ(LiveAllocations(), live);
}

// FreeSpare gives back the kept rows and the list that held them.
TEST(TSetOfSets, FreeSpareGivesBackTheKeptRowsAndTheirList)
{
    TSetOfSets<int> table;
    FillRows(table, 20);
    const long live = LiveAllocations();
    table.Count(0, 0);
    EXPECT_EQ(LiveAllocations(), live + 1);  // the list
    table.FreeSpare();
    EXPECT_EQ(table.SpareCount(), 0);
    EXPECT_EQ(table.HeldElements(), 0);
    EXPECT_EQ(LiveAllocations(), live - 40);
}

// ---- TSetOfSetsOfSets -----------------------------------------------------

TEST(TSetOfSetsOfSets, NewElementsAreAlwaysCreated)
{
    struct Case {
        int32_t n;
        int32_t size;
        int32_t rows;
    };
    const Case cases[] = {{3, 2, 2}, {3, 0, 0}, {2, -4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        TSetOfSetsOfSets table;
        table.Count(c.n, c.size);
        EXPECT_EQ(table.Count(), c.n);
        EXPECT_EQ(table.allocated, c.n);
        for (int i = 0; i < c.n; ++i) {
            ASSERT_NE(table.items[i], nullptr);
            EXPECT_EQ(table.items[i]->Count(), c.rows);
            for (int r = 0; r < c.rows; ++r) EXPECT_EQ(table.items[i]->items[r], nullptr);
        }
    }
}

TEST(TSetOfSetsOfSets, ExistingElementsGetTheNewRowCount)
{
    TSetOfSetsOfSets table;
    table.Count(2, 1);
    (*table.items[0])[0].Add(5);
    TSetOfSets<int>* first = table.items[0];

    table.Count(3, 4);
    EXPECT_EQ(table.items[0], first);
    EXPECT_EQ(first->Count(), 4);
    EXPECT_EQ((*first)[0][0], 5);  // an existing row is kept as it is
    EXPECT_EQ(first->items[3], nullptr);
    EXPECT_EQ(table.items[2]->Count(), 4);

    table.Count(3, 0);  // size 0 leaves the elements alone
    EXPECT_EQ(first->Count(), 4);

    table.Count(1, 0);
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table.items[1], nullptr);
    EXPECT_EQ(table.items[2], nullptr);
    EXPECT_EQ(table.items[0], first);
}

TEST(TSetOfSetsOfSets, CopiesOwnTheirTables)
{
    TSetOfSetsOfSets table;
    table.Count(2, 1);
    (*table.items[1])[0].Add(8);
    TSetOfSetsOfSets copy(table);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_NE(copy.items[1], table.items[1]);
    (*copy.items[1])[0][0] = 9;
    EXPECT_EQ((*table.items[1])[0][0], 8);

    TSetOfSetsOfSets assigned;
    assigned.Count(5, 0);
    assigned = table;
    EXPECT_EQ(assigned.Count(), 2);
    EXPECT_EQ((*assigned.items[1])[0][0], 8);
}

// Tables and their rows dropped, and the whole destroyed, while every
// allocation fails.
TEST(TSetOfSetsOfSets, DroppingAndDestroyingNeedNoMemory)
{
    const long live = LiveAllocations();
    auto tables = std::make_unique<TSetOfSetsOfSets>();
    tables->Count(4, 3);
    for (int i = 0; i < 4; ++i) FillRows(*tables->items[i], 3);
    bool threw = false;
    {
        FailingAllocations failing;
        try {
            tables->Count(1, 0);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        tables.reset();
    }
    EXPECT_FALSE(threw);
    EXPECT_EQ(LiveAllocations(), live);
}

// ---- BMatrix --------------------------------------------------------------

TEST(BMatrix, WordCountFollowsTheBitCount)
{
    struct Case {
        int32_t bits;
        int32_t rowBits;
        int32_t words;
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {32, 32, 1}, {33, 33, 2}, {64, 64, 2}, {65, 65, 3}, {-7, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        BMatrix row(c.bits);
        EXPECT_EQ(row.bits, c.rowBits);
        EXPECT_EQ(BMatrix::WordCount(row.bits), c.words);
        ASSERT_NE(row.words, nullptr);
        for (int k = 0; k < c.words; ++k) EXPECT_EQ(row.words[k], 0u);
        for (int b = 0; b < c.rowBits; ++b) EXPECT_FALSE(row.Test(b));
    }
}

TEST(BMatrix, SetAndClearBitsInTheirWords)
{
    BMatrix row(40);
    row.Set(37, 1);
    EXPECT_EQ(row.words[0], 0u);
    EXPECT_EQ(row.words[1], 1u << 5);
    EXPECT_TRUE(row.Test(37));
    EXPECT_EQ((row.words[37 >> 5] >> (37 & 31)) & 1u, 1u);
    row.Set(0, 7);  // any non-zero value sets
    row.Set(31, 1);
    EXPECT_EQ(row.words[0], 0x80000001u);
    row.Set(37, 0);
    EXPECT_EQ(row.words[1], 0u);

    BMatrix full(32);
    full.Set(31, 1);
    EXPECT_EQ(full.words[0], 0x80000000u);
    BMatrix split(33);
    split.Set(32, 1);
    EXPECT_EQ(split.words[0], 0u);
    EXPECT_EQ(split.words[1], 1u);
}

TEST(BMatrix, BitsOutsideTheRowAreNoBits)
{
    BMatrix row(40);
    row.Set(40, 1);
    row.Set(63, 1);
    row.Set(-1, 1);
    EXPECT_EQ(row.words[1], 0u);  // the tail of the last word stays 0
    EXPECT_EQ(row.words[0], 0u);
    EXPECT_FALSE(row.Test(40));
    EXPECT_FALSE(row.Test(-1));

    BMatrix empty(0);
    empty.Set(0, 1);
    EXPECT_FALSE(empty.Test(0));
}

TEST(BMatrix, CopiesHaveTheirOwnWords)
{
    BMatrix row(70);
    row.Set(3, 1);
    row.Set(69, 1);
    BMatrix copy(row);
    EXPECT_NE(copy.words, row.words);
    EXPECT_EQ(copy.bits, 70);
    EXPECT_TRUE(copy.Test(69));
    copy.Set(3, 0);
    EXPECT_TRUE(row.Test(3));

    BMatrix other(70);
    other = row;
    EXPECT_TRUE(other.Test(3));
    EXPECT_TRUE(other.Test(69));
    EXPECT_NE(other.words, row.words);
}

TEST(BMatrix, AssignmentFromALongerRowKeepsTheTailClear)
{
    BMatrix longer(64);
    for (int b = 0; b < 64; ++b) longer.Set(b, 1);
    BMatrix row(40);
    row = longer;
    EXPECT_EQ(row.words[0], 0xffffffffu);
    EXPECT_EQ(row.words[1], 0xffu);  // bits 32..39 only
}

// A copy that cannot have its words is said as memory run out: a row of no
// bits would read every bit of the original as clear.
TEST(BMatrix, ACopyWithoutMemoryIsNoEmptyRow)
{
    BMatrix row(70);
    row.Set(69, 1);
    bool threw = false;
    {
        FailingAllocations failing;
        try {
            BMatrix copy(row);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
    }
    EXPECT_TRUE(threw);
}
