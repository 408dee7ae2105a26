// The one reading of whole numbers every layer uses, and the standard
// conversion the set file's numeric cells are read with.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "engine/TextFormat.h"

namespace {

struct NumberCase {
    const char* name;
    const char* text;
    bool whole;      // ParseInteger takes it
    int32_t value;   // what ParseInteger gives when whole
    int32_t leading; // LeadingInteger
};

const NumberCase kNumberCases[] = {
    {"Plain", "5", true, 5, 5},
    // Blanks, tabs and line ends around a number are no part of it.
    {"TrailingBlank", "5 ", true, 5, 5},
    {"TabAndLineEndsAround", " \t5\r\n", true, 5, 5},
    {"NegativeWithBlanks", "  -12 ", true, -12, -12},
    {"PlusSign", "+3", true, 3, 3},
    {"Largest", "2147483647", true, 2147483647, 2147483647},
    {"Smallest", "-2147483648", true, -2147483647 - 1, -2147483647 - 1},
    // What is left once the blanks are gone must be the number alone.
    {"TrailingLetter", "5x", false, 0, 5},
    {"TwoNumbers", "5 5", false, 0, 5},
    {"DecimalComma", "2,500", false, 0, 2},
    {"DecimalPoint", "12.9", false, 0, 12},
    {"Empty", "", false, 0, 0},
    {"BlanksOnly", " \t", false, 0, 0},
    {"SignAlone", "-", false, 0, 0},
    {"LeadingLetter", "x5", false, 0, 0},
    {"MethodName", "CPM", false, 0, 0},
    // Beyond 32 bits: no whole number; the standard conversion's nearest.
    {"BeyondLargest", "2147483648", false, 0, 2147483647},
    {"BeyondSmallest", "-99999999999", false, 0, -2147483647 - 1},
};

class WholeNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(WholeNumber, IsReadWithoutTheBlanksAroundIt)
{
    const NumberCase& c = GetParam();
    int32_t value = -77;
    EXPECT_EQ(ParseInteger(c.text, value), c.whole);
    // A text that is no whole number leaves the value as it was.
    EXPECT_EQ(value, c.whole ? c.value : -77);
    EXPECT_EQ(LeadingInteger(c.text), c.leading);
}

INSTANTIATE_TEST_SUITE_P(Texts, WholeNumber, testing::ValuesIn(kNumberCases),
                         [](const testing::TestParamInfo<NumberCase>& p) { return p.param.name; });

TEST(IntegerAtStart, ReadsLeadingDigitsAndRefusesTextWithoutThem)
{
    int32_t value = 0;
    EXPECT_TRUE(IntegerAtStart(" 42)rest", value));
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(IntegerAtStart("-7,5", value));
    EXPECT_EQ(value, -7);
    value = 9;
    EXPECT_FALSE(IntegerAtStart("(3", value));
    EXPECT_FALSE(IntegerAtStart("4294967296", value));
    EXPECT_EQ(value, 9);
}

TEST(TrimBlanks, TakesOffBlanksTabsAndLineEndsAtBothEnds)
{
    EXPECT_EQ(TrimBlanks(" \t 0 45\r\n"), "0 45");
    EXPECT_EQ(TrimBlanks(" \t\r\n"), "");
    EXPECT_EQ(TrimBlanks("045"), "045");
}

}  // namespace

namespace {

// ParseInteger's verdict by the plain definition: blanks around, an optional
// sign, at least one digit and nothing else, a value within 32 bits.
bool PlainInteger(const std::string& text, int32_t& value)
{
    size_t begin = 0, end = text.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    bool negative = false;
    if (begin < end && (text[begin] == '+' || text[begin] == '-')) negative = text[begin++] == '-';
    if (begin == end) return false;
    std::string digits;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        if (!digits.empty() || text[i] != '0') digits += text[i];
    }
    if (digits.size() > 10) return false;
    long long v = digits.empty() ? 0 : std::stoll(digits);
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    return true;
}

}  // namespace

TEST(TextFormat, ParseIntegerAgreesWithThePlainDefinition)
{
    std::mt19937 random(2102);
    const std::string alphabet = "0123456789012345678901234567890123456789 +-\t.x";
    int taken = 0;
    for (int round = 0; round < 200000; ++round) {
        std::string text;
        const size_t length = random() % 14;
        for (size_t k = 0; k < length; ++k) {
            if (random() % 4 == 0) text += alphabet[random() % alphabet.size()];
            else text += static_cast<char>('0' + random() % 10);
        }
        int32_t expected = -7, got = -7;
        const bool plain = PlainInteger(text, expected);
        ASSERT_EQ(ParseInteger(text, got), plain) << '"' << text << '"';
        if (plain) {
            ASSERT_EQ(got, expected) << '"' << text << '"';
            ++taken;
        }
    }
    EXPECT_GT(taken, 1000);
}
