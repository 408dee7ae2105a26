#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/TVector.h"
#include "tests/engine/FailingAllocations.h"

namespace {

TVector<int> Make(std::initializer_list<int> values)
{
    TVector<int> v;
    for (int x : values) v.Add(x);
    return v;
}

std::vector<int> Values(const TVector<int>& v) { return std::vector<int>(v.items, v.items + v.count); }

// Values with many repeats, so that the sorts meet equal keys everywhere.
std::vector<int> Scrambled(int n, uint32_t seed)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> pick(-20, 20);
    std::vector<int> out(static_cast<size_t>(n));
    for (int& x : out) x = pick(gen);
    return out;
}

TVector<int> FromStd(const std::vector<int>& values)
{
    TVector<int> v;
    for (int x : values) v.Add(x);
    return v;
}

}  // namespace

// ---- growth ---------------------------------------------------------------

TEST(TVectorGrowth, ReadingPastTheEndGrowsToTwiceIndexPlusTwo)
{
    TVector<int> v;
    EXPECT_EQ(v[5], 0);
    EXPECT_EQ(v.count, 6);
    EXPECT_EQ(v.allocated, 12);
    // Within the storage only the count moves.
    v[9] = 4;
    EXPECT_EQ(v.count, 10);
    EXPECT_EQ(v.allocated, 12);
    EXPECT_EQ(v[9], 4);
    // An index below the count changes nothing.
    v[2];
    EXPECT_EQ(v.count, 10);
}

TEST(TVectorGrowth, AddGrowsToTwiceCountPlusTwo)
{
    TVector<int> v;
    v.Add(1);
    EXPECT_EQ(v.allocated, 2);
    v.Add(2);
    EXPECT_EQ(v.allocated, 2);
    v.Add(3);
    EXPECT_EQ(v.allocated, 6);
    EXPECT_EQ(v.count, 3);
    EXPECT_EQ(Values(v), (std::vector<int>{1, 2, 3}));
}

TEST(TVectorGrowth, AddOfOwnElementSurvivesReallocation)
{
    TVector<int> v = Make({7, 8});
    ASSERT_EQ(v.count, v.allocated);
    v.Add(v[0]);
    EXPECT_EQ(Values(v), (std::vector<int>{7, 8, 7}));
}

TEST(TVectorGrowth, CountReachingTheStorageReallocatesExactly)
{
    TVector<int> v;
    v.Size(3);
    int* before = v.items;
    v.Count(3);
    EXPECT_EQ(v.allocated, 3);
    EXPECT_EQ(v.count, 3);
    EXPECT_NE(v.items, before);  // the new array exists before the old one is freed

    v.Count(10);
    EXPECT_EQ(v.allocated, 10);
    EXPECT_EQ(v.count, 10);
}

TEST(TVectorGrowth, CountZeroAndLoweringKeepStorageAndElements)
{
    TVector<int> v = Make({1, 2, 3, 4});
    int* before = v.items;
    int32_t slots = v.allocated;
    v.Count(2);
    EXPECT_EQ(v.count, 2);
    EXPECT_EQ(v.items, before);
    EXPECT_EQ(v.items[3], 4);  // a lowered count keeps what lies behind it
    v.Count(0);
    EXPECT_EQ(v.count, 0);
    EXPECT_EQ(v.allocated, slots);
    EXPECT_EQ(v.items, before);
}

