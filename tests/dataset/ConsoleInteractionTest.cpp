/*
 * Checks the console side of the dataset code by capturing standard output. RowProgress prints
 * marks as a row loop advances, sharing a counter of marks already shown across calls. Messages
 * and errors appear exactly as formatted, and progress pulses add nothing to the captured text.
 * AskFolder prints a prompt and reads one answer from standard input. Those tests make a scratch
 * file standard input, so each call consumes the lines written there and a later call sees what an
 * earlier one left.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "DatasetTestSupport.h"
#include "dataset/Interaction.h"

using namespace dataset_test;

namespace {

// The marks of a whole row loop over rows rows.
std::string LoopMarks(int32_t rows)
{
    // Each loop starts its own counter at 0, so its marks never depend on an earlier loop.
    testing::internal::CaptureStdout();
    int32_t shown = 0;
    for (int32_t row = 0; row < rows; ++row) RowProgress(row, rows, shown);
    return testing::internal::GetCapturedStdout();
}

TEST(ConsoleRowProgress, NoMarksBelowAHundredRows)
{
    EXPECT_EQ(LoopMarks(99), "");
    EXPECT_EQ(LoopMarks(1), "");
}

TEST(ConsoleRowProgress, OneMarkPerPercentWithABarEveryTenth)
{
    std::string ninety;
    // The expected text holds 99 marks, with a bar at the tenth, twentieth and so on up to the
    // ninetieth, and a dot elsewhere.
    for (int k = 1; k <= 99; ++k) ninety += k % 10 == 0 ? "|" : ".";
    EXPECT_EQ(LoopMarks(100), ninety);
    EXPECT_EQ(LoopMarks(1000), ninety);
    EXPECT_EQ(LoopMarks(12345), ninety);
}

TEST(ConsoleRowProgress, AThousandRowsMarkEveryTenthRow)
{
    int32_t shown = 0;
    testing::internal::CaptureStdout();
    for (int32_t row = 0; row < 1000; ++row) {
        RowProgress(row, 1000, shown);
        // With 1000 rows, one percent is 10 rows, so row 25 must leave shown at 25 / 10 = 2.
        ASSERT_EQ(shown, row / 10) << row;
    }
    testing::internal::GetCapturedStdout();
}

TEST(ConsoleRowProgress, HugeRowCountsDoNotOverflow)
{
    int32_t shown = 0;
    testing::internal::CaptureStdout();
    // Row times 100 would pass the int32_t range here, yet the call must still print one dot and
    // move shown from 0 to 1.
    RowProgress(2000000000, 2100000000, shown);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ".");
    EXPECT_EQ(shown, 1);
}

TEST(ConsoleMessages, ArePrintedUnchanged)
{
    testing::internal::CaptureStdout();
    // The expected output holds only the three messages, so the calls between BeginReport and
    // ShowReport add nothing to standard output.
    BeginReport();
    ShowMessage("\nNew results:");
    ShowMessage("\n %d new lower bounds", 3);
    ShowError("\nResults cannot be saved in %s", "a\\set.csv");
    PulseProgress("Loading file", 12);
    ShowReport();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nNew results:\n 3 new lower bounds\nResults cannot be saved in a\\set.csv");
}

// One AskFolder case: answered is what AskFolder returns, and folder is the buffer's text after
// the call.
struct AskCase {
    const char* name;
    FolderKind kind;
    std::string input;  // what standard input holds
    bool answered;
    std::string folder;
    const char* prompt;
};

// Both "\n" and "\r\n" are cut from the answer, and a final line without a line end still counts.
// An empty first line or empty input gives up, even when more lines follow.
const AskCase kAskCases[] = {
    {"InstanceFolderGiven", FolderKind::instance, "inst\\\n", true, "inst\\",
     "\nPath to morphology instances: "},
    {"ResourceFolderGiven", FolderKind::resource, "res/\r\n", true, "res/",
     "\nPath to resource instances: "},
    // Giving up leaves the folder as it was.
    {"EmptyAnswerGivesUp", FolderKind::instance, "\nmore\n", false, "./",
     "\nPath to morphology instances: "},
    {"EndOfInputGivesUp", FolderKind::resource, "", false, "./", "\nPath to resource instances: "},
    {"LastLineWithoutLineEnd", FolderKind::instance, "data/", true, "data/",
     "\nPath to morphology instances: "},
};

class ConsoleAskFolder : public testing::TestWithParam<AskCase> {};

TEST_P(ConsoleAskFolder, PromptsAndReadsOneLine)
{
    ScratchFolder scratch;
    std::string input = scratch / "stdin.txt";
    WriteFile(input, GetParam().input);
    ASSERT_NE(std::freopen(input.c_str(), "r", stdin), nullptr);

    // Filled with "./" so that the cases that give up can show the buffer is left as it was.
    char folder[kFolderSize] = "./";
    testing::internal::CaptureStdout();
    bool answered = AskFolder(GetParam().kind, "7", "./j30/j301_1.sm", folder);
    std::string shown = testing::internal::GetCapturedStdout();

    EXPECT_EQ(answered, GetParam().answered);
    EXPECT_EQ(std::string(folder), GetParam().folder);
    EXPECT_EQ(shown, std::string("\nInstance 7, file ./j30/j301_1.sm does not open.") +
                         GetParam().prompt);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleAskFolder, testing::ValuesIn(kAskCases),
                         [](const testing::TestParamInfo<AskCase>& p) { return p.param.name; });

// An answer longer than a folder can be is cut to fit; the rest of that
// line must not become the answer to the next question.
TEST(ConsoleAskFolderLong, AnOverlongAnswerIsCutAndConsumedWhole)
{
    ScratchFolder scratch;
    std::string input = scratch / "stdin.txt";
    // The first answer overflows the buffer and keeps only kFolderSize - 1 of its 'a's. The second
    // call must read "next/", and the third meets the end of input and returns false.
    WriteFile(input, std::string(5000, 'a') + "\nnext/\n");
    ASSERT_NE(std::freopen(input.c_str(), "r", stdin), nullptr);

    char folder[kFolderSize];
    testing::internal::CaptureStdout();
    EXPECT_TRUE(AskFolder(FolderKind::instance, "1", "x", folder));
    EXPECT_EQ(std::string(folder), std::string(kFolderSize - 1, 'a'));
    EXPECT_TRUE(AskFolder(FolderKind::instance, "1", "x", folder));
    EXPECT_EQ(std::string(folder), "next/");
    EXPECT_FALSE(AskFolder(FolderKind::instance, "1", "x", folder));
    testing::internal::GetCapturedStdout();
}

}  // namespace
