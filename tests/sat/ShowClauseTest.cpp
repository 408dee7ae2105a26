#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "sat/TSATPB.h"

namespace {

TVector<int32_t> Values(std::initializer_list<int32_t> values)
{
    TVector<int32_t> v;
    for (int32_t x : values) v.Add(x);
    return v;
}

std::string Shown(int32_t verbose, int32_t threshold, const TVector<int32_t>& clause, const char* tag)
{
    TSATPB sat;
    sat.SetVerbose(verbose);
    testing::internal::CaptureStdout();
    sat.ShowClause(threshold, clause, tag);
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

struct ShowCase {
    int32_t verbose;
    int32_t threshold;
    std::initializer_list<int32_t> clause;
    const char* tag;
    const char* expected;
};

const ShowCase kCases[] = {
    // Below the threshold nothing.
    {3, 4, {2, 1, -2, 3}, "a", ""},
    {0, 1, {-1, 10, 1, 2, 5, 7, 1, 1}, "@", ""},
    // At the threshold the tag alone.
    {4, 4, {2, 1, -2, 3}, "a", "a"},
    {3, 3, {1, 4, 5}, "!", "!"},
    {1, 1, {-1, 10, 1, 2, 5, 7, 1, 1}, "@", "@"},
    // One above: the number of literals.
    {5, 4, {2, 1, -2, 3}, "a", "a#3 "},
    {5, 4, {1, 7}, "~", "~#1 "},
    {4, 3, {-1, 10, 1, 2, 3, 5, 7, 4, 1, 1, 2}, "since", "since#3 "},
    // Further above: the whole clause.
    {6, 4, {2, 1, -2, 3}, "a", "a(2,1 -2 3) "},
    {9, 4, {1, -4}, "~", "~(1,-4) "},
    {6, 1, {3, 1, 2}, "!", "!(3,1 2) "},
    {6, 4, {-1, 10, 1, 2, 3, 5, 7, 4, 1, 1, 2}, "a", "a(10 >= 5 x v1(1) + 7 x v2(1) + 4 x v3(2)) "},
    {3, 1, {-1, 3, 5, 2, 0}, "@", "@(3 >= 2 x v5(0)) "},
    {3, 1, {-1, 0}, "@", "@(0 >=) "},
    // Neither a clause nor a pseudo-Boolean clause: the tag and the size
    // still show, the whole clause does not.
    {4, 4, {-3, 1, 2}, "a", "a"},
    {5, 4, {-3, 1, 2}, "a", "a#2 "},
    {6, 4, {-3, 1, 2}, "a", ""},
    // A pseudo-Boolean clause too short to hold a literal has none.
    {2, 1, {-1}, "@", "@#0 "},
};

TEST(ShowClause, PrintsByHowFarTheVerboseLevelReachesPastTheThreshold)
{
    for (const ShowCase& c : kCases) {
        TVector<int32_t> clause = Values(c.clause);
        EXPECT_EQ(Shown(c.verbose, c.threshold, clause, c.tag), c.expected)
            << "verbose " << c.verbose << " threshold " << c.threshold << " tag " << c.tag;
    }
}

TEST(ShowClause, AnInactiveSlotPrintsNothingAtAnyLevel)
{
    TVector<int32_t> inactive = Values({0});
    TVector<int32_t> empty;
    for (int32_t verbose = 0; verbose <= 8; ++verbose) {
        EXPECT_EQ(Shown(verbose, 3, inactive, "!"), "") << "verbose " << verbose;
        EXPECT_EQ(Shown(verbose, 3, empty, "!"), "") << "verbose " << verbose;
    }
}

} // namespace