TEST(TVectorGrowth, SizeKeepsTheFirstElements)
{
    struct Case {
        int32_t size;
        int32_t count;
        int32_t allocated;
        bool storage;
    };
    const Case cases[] = {
        {2, 2, 2, true},   // shrinks: the first two stay
        {5, 5, 5, true},   // same size: all stay, exact storage
        {9, 5, 9, true},   // grows: the count stays
        {0, 0, 0, false},  // no storage at all
        {-3, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        TVector<int> v = Make({10, 20, 30, 40, 50});
        v.Size(c.size);
        EXPECT_EQ(v.count, c.count);
        EXPECT_EQ(v.allocated, c.allocated);
        EXPECT_EQ(v.items != nullptr, c.storage);
        for (int k = 0; k < v.count; ++k) EXPECT_EQ(v.items[k], 10 * (k + 1));
    }
}

TEST(TVectorGrowth, AssignmentAndAppendSizeExactly)
{
    TVector<int> source = Make({1, 2, 3, 4, 5});
    TVector<int> v;
    v = source;
    EXPECT_EQ(v.allocated, 5);
    EXPECT_EQ(Values(v), Values(source));

    TVector<int> w = Make({9});  // 1 of 2 slots used
    w += source;
    EXPECT_EQ(w.count, 6);
    EXPECT_EQ(w.allocated, 6);
    EXPECT_EQ(Values(w), (std::vector<int>{9, 1, 2, 3, 4, 5}));

    TVector<int> roomy;
    roomy.Size(10);
    roomy += source;
    EXPECT_EQ(roomy.allocated, 10);  // fits: no reallocation
    EXPECT_EQ(roomy.count, 5);
}

TEST(TVectorGrowth, AppendingItselfDoublesTheContents)
{
    TVector<int> v = Make({1, 2, 3});
    v += v;
    EXPECT_EQ(Values(v), (std::vector<int>{1, 2, 3, 1, 2, 3}));
}

TEST(TVectorGrowth, ByValueRowsAreKeptDeepWhenTheTableGrows)
{
    TVector<TVector<int>> table;
    table[0].Add(1);
    table[0].Add(2);
    TVector<int>* firstRow = &table[0];
    table[5].Add(6);  // reallocates the row array
    EXPECT_NE(&table[0], firstRow);
    EXPECT_EQ(Values(table[0]), (std::vector<int>{1, 2}));
    EXPECT_EQ(table[3].count, 0);  // rows that come by growth are empty
    EXPECT_EQ(table.count, 6);
    table.Size(1);
    EXPECT_EQ(table.count, 1);
    EXPECT_EQ(Values(table[0]), (std::vector<int>{1, 2}));
}

TEST(TVectorGrowth, EqualityComparesCountAndElements)
{
    EXPECT_TRUE(Make({1, 2}) == Make({1, 2}));
    EXPECT_FALSE(Make({1, 2}) == Make({1, 2, 3}));
    EXPECT_FALSE(Make({1, 2}) == Make({2, 1}));
    EXPECT_TRUE(TVector<int>() == TVector<int>());
    // Elements behind the count do not take part.
    TVector<int> shortened = Make({1, 2, 3});
    shortened.Count(2);
    EXPECT_TRUE(shortened == Make({1, 2}));
}

// ---- slots coming back into use read as zero ------------------------------

TEST(TVectorReuse, SlotsBackInUseReadAsNull)
{
    static char a[] = "a", b[] = "b", c[] = "c";
    enum Raise { kIndex, kCount, kAdd };
    struct Case {
        const char* name;
        Raise how;
    };
    const Case cases[] = {{"index", kIndex}, {"count", kCount}, {"add", kAdd}};
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        TVector<char*> row;
        row.Add(a);
        row.Add(b);
        row.Add(c);
        row.Count(0);  // emptied, storage kept with the old pointers in it
        ASSERT_GE(row.allocated, 3);
        switch (cs.how) {
        case kIndex:
            row[2] = c;
            EXPECT_EQ(row[0], nullptr);
            EXPECT_EQ(row[1], nullptr);
            break;
        case kCount:
            row.Count(3);
            EXPECT_EQ(row[0], nullptr);
            EXPECT_EQ(row[1], nullptr);
            EXPECT_EQ(row[2], nullptr);
            break;
        case kAdd:
            row.Add(c);
            EXPECT_EQ(row.count, 1);
            EXPECT_EQ(row[0], c);
            EXPECT_EQ(row[1], nullptr);  // raised by index within the storage
            break;
        }
    }
}

TEST(TVectorReuse, IntSlotsBackInUseReadAsZero)
{
    TVector<int> v = Make({5, 6, 7, 8});
    v.Count(1);
    EXPECT_EQ(v[3], 0);
    EXPECT_EQ(v.items[1], 0);
    EXPECT_EQ(v.items[2], 0);

    TVector<TVector<int>> rows;
    rows[1].Add(4);
    rows.Count(0);
    EXPECT_EQ(rows[1].count, 0);  // the old row's contents are gone
}

// ---- copies ---------------------------------------------------------------

TEST(TVectorCopy, CopiesHaveTheirOwnStorage)
{
    TVector<int> index;
    TVector<int> original = Make({1, 2, 3});
    original.sortIndex = &index;

    TVector<int> copy(original);
    EXPECT_NE(copy.items, original.items);
    EXPECT_EQ(copy.sortIndex, nullptr);  // the index vector is never copied
    copy[0] = 100;
    EXPECT_EQ(original[0], 1);

    TVector<int> assigned = Make({9, 9, 9, 9, 9});
    assigned = original;
    EXPECT_EQ(Values(assigned), (std::vector<int>{1, 2, 3}));
    EXPECT_NE(assigned.items, original.items);
    TVector<int>& alias = assigned;
    assigned = alias;  // self-assignment keeps the contents
    EXPECT_EQ(Values(assigned), (std::vector<int>{1, 2, 3}));
}

