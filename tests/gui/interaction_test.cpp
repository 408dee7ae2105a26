// The window form of the user-interaction layer: the progress dialog and its
// steps, the report and error boxes with their log records, the folder
// question, and the dataset operations reporting through them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../dataset/DatasetTestSupport.h"
#include "GuiTestSupport.h"
#include "dataset/Initiation.h"
#include "dataset/Performance.h"
#include "dataset/SetFile.h"
#include "dataset/Statistics.h"
#include "gui/ReplacedCells.h"
#include "gui/WindowInteraction.h"
#include "rcpsp/CRCPSP.h"

namespace {

namespace fs = std::filesystem;
using gui_test::FrameTest;
using gui_test::LogText;

// Occurrences of part in text.
int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

TEST_F(FrameTest, TheProgressDialogDisablesTheWindowWhileItIsOpen)
{
    ShowProgress();
    ASSERT_NE(g_progressDialog, nullptr);
    EXPECT_EQ(g_progressDialog->GetTitle(), "Processing");
    EXPECT_EQ(g_progressDialog->GetMessage(), "Executing requested task");
    EXPECT_EQ(g_progressDialog->GetRange(), 1000);
    EXPECT_EQ(g_progressDialog->GetParent(), frame);
    EXPECT_FALSE(frame->IsEnabled());
    wxProgressDialog* first = g_progressDialog;
    ShowProgress();    // replaces the open one
    EXPECT_NE(g_progressDialog, nullptr);
    EXPECT_FALSE(frame->IsEnabled());
    CloseProgress();
    EXPECT_EQ(g_progressDialog, nullptr);
    EXPECT_TRUE(frame->IsEnabled());
    CloseProgress();    // nothing open: nothing happens
    EXPECT_TRUE(frame->IsEnabled());
    (void)first;
}

// A command that returns early still closes its dialog.
bool CommandWithEarlyReturn(bool early)
{
    CommandScope command(true);
    if (early) return false;
    PulseProgress("Working", 1);
    return true;
}

TEST_F(FrameTest, ACommandScopeClosesTheDialogOnEveryPath)
{
    for (bool early : {true, false}) {
        CommandWithEarlyReturn(early);
        EXPECT_EQ(g_progressDialog, nullptr) << early;
        EXPECT_TRUE(frame->IsEnabled()) << early;
    }
}

struct RowLoopCase {
    int32_t rows;
    int32_t finalShown;
};

class RowLoop : public FrameTest, public testing::WithParamInterface<RowLoopCase> {};

// A loop moves the dialog at most one step per row, by the thousandths of
// its rows reached; fewer than 100 rows show nothing.
TEST_P(RowLoop, MovesTheDialogByThousandthsOfItsRows)
{
    const RowLoopCase& c = GetParam();
    ShowProgress();
    int32_t shown = 0;
    for (int32_t row = 0; row < c.rows; ++row) {
        const int32_t before = shown;
        RowProgress(row, c.rows, shown);
        ASSERT_LE(shown - before, 1) << row;
        if (shown != before) {
            ASSERT_EQ(g_progressDialog->GetValue(), shown) << row;
            ASSERT_EQ(g_progressDialog->GetMessage(), wxString::Format("Processing line %d of %d", row, c.rows));
        }
    }
    EXPECT_EQ(shown, c.finalShown);
    if (c.rows < 100) {
        EXPECT_EQ(g_progressDialog->GetValue(), 0);
    }
    EXPECT_TRUE(g_progressDialog->IsShown());
    CloseProgress();
}

INSTANTIATE_TEST_SUITE_P(Cases, RowLoop,
                         testing::Values(RowLoopCase{99, 0}, RowLoopCase{100, 99}, RowLoopCase{150, 149},
                                         RowLoopCase{1000, 999}, RowLoopCase{10000, 999}));

TEST_F(FrameTest, OverTenThousandRowsTheDialogMovesEveryTenthRow)
{
    int32_t shown = 0;
    for (int32_t row = 0; row < 10000; ++row) {
        RowProgress(row, 10000, shown);
        ASSERT_EQ(shown, row / 10) << row;
    }
}

TEST_F(FrameTest, PulsesShowTheirLabelAndCountOnlyWithADialog)
{
    PulseProgress("Loading file", 3);
    EXPECT_EQ(g_progressDialog, nullptr);
    ShowProgress();
    PulseProgress("Loading file", 7);
    EXPECT_EQ(g_progressDialog->GetMessage(), "Loading file, 7 steps done.");
    CloseProgress();
}

// The table reader pulses the dialog once per line it reads.
TEST_F(FrameTest, ReadingASetFilePulsesTheDialogPerLine)
{
    ShowProgress();
    ASSERT_TRUE(gui_test::LoadDataset(frame, std::string(QUANDREL_TEST_DATA) + "/gui/set_colours.csv"));
    ASSERT_NE(g_progressDialog, nullptr);
    EXPECT_EQ(g_progressDialog->GetMessage(),
              wxString::Format("Loading file, %d steps done.", frame->datasetLines.count - 1));
    CloseProgress();
}

TEST_F(FrameTest, AReportOfAtMostOneCharacterShowsNothing)
{
    const std::string logBefore = LogText(frame);
    BeginReport();
    ShowReport();
    ShowMessage("\n");
    ShowReport();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(LogText(frame), logBefore);
    EXPECT_EQ(ReportText(), "\n");
}

TEST_F(FrameTest, AReportIsOneBoxAndOneLogRecordAfterTheProgressCloses)
{
    ShowProgress();
    BeginReport();
    ShowMessage("\nNew results:");
    ShowMessage("\n %d new lower bounds", 3);
    ShowReport();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Message");
    EXPECT_EQ(dialogs.shown[0].message, "\nNew results:\n 3 new lower bounds");
    EXPECT_FALSE(dialogs.shown[0].progressOpen);
    EXPECT_EQ(g_progressDialog, nullptr);
    EXPECT_EQ(Count(LogText(frame), "New results:\n 3 new lower bounds"), 1);
    // The report stays until the next one begins.
    EXPECT_EQ(ReportText(), "\nNew results:\n 3 new lower bounds");
}

// Texts from files can hold '%': they reach the box and the log unchanged.
TEST_F(FrameTest, PercentSignsInReportsAreText)
{
    BeginReport();
    ShowMessage("\nReference %s", "50%s%n 100%");
    ShowReport();
    ShowError("\nInstance %s, file %s does not open.", "%d", "%s%n.rcp");
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].message, "\nReference 50%s%n 100%");
    EXPECT_EQ(dialogs.shown[1].message, "\nInstance %d, file %s%n.rcp does not open.");
    EXPECT_EQ(Count(LogText(frame), "Reference 50%s%n 100%"), 1);
    EXPECT_EQ(Count(LogText(frame), "Instance %d, file %s%n.rcp does not open."), 1);
}

