// The Results page's commands driven through their menu items, buttons and
// the activation of a results row: an upload or a check through the window
// leaves every file as Quandrel leaves it on the same inputs, a rejected
// upload changes nothing, a check never touches the best-known-solutions
// file, and the Dataset page shows the set file as it is on disk afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "CommandTestSupport.h"
#include "dataset/SetFile.h"
#include "gui/WindowInteraction.h"

namespace {

namespace fs = std::filesystem;
using dataset_test::ReadFile;
using dataset_test::WriteFile;
using gui_test::ClaimRow;
using gui_test::CommandTest;
using gui_test::FeasibleStarts;
using gui_test::FolderFiles;
using gui_test::FrameTest;
using gui_test::J30Files;
using gui_test::J30Folder;
using gui_test::LogText;
using gui_test::NewSetText;
using gui_test::PressButton;
using gui_test::RunMenu;
using gui_test::RunQuandrel;
using gui_test::kResultsHead;

const std::string kDataPath = "dataPath:" + J30Folder().string() + "/";
constexpr size_t kInstances = 8;

// An initiated set of j30 instances in two folders, one for Quandrel and
// one for the window, and results files written for it.
class ResultsCommand : public CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        if (IsSkipped()) return;
        files = J30Files(kInstances);
        fs::create_directories(quandrel);
        fs::create_directories(window);
        WriteFile((quandrel / "S.csv").string(), NewSetText(files));
        RunQuandrel(quandrel, {"S.csv", kDataPath});
        fs::copy_file(quandrel / "S.csv", window / "S.csv");
    }

    // Feasible claims on instances 1, 2 and 4 (by ID), 3 (by its file name)
    // and an optimal one on 5, each from a serial schedule of the instance.
    std::string GoodResults() const
    {
        std::string text = kResultsHead;
        for (int id : {1, 2, 4})
            text += ClaimRow(std::to_string(id), "heuristic", FeasibleStarts(J30Folder() / files[id - 1], id));
        text += ClaimRow(files[2], "heuristic", FeasibleStarts(J30Folder() / files[2], 3));
        text += ClaimRow("5", "optimal", FeasibleStarts(J30Folder() / files[4], 5));
        return text;
    }

    // A claim on instance 1 whose schedule starts every activity at 0 but the
    // sink: it breaks the precedences.
    std::string BrokenResults() const
    {
        std::vector<int> starts = FeasibleStarts(J30Folder() / files[0], 1);
        for (size_t k = 0; k + 1 < starts.size(); ++k) starts[k] = 0;
        return kResultsHead + ClaimRow("1", "heuristic", starts);
    }

    void WriteResults(const std::string& text)
    {
        WriteFile((quandrel / "R.csv").string(), text);
        WriteFile(resultsFile, text);
    }

    void OpenWindowSet() { OpenDataset(setFile); }
    // Opens the results file; the upload asks for the instance folder once.
    void OpenWindowResults(bool folderAsked = true)
    {
        Answer(resultsFile);
        if (folderAsked) AnswerInstanceFolder();
        RunMenu(frame, ID_OPEN_RESULTS);
    }
    void ExpectSameFiles() { EXPECT_EQ(FolderFiles(window), FolderFiles(quandrel)); }

    std::vector<std::string> files;
    const fs::path quandrel = scratch.Path() / "quandrel";
    const fs::path window = scratch.Path() / "window";
    const std::string setFile = (window / "S.csv").string();
    const std::string resultsFile = (window / "R.csv").string();
    const std::string bksFile = (window / "S_BKS.csv").string();
};