TEST(TVectorCopy, RowCopiesShareCellStringsButNotArrays)
{
    static char x[] = "x", y[] = "y";
    TVector<TVector<char*>> table;
    table[0].Add(x);
    table[1].Add(y);
    TVector<TVector<char*>> copy = table;
    ASSERT_EQ(copy.count, 2);
    EXPECT_NE(copy.items, table.items);
    EXPECT_NE(copy[0].items, table[0].items);
    EXPECT_EQ(copy[0][0], x);  // the cell strings are shared
    copy[0][0] = y;
    EXPECT_EQ(table[0][0], x);

    TVector<TVector<int>> ints;
    ints[0].Add(1);
    TVector<TVector<int>> intCopy;
    intCopy = ints;
    intCopy[0][0] = 2;
    EXPECT_EQ(ints[0][0], 1);
}

// An exchange hands over the arrays themselves, each with its capacity and
// count, and keeps each vector's own sort index; it allocates nothing.
TEST(TVectorCopy, ExchangeHandsOverTheStorageWithoutAllocating)
{
    TVector<int> index;
    TVector<int> a = Make({1, 2, 3});
    a.sortIndex = &index;
    TVector<int> b;
    b.Size(7);
    b.Add(9);
    const int* aItems = a.items;
    const int* bItems = b.items;
    const int32_t aAllocated = a.allocated;
    {
        test_alloc::FailingAllocations failing;
        a.Exchange(b);
        EXPECT_EQ(failing.Counted(), 0);
    }
    EXPECT_EQ(a.items, bItems);
    EXPECT_EQ(b.items, aItems);
    EXPECT_EQ(Values(a), std::vector<int>{9});
    EXPECT_EQ(Values(b), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a.allocated, 7);
    EXPECT_EQ(b.allocated, aAllocated);
    EXPECT_EQ(a.sortIndex, &index);
    EXPECT_EQ(b.sortIndex, nullptr);
}

// ---- Last and First -------------------------------------------------------

TEST(TVectorDummy, LastOfEmptyPointerRowIsTheSharedNullDummy)
{
    TVector<char*> one, two;
    char*& last = one.Last();
    EXPECT_EQ(last, nullptr);
    EXPECT_EQ(&two.Last(), &last);
    EXPECT_EQ(one.count, 0);  // asking does not grow

    static char text[] = "t";
    last = text;  // a stray write into the dummy does not stick
    EXPECT_EQ(two.Last(), nullptr);

    one.Add(text);
    EXPECT_EQ(one.Last(), text);
}

TEST(TVectorDummy, LastOfEmptyTableIsTheSharedEmptyRow)
{
    static char cell[] = "c";
    TVector<TVector<char*>> a, b;
    TVector<char*>& row = a.Last();
    EXPECT_EQ(row.count, 0);
    EXPECT_EQ(&b.Last(), &row);
    row.Add(cell);
    EXPECT_EQ(b.Last().count, 0);
    EXPECT_EQ(a.count, 0);

    a[2].Add(cell);
    EXPECT_EQ(&a.Last(), &a[2]);
}

TEST(TVectorDummy, FirstOfEmptyPointsAtAZeroDummy)
{
    TVector<int> empty;
    ASSERT_NE(empty.First(), nullptr);
    EXPECT_EQ(*empty.First(), 0);
    TVector<int32_t> other;
    EXPECT_EQ(other.First(), empty.First());

    TVector<int> v = Make({4, 5});
    EXPECT_EQ(v.First(), v.items);

    // Emptied but with storage: still the dummy, not a stale element.
    v.Count(0);
    EXPECT_EQ(*v.First(), 0);
}

// ---- sorts ----------------------------------------------------------------

class TVectorSortSizes : public ::testing::TestWithParam<int> {};

TEST_P(TVectorSortSizes, QuickAndInsertionSortMatchStdSort)
{
    const int n = GetParam();
    std::vector<int> values = Scrambled(n, 17u + static_cast<uint32_t>(n));
    TVector<int> v = FromStd(values);
    if (n > 0) {
        v.QuickSort(0, n - 1);
        v.InsertionSort(0, n - 1);
    }
    std::sort(values.begin(), values.end());
    EXPECT_EQ(Values(v), values);
}

TEST_P(TVectorSortSizes, RemoveDuplicatesMatchesSortUnique)
{
    const int n = GetParam();
    std::vector<int> values = Scrambled(n, 91u + static_cast<uint32_t>(n));
    TVector<int> v = FromStd(values);
    v.RemoveDuplicates();
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    EXPECT_EQ(Values(v), values);
}