TEST_F(FrameTest, ALongReportIsShownWhole)
{
    BeginReport();
    std::string expected;
    for (int k = 0; k < 400; ++k) {
        ShowMessage("\nline %d of a long schedule print", k);
        expected += "\nline " + std::to_string(k) + " of a long schedule print";
    }
    ASSERT_GT(expected.size(), 4096u);
    ShowReport();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, expected);
}

// A message line that quotes a cell of a file, as long as a line of a file
// can be: the box and the log show it cut with a mark, every other line
// whole, and the report keeps all of it.
struct LongLineCase {
    const char* name;
    std::string text;
    std::string shown;
};

void PrintTo(const LongLineCase& c, std::ostream* os) { *os << c.name; }

class LongLines : public FrameTest, public testing::WithParamInterface<LongLineCase> {};

TEST_P(LongLines, AreShownCutInTheBoxAndTheLog)
{
    const LongLineCase& c = GetParam();
    ShowError("%s", c.text.c_str());
    BeginReport();
    ShowMessage("%s", c.text.c_str());
    ShowReport();
    EXPECT_EQ(ReportText(), c.text);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].message, c.shown);
    EXPECT_EQ(dialogs.shown[1].message, c.shown);
    EXPECT_EQ(Count(LogText(frame), c.shown), 2);
}

const std::string kMark = "\xe2\x80\xa6";
const std::string kLongValue = std::string(100000, '7') + "x";
const std::string kValueLine = "Result row 5 (1): the value \"" + kLongValue + "\" is not a whole number of 0 or more.";