TEST_F(ResultsCommand, AnUploadLeavesTheFilesQuandrelLeaves)
{
    WriteResults(GoodResults());
    RunQuandrel(quandrel, {"S.csv", "R.csv", kDataPath});
    OpenWindowSet();
    OpenWindowResults();

    ExpectSameFiles();
    EXPECT_TRUE(fs::exists(bksFile));
    EXPECT_TRUE(Reported("New results:"));
    EXPECT_FALSE(Reported("Invalid data found"));
    // The performance report, aligned for the box by tabs.
    EXPECT_TRUE(Reported("\nInstances: 5\nOptimal results:\t\t1 (20.00%)\nUpper Bounds:\t\t5\n"));
    ExpectNoBoxOverProgress();
    EXPECT_NE(LogText(frame).find("New results:"), std::string::npos);

    // The Dataset page shows the saved set: the record of upload 1 and the
    // new bounds in that upload's colour.
    MyListModel* info = frame->Model(kDatasetInfoTable);
    bool recorded = false;
    for (int32_t r = 0; r < info->RowCount(); ++r)
        recorded = recorded || (gui_test::CellShown(info, r, 0) == "ID" && gui_test::CellShown(info, r, 1) == "1");
    EXPECT_TRUE(recorded);
    MyListModel* instances = frame->Model(kDatasetTable);
    EXPECT_EQ(gui_test::CellShown(instances, 0, kColUBRef), "1");
    wxDataViewItemAttr attribute;
    ASSERT_TRUE(instances->GetAttrByRow(0, kColUBValue, attribute));
    EXPECT_EQ(attribute.GetColour(), wxTheColourDatabase->Find("BLUE"));
    EXPECT_EQ(frame->Model(kResultsTable)->GetCount(), 5u);
    EXPECT_EQ(std::string(frame->resultsStatus->GetLabelText().utf8_str()), "Results " + resultsFile + " loaded.");
    EXPECT_NE(gui_test::Screenshot(frame, "dataset-after-upload"), "");
    frame->notebook->SetSelection(1);
    EXPECT_NE(gui_test::Screenshot(frame, "results-after-upload"), "");
}

TEST_F(ResultsCommand, AnInvalidUploadShowsTheScheduleAndChangesNothing)
{
    WriteResults(BrokenResults());
    RunQuandrel(quandrel, {"S.csv", "R.csv", kDataPath});
    const std::string before = ReadFile(setFile);
    OpenWindowSet();
    OpenWindowResults();

    ExpectSameFiles();
    EXPECT_EQ(ReadFile(setFile), before);
    EXPECT_FALSE(fs::exists(bksFile));
    EXPECT_TRUE(Reported("Invalid data found, nothing changed."));
    EXPECT_TRUE(Reported("\njob:\tES\tST\t"));
    EXPECT_TRUE(Reported("| activities on progress"));
    ExpectNoBoxOverProgress();
    for (int32_t r = 0; r < frame->Model(kDatasetInfoTable)->RowCount(); ++r)
        EXPECT_NE(gui_test::CellShown(frame->Model(kDatasetInfoTable), r, 0), "ID");
    EXPECT_NE(gui_test::CellShown(frame->Model(kDatasetTable), 0, kColUBRef), "1");
    EXPECT_TRUE(frame->HasDatasetFile());
}

// Without validation the broken schedule is not looked at: its bound is
// taken, as Quandrel's noSolutions takes it.
TEST_F(ResultsCommand, NoSolutionsUploadsWithoutValidation)
{
    WriteResults(BrokenResults());
    RunQuandrel(quandrel, {"S.csv", "R.csv", "noSolutions", kDataPath});
    OpenWindowSet();
    PressButton(frame, ID_NO_SOLUTIONS);
    OpenWindowResults(false);
    ExpectSameFiles();
    EXPECT_TRUE(Reported("New results:"));
    EXPECT_TRUE(fs::exists(bksFile));
}

struct ReportCase {
    const char* keyword;
    int option;
    const char* report;  // a report file of the option
    const char* label;   // how a message names that report
};

class ReportOption : public ResultsCommand, public testing::WithParamInterface<ReportCase> {};

TEST_P(ReportOption, WritesTheReportsQuandrelWrites)
{
    WriteResults(GoodResults());
    RunQuandrel(quandrel, {"S.csv", "R.csv", GetParam().keyword, kDataPath});
    OpenWindowSet();
    RunMenu(frame, GetParam().option);
    OpenWindowResults();
    ExpectSameFiles();
    EXPECT_GT(FolderFiles(window).size(), 3u);    // the set, results, BKS files and a report
}

// A valid improving claim before a broken one: the upload is rejected and,
// as in Quandrel, no report tells of the valid claim.
TEST_P(ReportOption, ARejectedUploadWritesNoReport)
{
    WriteResults(kResultsHead + ClaimRow("2", "heuristic", FeasibleStarts(J30Folder() / files[1], 2)) +
                 BrokenResults().substr(kResultsHead.size()));
    RunQuandrel(quandrel, {"S.csv", "R.csv", GetParam().keyword, kDataPath});
    OpenWindowSet();
    RunMenu(frame, GetParam().option);
    OpenWindowResults();
    ExpectSameFiles();
    EXPECT_EQ(FolderFiles(window).size(), 2u);  // the set and results files only
    EXPECT_TRUE(Reported("Invalid data found, nothing changed."));
}