TEST_P(TVectorSortSizes, SortIndexOrdersKeysAndPermutesIndices)
{
    const int n = GetParam();
    std::vector<int> values = Scrambled(n, 5u + static_cast<uint32_t>(n));
    TVector<int> v = FromStd(values);
    TVector<int> index;
    for (int k = 0; k < n; ++k) index[k] = k;
    v.sortIndex = &index;
    if (n > 0) v.SortIndex(0, n - 1);
    ASSERT_EQ(index.count, n);
    std::vector<int> keys, seen;
    for (int k = 0; k < n; ++k) {
        keys.push_back(values[static_cast<size_t>(index[k])]);
        seen.push_back(index[k]);
    }
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    std::sort(seen.begin(), seen.end());
    for (int k = 0; k < n; ++k) EXPECT_EQ(seen[static_cast<size_t>(k)], k);
    EXPECT_EQ(Values(v), values);  // the values themselves never move
}

INSTANTIATE_TEST_SUITE_P(Sizes, TVectorSortSizes, ::testing::Values(0, 1, 2, 33, 34, 1000));

TEST(TVectorSort, QuickSortLeavesSegmentsOfAtMost33ForTheInsertionSort)
{
    std::vector<int> values = Scrambled(33, 3);
    TVector<int> v = FromStd(values);
    v.QuickSort(0, 32);
    EXPECT_EQ(Values(v), values);  // untouched
    v.InsertionSort(0, 32);
    std::sort(values.begin(), values.end());
    EXPECT_EQ(Values(v), values);

    std::vector<int> more = Scrambled(34, 3);
    TVector<int> w = FromStd(more);
    w.QuickSort(0, 33);
    EXPECT_NE(Values(w), more);  // one partition step ran
}

TEST(TVectorSort, SortsOnlyTheGivenRange)
{
    std::vector<int> values = Scrambled(200, 8);
    TVector<int> v = FromStd(values);
    v.QuickSort(40, 159);
    v.InsertionSort(40, 159);
    std::sort(values.begin() + 40, values.begin() + 160);
    EXPECT_EQ(Values(v), values);
}

TEST(TVectorSort, DoublesSortToo)
{
    TVector<double> v;
    const double in[] = {2.5, -1.0, 2.5, 0.0, 7.25};
    for (double x : in) v.Add(x);
    v.RemoveDuplicates();
    ASSERT_EQ(v.count, 4);
    EXPECT_EQ(v[0], -1.0);
    EXPECT_EQ(v[1], 0.0);
    EXPECT_EQ(v[2], 2.5);
    EXPECT_EQ(v[3], 7.25);
}

TEST(TVectorSort, RemoveDuplicatesEdgeCases)
{
    TVector<int> v = Make({3, 1, 3, 2, 1});
    v.RemoveDuplicates();
    EXPECT_EQ(Values(v), (std::vector<int>{1, 2, 3}));

    TVector<int> empty;
    empty.RemoveDuplicates();
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.allocated, 0);

    TVector<int> same = Make({4, 4, 4});
    same.RemoveDuplicates();
    EXPECT_EQ(Values(same), (std::vector<int>{4}));
}