INSTANTIATE_TEST_SUITE_P(
    Cases, LongLines,
    testing::Values(
        LongLineCase{"quotedCell", "\n" + kValueLine, "\n" + kValueLine.substr(0, 4096) + kMark},
        LongLineCase{"amongShortLines", "\nNew results:\n" + kValueLine + "\n 3 new lower bounds",
                     "\nNew results:\n" + kValueLine.substr(0, 4096) + kMark + "\n 3 new lower bounds"},
        LongLineCase{"justShown", "\n" + std::string(4096, '7') + "\n", "\n" + std::string(4096, '7') + "\n"},
        LongLineCase{"oneMore", "\n" + std::string(4097, '7'), "\n" + std::string(4096, '7') + kMark},
        // Latin-1: a character per byte.
        LongLineCase{"latin1", "\nName " + std::string(5000, '\xe9'),
                     "\nName " + [] {
                         std::string e;
                         for (int k = 0; k < 4091; ++k) e += "\xc3\xa9";
                         return e;
                     }() + kMark}),
    [](const testing::TestParamInfo<LongLineCase>& p) { return std::string(p.param.name); });

TEST_F(FrameTest, AFolderQuestionShowsALongFileNameCut)
{
    char folder[kFolderSize] = "old/";
    const std::string name = "old/" + std::string(100000, 'n') + ".rcp";
    EXPECT_FALSE(AskFolder(FolderKind::instance, "12", name.c_str(), folder));
    ASSERT_EQ(paths.messages.size(), 1u);
    EXPECT_EQ(paths.messages[0], "Instance 12, file " + name.substr(0, 4096) + kMark +
                                     " does not open.\nSelect a path to morphology instances: ");
}

TEST_F(FrameTest, AnErrorIsShownAloneAndLeavesTheReport)
{
    BeginReport();
    ShowMessage("\nNew results:");
    ShowProgress();
    ShowError("\nInstance %s, file %s is not a valid instance file.", "7", "x.rcp");
    EXPECT_EQ(g_progressDialog, nullptr);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Message");
    EXPECT_EQ(dialogs.shown[0].message, "\nInstance 7, file x.rcp is not a valid instance file.");
    EXPECT_FALSE(dialogs.shown[0].progressOpen);
    EXPECT_EQ(ReportText(), "\nNew results:");
    EXPECT_NE(LogText(frame).find("Instance 7, file x.rcp is not a valid instance file."), std::string::npos);
}

TEST_F(FrameTest, TheSatPartOfARejectedClaimIsNamedInTheReport)
{
    BeginReport();
    CRCPSP engine;
    ShowRejectedSATPart(engine);
    EXPECT_EQ(ReportText(), "\nSource of SAT part");
}

// The schedule of a rejected claim joins the report as the engine's
// tab-separated print and is shown with it.
TEST_F(FrameTest, ARejectedScheduleJoinsTheReportAsTabSeparatedText)
{
    CRCPSP engine;
    FILE* file = std::fopen((std::string(QUANDREL_TEST_DATA) + "/initiation/golden.rcp").c_str(), "r");
    ASSERT_NE(file, nullptr);
    engine.SetParameter(0, 1);
    engine.LoadInstance(file);
    std::fclose(file);
    std::string expected = "\nUpper bound rejected:";
    engine.PrintSolutionText(expected);
    ASSERT_NE(expected.find("job:\tES\tST"), std::string::npos) << expected;

    BeginReport();
    ShowMessage("\nUpper bound rejected:");
    ShowRejectedSchedule(engine);
    EXPECT_EQ(ReportText(), expected);
    ShowReport();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, expected);
}

struct FolderCase {
    const char* name;
    FolderKind kind;
    int button;
    const char* chosen;
    bool answered;
    const char* folder;    // afterwards
};

class Folder : public FrameTest, public testing::WithParamInterface<FolderCase> {};