// A report that cannot be written, for a folder in its place, is said in a
// box of its own that names the file, once the upload is saved: after the
// box that says the files were saved and before the performance, where
// Quandrel prints it. The files are those Quandrel leaves.
TEST_P(ReportOption, AReportThatCannotBeWrittenIsSaidInABox)
{
    WriteResults(GoodResults());
    fs::create_directories(quandrel / GetParam().report);
    fs::create_directories(window / GetParam().report);
    RunQuandrel(quandrel, {"S.csv", "R.csv", GetParam().keyword, kDataPath});
    OpenWindowSet();
    RunMenu(frame, GetParam().option);
    dialogs.shown.clear();
    OpenWindowResults();
    ExpectSameFiles();
    EXPECT_TRUE(fs::is_directory(window / GetParam().report));
    const std::vector<std::string> boxes = Boxes("Message");
    const std::string says =
        std::string("Error: cannot save ") + GetParam().label + " file " + (window / GetParam().report).string();
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), says), 1) << says;
    auto holding = [&boxes](const std::string& text) {
        return std::find_if(boxes.begin(), boxes.end(),
                            [&text](const std::string& box) { return box.find(text) != std::string::npos; }) -
               boxes.begin();
    };
    const auto saved = holding("\nBKS saved in ");
    const auto error = holding(says);
    const auto performance = holding("\nInstances: ");
    EXPECT_LT(saved, error) << testing::PrintToString(boxes);
    EXPECT_LT(error, performance) << testing::PrintToString(boxes);
    EXPECT_LT(performance, static_cast<std::ptrdiff_t>(boxes.size())) << testing::PrintToString(boxes);
    EXPECT_TRUE(Reported("New results:"));
    EXPECT_NE(LogText(frame).find(says), std::string::npos);
    ExpectNoBoxOverProgress();
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportOption,
                         testing::Values(ReportCase{"PSPLIB", ID_PSPLIB, "S_R_LB.txt", "PSPLIB report LB"},
                                         ReportCase{"KORVAX", ID_KORVAX, "S_KORVAXreport.txt", "KORVAX report UB"}),
                         [](const testing::TestParamInfo<ReportCase>& p) { return std::string(p.param.keyword); });

TEST_F(FrameTest, PsplibAndKorvaxExcludeEachOtherInMenuAndCheckBox)
{
    auto state = [this] {
        wxMenuBar* bar = frame->GetMenuBar();
        std::vector<bool> shown = {frame->psplibReport, frame->korvaxReport, frame->noSolutions};
        EXPECT_EQ(bar->FindItem(ID_PSPLIB)->IsChecked(), shown[0]);
        EXPECT_EQ(frame->psplibBox->GetValue(), shown[0]);
        EXPECT_EQ(bar->FindItem(ID_KORVAX)->IsChecked(), shown[1]);
        EXPECT_EQ(frame->korvaxBox->GetValue(), shown[1]);
        EXPECT_EQ(bar->FindItem(ID_NO_SOLUTIONS)->IsChecked(), shown[2]);
        EXPECT_EQ(frame->noSolutionsBox->GetValue(), shown[2]);
        return shown;
    };
    using State = std::vector<bool>;
    RunMenu(frame, ID_PSPLIB);
    EXPECT_EQ(state(), (State{true, false, false}));
    PressButton(frame, ID_KORVAX);
    EXPECT_EQ(state(), (State{false, true, false}));
    RunMenu(frame, ID_PSPLIB);
    EXPECT_EQ(state(), (State{true, false, false}));
    PressButton(frame, ID_NO_SOLUTIONS);
    EXPECT_EQ(state(), (State{true, false, true}));
    PressButton(frame, ID_PSPLIB);
    RunMenu(frame, ID_NO_SOLUTIONS);
    EXPECT_EQ(state(), (State{false, false, false}));
    EXPECT_TRUE(dialogs.shown.empty());
}

// Results opened before the set are not applied; a check of one instance
// then changes its bound in the set file, never the best-known-solutions
// file, as Quandrel's checkSolution does.
TEST_F(ResultsCommand, CheckSolutionByIdTouchesNoBKSFile)
{
    WriteResults(GoodResults());
    RunQuandrel(quandrel, {"S.csv", "R.csv", "checkSolution:2", kDataPath});
    OpenWindowResults(false);
    EXPECT_NE(LogText(frame).find("Results file loaded: " + resultsFile +
                                  "\nThe results are not applied to a dataset, since none is loaded."),
              std::string::npos);
    EXPECT_EQ(frame->Model(kResultsTable)->GetCount(), 5u);
    OpenWindowSet();
    AnswerInstanceFolder();
    // Blanks around the entered ID are no part of it, as in Quandrel's.
    dialogs.texts.push_back(" 2\t");
    PressButton(frame, ID_CHECK_SOLUTION);

    ExpectSameFiles();
    EXPECT_FALSE(fs::exists(bksFile));
    EXPECT_TRUE(Reported("\njob:\tES\tST\t"));
    EXPECT_EQ(gui_test::CellShown(frame->Model(kDatasetTable), 1, kColUBRef), "1");
    ExpectNoBoxOverProgress();
}