// The tie orders below were derived by hand from the sort rules, one step at
// a time (idx is the index vector, K(p) the value at idx[p]):
//
// {7,7}: two entries, one compare-and-swap: K(1) < K(0) is false, so the
//   order stays 0 1.
//
// {5,3,3}: three entries, three compare-and-swaps. K(1)=3 < K(0)=5: swap
//   positions 1,0 -> idx 1 0 2. K(2)=3 < K(0)=3: no. K(2)=3 < K(1)=5: swap
//   -> idx 1 2 0.
//
// {3,3,1}: K(1)=3 < K(0)=3: no. K(2)=1 < K(0)=3: swap 2,0 -> idx 2 1 0.
//   K(2)=3 < K(1)=3: no. The two 3s come out as 1 before 0.
//
// {2,2,1,2,2,2}: six entries, so one partition step. lo=0, hi=5, mid=2;
//   swap positions 2,4 -> idx 0 1 4 3 2 5. K(4)=1 < K(0)=2: swap 4,0 ->
//   idx 2 1 4 3 0 5. K(5)=2 < K(0)=1: no. K(5)=2 < K(4)=2: no. Pivot
//   K(4)=2. i=0, j=4. i -> 1 (K=2, not < pivot); j -> 3 (pivot < 2 is
//   false); 1 < 3: swap 1,3 -> idx 2 3 4 1 0 5. i -> 2 (K=2); j -> 2; i >= j:
//   stop. Pivot to its place: swap 2,4 -> idx 2 3 0 1 4 5. Left part (0,1):
//   K(1)=2 < K(0)=1 is false. Right part (3,5), three entries: K(4)=2 <
//   K(3)=2 no, K(5) < K(3) no, K(5) < K(4) no. Result idx 2 3 0 1 4 5.
//
// {4,1,4,1,4}: lo=0, hi=4, mid=2; swap 2,3 -> idx 0 1 3 2 4. K(3)=4 < K(0)=4,
//   K(4) < K(0), K(4) < K(3): all no. Pivot 4. i -> 1 (1 < 4), 2 (1 < 4),
//   3 (4, stops); j -> 2 (pivot < 1 is false); i >= j: stop; swap 3,3.
//   Left part (0,2), idx 0 1 3 with keys 4 1 1: K(1)=1 < K(0)=4: swap ->
//   idx 1 0 3; K(2)=1 < K(0)=1: no; K(2)=1 < K(1)=4: swap -> idx 1 3 0.
//   Right part (4,4): nothing. Result idx 1 3 0 2 4.
TEST(TVectorSort, SortIndexTieOrders)
{
    struct Case {
        std::vector<int> values;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{7, 7}, {0, 1}},
        {{5, 3, 3}, {1, 2, 0}},
        {{3, 3, 1}, {2, 1, 0}},
        {{2, 2, 1, 2, 2, 2}, {2, 3, 0, 1, 4, 5}},
        {{4, 1, 4, 1, 4}, {1, 3, 0, 2, 4}},
    };
    for (const Case& c : cases) {
        TVector<int> v = FromStd(c.values);
        TVector<int> index;
        for (int k = 0; k < v.count; ++k) index[k] = k;
        v.sortIndex = &index;
        v.SortIndex(0, v.count - 1);
        EXPECT_EQ(Values(index), c.expected) << "values of size " << c.values.size();
    }
}

TEST(TVectorSort, SwapIndexSwapsEntriesOfTheAttachedIndex)
{
    TVector<int> v;
    TVector<int> index = Make({0, 1, 2});
    v.sortIndex = &index;
    v.SwapIndex(0, 2);
    EXPECT_EQ(Values(index), (std::vector<int>{2, 1, 0}));
}

// ---- Intersection ---------------------------------------------------------

TEST(TVectorIntersection, KeepsCommonValuesAsOftenAsInBoth)
{
    struct Case {
        std::vector<int> self;
        std::vector<int> other;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{1, 2, 2, 5}, {2, 2, 3, 5}, {2, 2, 5}},
        {{1, 2, 2, 2}, {2}, {2}},
        {{}, {1, 2}, {}},
        {{1, 2}, {}, {}},
        {{1, 3, 5}, {2, 4, 6}, {}},
        {{4, 5, 6}, {1, 2, 3, 4, 5, 6}, {4, 5, 6}},
    };
    for (const Case& c : cases) {
        TVector<int> v = FromStd(c.self);
        TVector<int> other = FromStd(c.other);
        v.Intersection(other);
        EXPECT_EQ(Values(v), c.expected);
    }
}

// A merge walk that ran this vector or the other one past its end would grow
// it (index access grows) and count the zeros it read.
TEST(TVectorIntersection, NeverGrowsEitherVector)
{
    struct Case {
        std::vector<int> self;
        std::vector<int> other;
    };
    const Case cases[] = {
        {{1, 2, 3}, {5, 6}},   // this runs out first, other still has values
        {{7}, {1, 2, 3}},      // other runs out first
        {{0, 0}, {0, 0, 0}},   // zeros as found in grown slots
        {{-3, -1}, {0}},
    };
    for (const Case& c : cases) {
        TVector<int> v = FromStd(c.self);
        TVector<int> other = FromStd(c.other);
        v.Size(v.count);  // no spare slots to hide a step past the end
        other.Size(other.count);
        const int32_t count = v.count, allocated = v.allocated;
        const int32_t otherCount = other.count, otherAllocated = other.allocated;
        v.Intersection(other);
        EXPECT_LE(v.count, count);
        EXPECT_EQ(v.allocated, allocated);
        EXPECT_EQ(other.count, otherCount);
        EXPECT_EQ(other.allocated, otherAllocated);
    }
    TVector<int> v = Make({1, 2, 3});
    TVector<int> other = Make({5});
    v.Intersection(other);
    EXPECT_EQ(v.count, 0);
}