TEST_P(Folder, IsAskedWithAFolderDialog)
{
    const FolderCase& c = GetParam();
    char folder[kFolderSize] = "old/";
    paths.queue.push_back({c.button, wxString::FromUTF8(c.chosen)});
    ShowProgress();
    EXPECT_EQ(AskFolder(c.kind, "12", "old/j30.rcp", folder), c.answered);
    EXPECT_STREQ(folder, c.folder);
    ASSERT_EQ(paths.messages.size(), 1u);
    EXPECT_EQ(paths.messages[0], std::string("Instance 12, file old/j30.rcp does not open.\nSelect a path to ") +
                                     (c.kind == FolderKind::instance ? "morphology" : "resource") +
                                     " instances: ");
    // A folder chosen opens a new progress dialog; giving up leaves none.
    EXPECT_EQ(g_progressDialog != nullptr, c.answered);
    CloseProgress();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Folder,
    testing::Values(FolderCase{"chosen", FolderKind::instance, wxID_OK, "/data/j30", true, "/data/j30/"},
                    FolderCase{"trailing", FolderKind::resource, wxID_OK, "/data/sets/", true, "/data/sets/"},
                    FolderCase{"accented", FolderKind::instance, wxID_OK, "/data/M\xc3\xbcller", true,
                               "/data/M\xc3\xbcller/"},
                    FolderCase{"cancel", FolderKind::instance, wxID_CANCEL, "/data/j30", false, "old/"},
                    FolderCase{"empty", FolderKind::resource, wxID_OK, "", false, "old/"}),
    [](const testing::TestParamInfo<FolderCase>& param) { return std::string(param.param.name); });

// The set statistics in the window's texts: no leading newline, columns
// aligned by tabs alone.
TEST_F(FrameTest, StatisticsUseTheWindowTexts)
{
    CSVTable table;
    table[0].Add(NewCell("ID"));
    const char* cells[] = {"1", "a.rcp", "0", "0", "10", "CPM", "0", "12", "3", "0", "0", "0", "0", "8", "20"};
    for (const char* cell : cells) table[1].Add(NewCell(cell));
    SetStatistics(table);
    FreeCSVData(table);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message,
              "Set statistics:\nNumber of instances:\t1"
              "\n- Solved (exact proc.):\t0 (0.00%)"
              "\n- Closed (LB=UB):\t\t0 (0.00%)"
              "\n- Open (LB<UB):\t\t1 (100.00%)"
              "\nAverage deviation over CPM:\n- Lower bound:\t\t25.00%\n- Upper bound:\t\t50.00%"
              "\nSum of lower bounds:\t10"
              "\nSum of upper bounds:\t12"
              "\nOpen time units:\t\t2 (20.00%)"
              "\nAvg CPU lower bounds:\t0.000s (max 0.000s)"
              "\nAvg CPU upper bounds:\t0.000s (max 0.000s)"
              "\nAvg CPU optimal sol.:\t0.000s (max 0.000s)"
              "\n"
              "\nReference 3:"
              "\n- Upper bounds:\t\t1 (100.00%)");

    // Without instances there is no box, not even one that a command shows
    // at its end from what was gathered.
    CSVTable empty;
    empty[0].Add(NewCell("Title"));
    SetStatistics(empty);
    FreeCSVData(empty);
    ShowPendingReport();
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(ReportText(), "");
}

// The performance report in the window's alignment: one or two tabs after
// each label, so that the values line up in the box.
TEST_F(FrameTest, ThePerformanceReportIsAlignedForTheWindow)
{
    PerformanceTables tables;
    tables.Start(3);
    tables.bestLB[0] = 10, tables.bestUB[0] = 12, tables.claimedLB[0] = 10, tables.claimedUB[0] = 12;
    tables.cpm[0] = 10;
    tables.bestLB[2] = 20, tables.bestUB[2] = 20, tables.claimedLB[2] = 20, tables.claimedUB[2] = 20;
    tables.cpm[2] = 16;
    ReportPerformance(tables);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Message");
    EXPECT_EQ(dialogs.shown[0].message,
              "\nInstances: 2"
              "\nOptimal results:\t\t1 (50.00%)"
              "\nUpper Bounds:\t\t2"
              "\n- Average deviations:"
              "\n  - over CPM:\t\t22.50%\n  - over best LB:\t\t10.00%\n  - over best UB:\t\t0.00%"
              "\n- Best Known:\t\t2 (100.00%)"
              "\n- Closed (using best LBs):\t1 (50.00%)"
              "\n- Sum of time units:\t32"
              "\n- Open time units: \n  - to LBs:\t\t2 (6.67%)\n  - to UBs:\t\t0 (0.00%)"
              "\nLower Bounds:\t\t2"
              "\n- Average deviations:"
              "\n  - over CPM:\t\t12.50%\n  - below best LB:\t\t0.00%\n  - below best UB:\t\t8.33%"
              "\n- Best Known:\t\t2 (100.00%)"
              "\n- Closed (using best UBs):\t1 (50.00%)"
              "\n- Sum of time units:\t\t30"
              "\n- Open time units: \n  - to LBs:\t\t0 (0.00%)\n  - to UBs:\t\t2 (6.25%)");
}