// A result row that names its instance by file name checks that instance.
TEST_F(ResultsCommand, ActivatingARowNamedByFileChecksItsInstance)
{
    WriteResults(GoodResults() + "no_such.sm;heuristic;1;0;0\n");
    RunQuandrel(quandrel, {"S.csv", "R.csv", "checkSolution:3", kDataPath});
    OpenWindowResults(false);
    OpenWindowSet();
    MyListModel* results = frame->Model(kResultsTable);
    ASSERT_EQ(gui_test::CellShown(results, 3, 0), files[2]);

    auto activate = [&](unsigned int row) {
        wxDataViewEvent event(wxEVT_DATAVIEW_ITEM_ACTIVATED, frame->tables[kResultsTable], results->GetItem(row));
        frame->tables[kResultsTable]->ProcessWindowEvent(event);
        EXPECT_TRUE(frame->IsEnabled());
        EXPECT_EQ(g_progressDialog, nullptr);
    };
    const auto before = FolderFiles(window);
    const size_t shown = dialogs.shown.size();
    activate(5);    // names no instance of the set: nothing happens
    EXPECT_EQ(FolderFiles(window), before);
    EXPECT_EQ(dialogs.shown.size(), shown);

    AnswerInstanceFolder();
    activate(3);
    ExpectSameFiles();
    EXPECT_FALSE(fs::exists(bksFile));
    EXPECT_EQ(gui_test::CellShown(frame->Model(kDatasetTable), 2, kColUBRef), "1");
}

TEST_F(ResultsCommand, ACheckNeedsAResultsFileAndAWholeInstanceId)
{
    OpenWindowSet();
    PressButton(frame, ID_CHECK_SOLUTION);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().message, "It is required to open a results file first before check a solution.");

    WriteResults(GoodResults());
    OpenWindowResults();
    const auto before = FolderFiles(window);
    for (const char* id : {"abc", "0", "-2", "2x", ""}) {
        dialogs.shown.clear();
        dialogs.texts.push_back(id);
        RunMenu(frame, ID_CHECK_SOLUTION);
        ASSERT_EQ(dialogs.shown.size(), 2u) << id;
        EXPECT_EQ(dialogs.shown[0].message, "Specify the instance ID to check solution.");
        EXPECT_EQ(dialogs.shown[1].message, "The instance ID must be a whole number of 1 or more.");
    }
    EXPECT_EQ(FolderFiles(window), before);
}

TEST_F(ResultsCommand, AResultsFileWithAWrongColumnRowIsNotApplied)
{
    WriteResults("# Author(s);A\nID;Typ;Value;Time\n1;heuristic;50;0\n");
    const std::string before = ReadFile(setFile);
    OpenWindowSet();
    OpenWindowResults(false);
    ASSERT_EQ(Boxes("Results file format").size(), 1u);
    EXPECT_EQ(Boxes("Results file format")[0],
              "Results file is not in the correct format. \nYou can initiate a new results file with the New command.");
    EXPECT_FALSE(frame->HasResultsFile());
    EXPECT_EQ(frame->resultsStatus->GetLabel(), "No results loaded.");
    EXPECT_EQ(frame->Model(kResultsTable)->GetCount(), 0u);
    EXPECT_EQ(ReadFile(setFile), before);
    ExpectNoBoxOverProgress();
}

// The validation's messages begin with their first word in a box, where the
// console begins them on a new line.
TEST_F(ResultsCommand, ValidationMessagesBeginWithTheirFirstWord)
{
    const std::vector<int> starts = FeasibleStarts(J30Folder() / files[0], 1);
    const std::string makespan = std::to_string(starts.back());
    WriteResults(kResultsHead + "1;heuristic;" + makespan + ";1000;0;" + makespan + "\n");
    ResetSetFolders();
    OpenWindowSet();
    dialogs.shown.clear();
    OpenWindowResults(false);    // the instance folder is not given: instance 1 does not load
    EXPECT_EQ(Boxes("Message").front(), "Instance 1 from set " + setFile + " cannot be open.");

    dialogs.shown.clear();
    OpenWindowResults();
    ASSERT_FALSE(Boxes("Message").empty());
    EXPECT_EQ(Boxes("Message").front(),
              "Schedule of instance 1 does not have 32 start times (have 2), one for each activity.");
    EXPECT_TRUE(Reported("Invalid data found, nothing changed."));
}

