/*
 * Exercises TSetOfSetsSAT, which holds a growing array of pointers to integer sets, where an entry
 * may also be null. The tests fill stores through NewSet and AddSets, or push into sets directly.
 * They then check range-checked access through At, creation on demand through operator[], a Clear
 * that keeps capacity, and copying that gives the copy its own sets while null entries stay null.
 */
#include <gtest/gtest.h>

#include "sat/TSATPB.h"

namespace {

// Builds a TVector from a brace list, so an expected set can be compared with == in one
// expression.
TVector<int32_t> Values(std::initializer_list<int32_t> values)
{
    TVector<int32_t> v;
    for (int32_t x : values) v.Add(x);
    return v;
}

TEST(TSetOfSetsSAT, NewSetAppendsAnEmptyOwnedSet)
{
    TSetOfSetsSAT store;
    TVector<int32_t>* first = store.NewSet();
    TVector<int32_t>* second = store.NewSet();
    ASSERT_EQ(store.Count(), 2);
    EXPECT_EQ(store.At(0), first);
    EXPECT_EQ(store.At(1), second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->Count(), 0);
    // At returns null rather than failing for an index past Count or below zero.
    EXPECT_EQ(store.At(2), nullptr);
    EXPECT_EQ(store.At(-1), nullptr);
}

TEST(TSetOfSetsSAT, AddSetsAppendsOnlyForPositiveCounts)
{
    // Each case starts from one set: n = 3 gives 1 + 3 = 4, while 0 and -2 add nothing and leave
    // 1.
    struct Case {
        int32_t n;
        int32_t expected;
    } cases[] = {{3, 4}, {1, 2}, {0, 1}, {-2, 1}};
    for (const Case& c : cases) {
        TSetOfSetsSAT store;
        store.NewSet();
        store.AddSets(c.n);
        ASSERT_EQ(store.Count(), c.expected) << "n = " << c.n;
        for (int32_t k = 0; k < store.Count(); ++k) {
            ASSERT_NE(store.At(k), nullptr);
            EXPECT_EQ(store.At(k)->Count(), 0);
        }
    }
}

TEST(TSetOfSetsSAT, ClearEmptiesButKeepsThePointerArray)
{
    TSetOfSetsSAT store;
    store.AddSets(5);
    store[2] = Values({1, 2, 3});
    // allocated is compared after Clear: Clear drops the sets but leaves the capacity of the
    // pointer array as it was.
    int32_t allocated = store.sets.allocated;
    store.Clear();
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(store.sets.allocated, allocated);
    store.NewSet();
    EXPECT_EQ(store.Count(), 1);
    EXPECT_EQ(store.At(0)->Count(), 0);
}

TEST(TSetOfSetsSAT, IndexOnANullEntryCreatesAnEmptySet)
{
    TSetOfSetsSAT store;
    // The null entry goes straight into sets, bypassing NewSet, so At must report it as null.
    store.sets.Add(nullptr);
    EXPECT_EQ(store.At(0), nullptr);
    store[0].Add(7);
    ASSERT_NE(store.At(0), nullptr);
    EXPECT_TRUE(store[0] == Values({7}));
}

// Holds sets {1, -2}, null and {}, the shapes a clause store can have.
TSetOfSetsSAT MixedStore()
{
    TSetOfSetsSAT store;
    *store.NewSet() = Values({1, -2});
    store.sets.Add(nullptr);
    store.NewSet();
    return store;
}

void ExpectDeepCopyOf(const TSetOfSetsSAT& copy, TSetOfSetsSAT& source)
{
    ASSERT_EQ(copy.Count(), 3);
    ASSERT_NE(copy.At(0), nullptr);
    EXPECT_NE(copy.At(0), source.At(0));
    EXPECT_TRUE(*copy.At(0) == Values({1, -2}));
    EXPECT_EQ(copy.At(1), nullptr);
    ASSERT_NE(copy.At(2), nullptr);
    EXPECT_NE(copy.At(2), source.At(2));
    EXPECT_EQ(copy.At(2)->Count(), 0);

    // Writing through the copy must leave the source's first set at {1, -2}, which would fail if
    // the two shared storage.
    copy.At(0)->items[0] = 99;
    copy.At(0)->Add(5);
    EXPECT_TRUE(*source.At(0) == Values({1, -2}));
}

TEST(TSetOfSetsSAT, AssignmentCopiesDeeplyAndKeepsNullEntries)
{
    TSetOfSetsSAT source = MixedStore();
    TSetOfSetsSAT copy;
    // The target starts larger and already holds content, so the assignment must also drop its
    // extra entries and end with Count 3.
    copy.AddSets(7);
    copy[0] = Values({4, 4, 4});
    copy = source;
    ExpectDeepCopyOf(copy, source);
}

TEST(TSetOfSetsSAT, CopyConstructionIsDeep)
{
    TSetOfSetsSAT source = MixedStore();
    TSetOfSetsSAT copy(source);
    ExpectDeepCopyOf(copy, source);
}

TEST(TSetOfSetsSAT, SelfAssignmentKeepsTheSets)
{
    TSetOfSetsSAT store = MixedStore();
    TVector<int32_t>* first = store.At(0);
    TSetOfSetsSAT& alias = store;
    // The pointer is the same after self-assignment, so the sets were not freed and rebuilt.
    store = alias;
    EXPECT_EQ(store.Count(), 3);
    EXPECT_EQ(store.At(0), first);
    EXPECT_TRUE(*store.At(0) == Values({1, -2}));
}

} // namespace