// Opening a set as the Dataset page does: the initiation works on the
// window's lines, asks for the instance folder with a dialog, reports in two
// boxes, and the page is filled again from the changed lines.
TEST_F(FrameTest, TheInitiationReportsThroughTheWindowAndFillsThePage)
{
    dataset_test::ScratchFolder scratch;
    fs::create_directories(scratch / "instances");
    fs::copy_file(std::string(QUANDREL_TEST_DATA) + "/initiation/golden.rcp", scratch / "instances/golden.rcp");
    const std::string set = scratch / "set.csv";
    std::ofstream(set) << "Title;Golden\nFormat;rcp\nID;Ref1;Ref2;Ref3\n1;golden.rcp;0;0;0;0;0;0;0;0;0;0;0\n";
    ResetSetFolders();
    paths.queue.push_back({wxID_OK, wxString::FromUTF8(scratch / "instances")});

    ASSERT_TRUE(gui_test::LoadDataset(frame, set));
    {
        CommandScope command(true);
        ReplacedCells replaced(frame->datasetLines);
        InitiateLBUB(set.c_str(), false, &frame->datasetLines);
        replaced.Collect();
        EXPECT_GT(replaced.Count(), 0u);    // the bounds that were 0
        EXPECT_TRUE(frame->FillDatasetModels());
    }
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_EQ(g_progressDialog, nullptr);

    ASSERT_EQ(paths.messages.size(), 1u);
    EXPECT_NE(paths.messages[0].find("file ./golden.rcp does not open."), std::string::npos) << paths.messages[0];
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].caption, "Message");
    EXPECT_EQ(dialogs.shown[0].message, "\nNew results:\n 1 new lower bounds\n 1 new upper bounds"
                                        "\n indicators calculated\nResults saved in " + set);
    EXPECT_EQ(dialogs.shown[1].message.rfind("Set statistics:\nNumber of instances:\t1\n", 0), 0u)
        << dialogs.shown[1].message;

    MyListModel* table = frame->Model(kDatasetTable);
    ASSERT_EQ(table->GetCount(), 1u);
    EXPECT_EQ(gui_test::CellShown(table, 0, 4), "5");
    EXPECT_EQ(gui_test::CellShown(table, 0, 5), "CPM");
    EXPECT_EQ(gui_test::CellShown(table, 0, 7), "9");
    EXPECT_EQ(gui_test::CellShown(table, 0, 33), "1,000");
    EXPECT_EQ(std::string(g_instancePath), (scratch / "instances") + "/");
    ResetSetFolders();
}

}  // namespace

namespace {

// Cells replaced or dropped in a passed table are collected once; a cell
// that moved into another passed table is left alone (the sanitizer build
// sees a leak or a double free otherwise).
TEST(ReplacedCellsTest, CollectsWhatNoTableHoldsAnyMore)
{
    CSVTable set;
    CSVTable results;
    for (const char* text : {"1", "a.rcp", "0", "0"}) set[0].Add(NewCell(text));
    set[1].Add(NewCell("# Record sets:"));
    results[0].Add(NewCell("# Reference"));
    results[0].Add(NewCell("paper"));
    {
        ReplacedCells replaced({&set, &results});
        SetCellInt(set[0][2], 7, false);    // replaced, not freed
        set[1].count = 0;                   // dropped, not freed
        set.count = 1;
        set[1] = results[0];                // a row copied into the set
        results[0].count = 0;
        results.count = 0;
        replaced.Collect();
        EXPECT_EQ(replaced.Count(), 2u);
    }
    FreeCSVData(set);
    FreeCSVData(results);
}

}  // namespace