// A results file that does not open, or a template that cannot be written,
// changes nothing on the Results page, and a box names the file.
TEST_F(ResultsCommand, AResultsFileNotOpenedOrNotWrittenIsSaid)
{
    WriteResults(GoodResults());
    OpenWindowSet();
    OpenWindowResults();
    const auto before = FolderFiles(window);

    const std::string missing = (window / "none.csv").string();
    dialogs.shown.clear();
    Answer(missing);
    PressButton(frame, ID_OPEN_RESULTS);
    ExpectOnlyMessageBox("Cannot open " + missing + " file.");

    const std::string unwritable = (window / "none" / "new.csv").string();
    dialogs.shown.clear();
    Answer(unwritable);
    PressButton(frame, ID_NEW_RESULTS);
    EXPECT_EQ(Boxes("New results file"),
              std::vector<std::string>{"The results file " + unwritable + " could not be created."});

    EXPECT_EQ(frame->Model(kResultsInfoTable)->fileName, resultsFile);
    EXPECT_EQ(frame->Model(kResultsTable)->GetCount(), 5u);
    EXPECT_EQ(FolderFiles(window), before);
    ExpectNoBoxOverProgress();
}

// A results file, or the best-known-solutions file beside the set, with a
// line that goes on after a NUL byte or a carriage return is no text table:
// a box names the line and no file changes. The window does not take such a
// results file.
TEST_F(ResultsCommand, AResultsOrBKSFileThatIsNoTextTableChangesNothing)
{
    OpenWindowSet();
    const std::string good = GoodResults();
    WriteResults("# Author(s);A. Tester\rjunk\n" + good.substr(good.find('\n') + 1));
    const auto before = FolderFiles(window);
    dialogs.shown.clear();
    OpenWindowResults(false);
    ExpectOnlyMessageBox("File " + resultsFile +
                         " is not a text table: line 1 goes on after a NUL byte or a carriage return.");
    EXPECT_FALSE(frame->HasResultsFile());
    EXPECT_EQ(frame->Model(kResultsTable)->GetCount(), 0u);
    EXPECT_EQ(FolderFiles(window), before);

    const std::string bks = std::string(kResultsHead) + std::string("1;heuristic;99;0\0tail\n", 22);
    WriteFile(bksFile, bks);
    WriteResults(good);
    const auto beside = FolderFiles(window);
    dialogs.shown.clear();
    OpenWindowResults();
    EXPECT_EQ(Boxes("Message"), std::vector<std::string>{"File " + bksFile + " is not a text table: line 5 goes on "
                                                         "after a NUL byte or a carriage return."});
    EXPECT_EQ(FolderFiles(window), beside);
    EXPECT_TRUE(frame->HasDatasetFile());
}

// A results file that opens and cannot be read (/proc/self/mem fails every
// read with EIO) is not taken; a best-known-solutions file that is a device
// without end (/dev/zero) is refused at its first byte. A box says which,
// and no file changes.
TEST_F(ResultsCommand, AResultsOrBKSFileThatCannotBeReadChangesNothing)
{
    if (!dataset_test::ProcMemFailsItsReads()) GTEST_SKIP() << "/proc/self/mem does not fail its reads here";
    OpenWindowSet();
    fs::remove(resultsFile);
    fs::create_symlink("/proc/self/mem", resultsFile);
    const auto before = FolderFiles(window);
    dialogs.shown.clear();
    OpenWindowResults(false);
    ExpectOnlyMessageBox("File " + resultsFile + " cannot be read: Input/output error.");
    EXPECT_FALSE(frame->HasResultsFile());
    EXPECT_EQ(frame->Model(kResultsTable)->GetCount(), 0u);
    EXPECT_EQ(FolderFiles(window), before);

    fs::remove(resultsFile);
    WriteResults(GoodResults());
    fs::create_symlink("/dev/zero", bksFile);
    const auto beside = FolderFiles(window);
    dialogs.shown.clear();
    OpenWindowResults();
    EXPECT_EQ(Boxes("Message"), std::vector<std::string>{"File " + bksFile + " is not a text table: line 1 goes on "
                                                         "after a NUL byte or a carriage return."});
    EXPECT_EQ(FolderFiles(window), beside);
    EXPECT_TRUE(fs::is_symlink(bksFile));
    EXPECT_TRUE(frame->HasDatasetFile());
}

TEST_F(ResultsCommand, ANewResultsFileListsTheOpenSet)
{
    OpenWindowSet();
    const std::string path = (window / "new.csv").string();
    Answer(path);
    PressButton(frame, ID_NEW_RESULTS);
    std::string expected =
        "# Author(s);unknown\n# Reference;unknown\n# Date;unknown\n# Hardware / software;unknown\n"
        "# Stop criteria;unknown\n# Submission date;unknown\nID;Type;Value;Time;Solution\n";
    for (size_t id = 1; id <= kInstances; ++id) expected += std::to_string(id) + ";heuristic;0;0;0\n";
    EXPECT_EQ(ReadFile(path), expected);
    ASSERT_EQ(Boxes("New results file").size(), 1u);
    EXPECT_EQ(Boxes("New results file")[0].find("The results file " + path + " is created"), 0u);
    EXPECT_FALSE(frame->HasResultsFile());
}

// A set file without a column row opens, so it also stays open once an
// upload has rewritten it: the window reads it back by the rule it opened
// it with.
TEST_F(ResultsCommand, ASetWithoutAColumnRowStaysOpenAfterAnUpload)
{
    std::string text = ReadFile(setFile);
    const size_t column = text.find("\nID;");
    ASSERT_NE(column, std::string::npos);
    text.erase(column + 1, text.find('\n', column + 1) - column);
    WriteFile(setFile, text);
    WriteResults(BrokenResults());
    OpenWindowSet();
    ASSERT_TRUE(frame->HasDatasetFile());
    PressButton(frame, ID_NO_SOLUTIONS);
    OpenWindowResults(false);
    EXPECT_TRUE(Reported("New results:"));
    EXPECT_TRUE(frame->HasDatasetFile());
    EXPECT_EQ(frame->Model(kDatasetTable)->GetCount(), kInstances);
}

// The set file is gone when a rejected upload ends: the window cannot show
// it as stored, so it shows no set at all rather than the rejected lines,
// which a later upload would otherwise save.
TEST_F(ResultsCommand, ASetThatCannotBeReadBackAfterAnUploadIsClosed)
{
    WriteResults(BrokenResults());
    OpenWindowSet();
    fs::remove(setFile);
    OpenWindowResults();
    EXPECT_TRUE(Reported("Invalid data found, nothing changed."));
    EXPECT_EQ(Boxes("Message").back(), "Cannot open " + setFile + " file.");
    EXPECT_FALSE(frame->HasDatasetFile());
    EXPECT_EQ(frame->datasetStatus->GetLabel(), "No dataset loaded.");
    EXPECT_EQ(frame->Model(kDatasetTable)->GetCount(), 0u);
    EXPECT_EQ(frame->datasetLines.count, 0);
    EXPECT_FALSE(fs::exists(setFile));

    OpenWindowResults(false);
    EXPECT_NE(LogText(frame).find("The results are not applied to a dataset, since none is loaded."),
              std::string::npos);
    EXPECT_FALSE(fs::exists(setFile));
}

// A resource-set folder given up on in one command is asked again in the
// next: the set-file loader keeps nothing but the folders between commands.
TEST_F(ResultsCommand, AFolderQuestionGivenUpIsAskedAgainByTheNextCommand)
{
    WriteFile(setFile, "Title;r\nFormat;sm\nID;Ref1;Ref2;Ref3\n1;" + files[0] + ";res.txt;1;0;0;0;0;0;0;0;0;0\n");
    WriteResults(GoodResults());
    Answer(setFile);
    AnswerInstanceFolder();    // the resource folder question is then cancelled
    RunMenu(frame, ID_OPEN_DATASET);
    auto resourceQuestions = [this] {
        size_t asked = 0;
        for (const std::string& message : paths.messages)
            asked += message.find("Select a path to resource instances") != std::string::npos;
        return asked;
    };
    EXPECT_EQ(resourceQuestions(), 1u);
    OpenWindowResults(false);
    EXPECT_EQ(resourceQuestions(), 2u);
    dialogs.texts.push_back("1");
    RunMenu(frame, ID_CHECK_SOLUTION);
    EXPECT_EQ(resourceQuestions(), 3u);
}

}  // namespace
