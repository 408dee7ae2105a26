// The Dataset page's commands driven through their menu items and buttons:
// each leaves the files Quandrel leaves on the same inputs, shows its boxes
// with no progress dialog behind them, keeps the window's file name until a
// new file was written and read, and leaves the window enabled.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CommandTestSupport.h"
#include "dataset/SetFile.h"
#include "gui/Templates.h"
#include "gui/WindowInteraction.h"

namespace {

namespace fs = std::filesystem;
using dataset_test::ReadFile;
using dataset_test::WriteFile;
using gui_test::CommandTest;
using gui_test::FolderFiles;
using gui_test::FrameTest;
using gui_test::J30Files;
using gui_test::J30Folder;
using gui_test::LogText;
using gui_test::NewSetText;
using gui_test::PressButton;
using gui_test::RunMenu;
using gui_test::RunQuandrel;

const std::string kDataPath = "dataPath:" + J30Folder().string() + "/";

// Two folders with the same new set file: one for Quandrel, one for the
// window.
class DatasetCommand : public CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        if (IsSkipped()) return;
        fs::create_directories(quandrel);
        fs::create_directories(window);
        WriteFile((quandrel / "S.csv").string(), NewSetText(J30Files(12)));
        WriteFile((window / "S.csv").string(), NewSetText(J30Files(12)));
    }

    // Opens the window's set file; the initiation asks for the instance
    // folder.
    void OpenWindowSet()
    {
        Answer(setFile);
        AnswerInstanceFolder();
        RunMenu(frame, ID_OPEN_DATASET);
        ASSERT_TRUE(frame->HasDatasetFile());
    }

    const fs::path quandrel = scratch.Path() / "quandrel";
    const fs::path window = scratch.Path() / "window";
    const std::string setFile = (window / "S.csv").string();
};

TEST_F(DatasetCommand, OpeningASetInitiatesItAsQuandrelDoes)
{
    RunQuandrel(quandrel, {"S.csv", kDataPath});
    OpenWindowSet();

    EXPECT_EQ(ReadFile(setFile), ReadFile((quandrel / "S.csv").string()));
    EXPECT_TRUE(Reported("New results:"));
    EXPECT_TRUE(Reported("Set statistics:"));
    ExpectNoBoxOverProgress();
    // The folder was asked once, for the first instance.
    ASSERT_EQ(paths.messages.size(), 2u);
    EXPECT_NE(paths.messages[1].find("Select a path to morphology instances"), std::string::npos);

    MyListModel* instances = frame->Model(kDatasetTable);
    ASSERT_EQ(instances->GetCount(), 12u);
    EXPECT_EQ(instances->Row(0).count, 34);
    EXPECT_EQ(gui_test::CellShown(instances, 0, 5), "CPM");
    EXPECT_EQ(gui_test::CellShown(frame->Model(kDatasetInfoTable), 0, 0), "Title");
    EXPECT_EQ(std::string(frame->datasetStatus->GetLabelText().utf8_str()), "Dataset " + setFile + " loaded.");
    EXPECT_NE(LogText(frame).find("Dataset file loaded: " + setFile), std::string::npos);
    EXPECT_NE(LogText(frame).find("Set statistics:"), std::string::npos);
    EXPECT_NE(gui_test::Screenshot(frame, "dataset-opened"), "");
}

TEST_F(DatasetCommand, ASetWithAWrongColumnRowIsNotOpened)
{
    const std::string text = "Title;x\nID;Ref1;Ref2;Ref4\n1;j301_1.sm;0;0\n";
    WriteFile(setFile, text);
    Answer(setFile);
    PressButton(frame, ID_OPEN_DATASET);
    EXPECT_EQ(Boxes("Dataset file format").size(), 1u);
    EXPECT_FALSE(frame->HasDatasetFile());
    EXPECT_EQ(frame->datasetStatus->GetLabel(), "No dataset loaded.");
    EXPECT_NE(LogText(frame).find("Dataset file NOT loaded: " + setFile), std::string::npos);
    EXPECT_EQ(ReadFile(setFile), text);
    EXPECT_EQ(frame->Model(kDatasetTable)->GetCount(), 0u);
}

// A set file with a line that goes on after a NUL byte or a carriage return
// is no text table: a box names the line, as the format box would, the
// window does not take the file, and no byte of it changes.
TEST_F(DatasetCommand, ASetThatIsNoTextTableIsNotOpened)
{
    const std::string text = std::string("Title;x\nID;Ref1;Ref2;Ref3\n1;j301_1.sm;0;0\0tail\n2;j3010_1.sm;0;0\n", 64);
    WriteFile(setFile, text);
    Answer(setFile);
    PressButton(frame, ID_OPEN_DATASET);
    ExpectOnlyMessageBox("File " + setFile + " is not a text table: line 3 goes on after a NUL byte or a carriage "
                         "return.");
    ExpectNoBoxOverProgress();
    EXPECT_FALSE(frame->HasDatasetFile());
    EXPECT_EQ(frame->datasetStatus->GetLabel(), "No dataset loaded.");
    EXPECT_NE(LogText(frame).find("Dataset file NOT loaded: " + setFile), std::string::npos);
    EXPECT_EQ(ReadFile(setFile), text);
    EXPECT_EQ(frame->Model(kDatasetTable)->GetCount(), 0u);
    EXPECT_EQ(frame->datasetLines.count, 0);
}

// A set file that became no text table after it was opened is not reset:
// one box says why, and the window keeps the set it shows.
TEST_F(DatasetCommand, AResetOfASetThatIsNoLongerATextTableWritesNothing)
{
    OpenWindowSet();
    const std::string text = ReadFile(setFile) + "13;x\rtail\n";
    WriteFile(setFile, text);
    dialogs.shown.clear();
    PressButton(frame, ID_RESET_DATASET);
    const int32_t line = static_cast<int32_t>(std::count(text.begin(), text.end(), '\n'));
    ExpectOnlyMessageBox("File " + setFile + " is not a text table: line " + std::to_string(line) +
                         " goes on after a NUL byte or a carriage return.");
    EXPECT_EQ(ReadFile(setFile), text);
    EXPECT_EQ(frame->Model(kDatasetInfoTable)->fileName, setFile);
    EXPECT_EQ(frame->Model(kDatasetTable)->GetCount(), 12u);
}

// A set file that opens and cannot be read (/proc/self/mem fails every
// read with EIO) is not reset, and not opened: a box says why, the file is
// left as it is, and a reset keeps the set the window shows.
TEST_F(DatasetCommand, ASetThatCannotBeReadIsNeitherResetNorOpened)
{
    if (!dataset_test::ProcMemFailsItsReads()) GTEST_SKIP() << "/proc/self/mem does not fail its reads here";
    OpenWindowSet();
    fs::remove(setFile);
    fs::create_symlink("/proc/self/mem", setFile);
    const std::string says = "File " + setFile + " cannot be read: Input/output error.";
    dialogs.shown.clear();
    PressButton(frame, ID_RESET_DATASET);
    ExpectOnlyMessageBox(says);
    EXPECT_TRUE(fs::is_symlink(setFile));
    EXPECT_EQ(frame->Model(kDatasetInfoTable)->fileName, setFile);
    EXPECT_EQ(frame->Model(kDatasetTable)->GetCount(), 12u);

    dialogs.shown.clear();
    Answer(setFile);
    PressButton(frame, ID_OPEN_DATASET);
    ExpectOnlyMessageBox(says);
    ExpectNoBoxOverProgress();
    EXPECT_FALSE(frame->HasDatasetFile());
    EXPECT_EQ(frame->datasetStatus->GetLabel(), "No dataset loaded.");
    EXPECT_EQ(frame->datasetLines.count, 0);
    EXPECT_TRUE(fs::is_symlink(setFile));
    EXPECT_EQ(std::distance(fs::directory_iterator(window), fs::directory_iterator()), 1);
}

// Cancelling changes nothing and says nothing; a file that does not open
// changes nothing either, and a box says so.
TEST_F(DatasetCommand, ACancelledOrMissingFileChangesNothing)
{
    OpenWindowSet();
    dialogs.shown.clear();
    Answer(setFile, wxID_CANCEL);
    RunMenu(frame, ID_OPEN_DATASET);
    EXPECT_TRUE(dialogs.shown.empty());
    const std::string missing = (window / "none.csv").string();
    Answer(missing);
    RunMenu(frame, ID_OPEN_DATASET);
    ExpectOnlyMessageBox("Cannot open " + missing + " file.");
    EXPECT_EQ(frame->Model(kDatasetInfoTable)->fileName, setFile);
    EXPECT_EQ(frame->Model(kDatasetTable)->GetCount(), 12u);
}

// Commands that need an open file show only their message without one.
TEST_F(CommandTest, CommandsWithoutTheirFileShowOnlyWhatTheyRequire)
{
    struct Case {
        int id;
        const char* caption;
        const char* text;
    };
    const Case cases[] = {
        {ID_RESET_DATASET, "Command Reset Dataset.", "It is required to open a dataset first before reset it."},
        {ID_GENERATE_INSTANCES, "Command Generate instances.",
         "It is required to open a dataset first before generate instances."},
        {ID_GENERATE_SUBSET, "Command Subset.", "It is required to open a dataset first before generate a subset."},
        {ID_CHECK_SOLUTION, "Command Check Solution", "It is required to open a dataset first before check a solution."},
        {ID_NEW_RESULTS, "New results file",
         "It is required to open a dataset first before create a new results file."},
    };
    for (const Case& c : cases) {
        for (bool button : {false, true}) {
            dialogs.shown.clear();
            if (button)
                PressButton(frame, c.id);
            else
                RunMenu(frame, c.id);
            ASSERT_EQ(dialogs.shown.size(), 1u) << c.caption;
            EXPECT_EQ(dialogs.shown[0].caption, c.caption);
            EXPECT_EQ(dialogs.shown[0].message, c.text);
        }
    }
    EXPECT_TRUE(paths.messages.empty());
    EXPECT_FALSE(frame->HasDatasetFile());
}

TEST_F(DatasetCommand, ResetRewritesTheSetAsQuandrelDoesAndShowsIt)
{
    RunQuandrel(quandrel, {"S.csv", kDataPath});
    OpenWindowSet();
    // A record of an earlier upload, which a reset drops.
    for (const fs::path& folder : {quandrel, window}) {
        const std::string path = (folder / "S.csv").string();
        WriteFile(path, ReadFile(path) + "ID;1\n# Author(s);Someone\n");
    }
    RunQuandrel(quandrel, {"S.csv", "reset", kDataPath});
    dialogs.shown.clear();
    PressButton(frame, ID_RESET_DATASET);

    EXPECT_EQ(ReadFile(setFile), ReadFile((quandrel / "S.csv").string()));
    EXPECT_EQ(ReadFile(setFile).find("ID;1\n"), std::string::npos);
    EXPECT_TRUE(Reported("Set statistics:"));
    ExpectNoBoxOverProgress();
    EXPECT_EQ(frame->Model(kDatasetInfoTable)->fileName, setFile);
    EXPECT_EQ(frame->Model(kDatasetTable)->GetCount(), 12u);
    // No folder was asked again: the folder answered before is kept.
    EXPECT_EQ(paths.messages.size(), 2u);
}

// A reset whose set file is gone cannot be read back: the window keeps the
// set it shows, under its own name, and one box says why.
TEST_F(DatasetCommand, AResetThatCannotBeReadBackKeepsTheShownSet)
{
    OpenWindowSet();
    fs::remove(setFile);
    dialogs.shown.clear();
    RunMenu(frame, ID_RESET_DATASET);
    ExpectOnlyMessageBox("Cannot open " + setFile + " file.");
    EXPECT_FALSE(fs::exists(setFile));
    EXPECT_EQ(frame->Model(kDatasetInfoTable)->fileName, setFile);
    EXPECT_EQ(frame->Model(kDatasetTable)->GetCount(), 12u);
    EXPECT_EQ(std::string(frame->datasetStatus->GetLabelText().utf8_str()), "Dataset " + setFile + " loaded.");
}

TEST_F(DatasetCommand, GenerationWritesTheFilesQuandrelWrites)
{
    RunQuandrel(quandrel, {"S.csv", kDataPath});
    fs::create_directories(quandrel / "gen");
    RunQuandrel(quandrel, {"S.csv", "gen/Inst", kDataPath});
    OpenWindowSet();
    fs::create_directories(window / "gen");
    Answer((window / "gen").string());
    dialogs.texts.push_back("Inst");
    dialogs.shown.clear();
    PressButton(frame, ID_GENERATE_INSTANCES);
    // The files written are counted in the progress dialog, not listed in a
    // box.
    EXPECT_TRUE(Boxes("Message").empty());
    EXPECT_EQ(ReportText(), "");

    const auto written = FolderFiles(window / "gen");
    EXPECT_EQ(written.size(), 12u);
    EXPECT_TRUE(written.count("Inst1.rcp"));
    EXPECT_EQ(written, FolderFiles(quandrel / "gen"));
    EXPECT_EQ(paths.messages.back(), "Select path to save files");
    ExpectNoBoxOverProgress();
    EXPECT_EQ(frame->Model(kDatasetTable)->GetCount(), 12u);
}

TEST_F(DatasetCommand, CancellingTheGenerationWritesNothing)
{
    OpenWindowSet();
    fs::create_directories(window / "gen");
    Answer((window / "gen").string());
    dialogs.answers.push_back(wxID_CANCEL);    // the prefix
    RunMenu(frame, ID_GENERATE_INSTANCES);
    Answer((window / "gen").string(), wxID_CANCEL);
    RunMenu(frame, ID_GENERATE_INSTANCES);
    EXPECT_TRUE(FolderFiles(window / "gen").empty());
}

TEST_F(DatasetCommand, ASubsetIsWrittenAsQuandrelWritesItAndBecomesTheOpenSet)
{
    RunQuandrel(quandrel, {"S.csv", kDataPath});
    RunQuandrel(quandrel, {"S.csv", "T.csv", "2-6:2;11"});
    OpenWindowSet();
    const std::string subset = (window / "T.csv").string();
    dialogs.texts.push_back("2-6:2;11");
    Answer(subset);
    PressButton(frame, ID_GENERATE_SUBSET);

    EXPECT_EQ(ReadFile(subset), ReadFile((quandrel / "T.csv").string()));
    EXPECT_EQ(frame->Model(kDatasetInfoTable)->fileName, subset);
    EXPECT_EQ(frame->Model(kDatasetTable)->GetCount(), 4u);
    EXPECT_EQ(gui_test::CellShown(frame->Model(kDatasetTable), 3, 0), "11");
    EXPECT_EQ(std::string(frame->datasetStatus->GetLabelText().utf8_str()), "Dataset " + subset + " loaded.");
    // The subset's report, as Quandrel prints it, from its first word.
    const std::string created = "Set file " + subset + " created with 4 instances from " + setFile + " set. ";
    const std::vector<std::string> boxes = Boxes("Message");
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(),
                            [&created](const std::string& box) { return box.rfind(created, 0) == 0; }))
        << testing::PrintToString(boxes);
    ExpectNoBoxOverProgress();
}

// A subset that is not written (a selection that selects no instance, a
// folder that does not exist, a target that is the open set itself) leaves
// the window on the set it had, and a box says why, from its first word.
TEST_F(DatasetCommand, ASubsetNotWrittenLeavesTheOpenSetAndSaysWhy)
{
    OpenWindowSet();
    const std::string before = ReadFile(setFile);
    const std::string subset = (window / "T.csv").string();
    const std::string notCreated = "\" selects no instance of " + setFile + ": set file " + subset + " not created.";
    struct Case {
        std::string selection;
        std::string target;
        std::string box;
    };
    auto itemNotValid = [](const std::string& item) {
        return "Subset item \"" + item + "\" is not valid: it selects no instance.";
    };
    const std::string noFolder = (window / "none" / "T.csv").string();
    const Case cases[] = {
        {"abc", subset, itemNotValid("abc") + "\nThe selection \"abc" + notCreated},
        {"1,2", subset, itemNotValid("1,2") + "\nThe selection \"1,2" + notCreated},
        {"1-2:0", subset, itemNotValid("1-2:0") + "\nThe selection \"1-2:0" + notCreated},
        {"20-30", subset, "The selection \"20-30" + notCreated},
        {"1-3", noFolder, "File " + noFolder + " cannot be open."},
        {"x;1-3", noFolder, itemNotValid("x") + "\nFile " + noFolder + " cannot be open."},
        {"1-3", setFile, "Subset file " + setFile + " is the set file " + setFile +
                             " itself: a subset is written to a file of its own."},
    };
    for (const Case& c : cases) {
        dialogs.shown.clear();
        dialogs.texts.push_back(c.selection);
        Answer(c.target);
        RunMenu(frame, ID_GENERATE_SUBSET);
        ASSERT_EQ(Boxes("Message").size(), 1u) << c.selection;
        EXPECT_EQ(Boxes("Message")[0], c.box);
        EXPECT_NE(LogText(frame).find(c.box), std::string::npos) << c.selection;
        EXPECT_FALSE(fs::exists(subset)) << c.selection;
        EXPECT_EQ(frame->Model(kDatasetInfoTable)->fileName, setFile) << c.selection;
        EXPECT_EQ(frame->Model(kDatasetTable)->GetCount(), 12u) << c.selection;
        EXPECT_EQ(std::string(frame->datasetStatus->GetLabelText().utf8_str()), "Dataset " + setFile + " loaded.");
    }
    EXPECT_EQ(ReadFile(setFile), before);
}

// Every command after a failing one: the failure was shown in its own box,
// no box of the next command holds its text, and every command leaves no
// text that it gathered and did not show.
TEST_F(DatasetCommand, NoCommandShowsOrKeepsTheTextOfAnEarlierOne)
{
    OpenWindowSet();
    const std::string results = (window / "R.csv").string();
    const std::vector<int> starts = gui_test::FeasibleStarts(J30Folder() / J30Files(1)[0], 1);
    WriteFile(results, gui_test::kResultsHead + gui_test::ClaimRow("1", "heuristic", starts));
    fs::create_directories(window / "gen");
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    // The commands that change the open set come last.
    const Step steps[] = {
        {"open", [&] { OpenDataset(setFile); }},
        {"reset", [&] { RunMenu(frame, ID_RESET_DATASET); }},
        {"generate",
         [&] {
             Answer((window / "gen").string());
             dialogs.texts.push_back("Inst");
             RunMenu(frame, ID_GENERATE_INSTANCES);
         }},
        {"upload", [&] { OpenResults(results); }},
        {"check",
         [&] {
             dialogs.texts.push_back("1");
             RunMenu(frame, ID_CHECK_SOLUTION);
         }},
        {"new results",
         [&] {
             Answer((window / "new-results.csv").string());
             RunMenu(frame, ID_NEW_RESULTS);
         }},
        {"subset",
         [&] {
             dialogs.texts.push_back("1-3");
             Answer((window / "T.csv").string());
             RunMenu(frame, ID_GENERATE_SUBSET);
         }},
        {"new set",
         [&] {
             dialogs.texts.push_back("3");
             Answer((window / "N.csv").string());
             RunMenu(frame, ID_NEW_DATASET);
         }},
    };
    const std::string failure = "Subset item \"abc\" is not valid";
    for (const Step& step : steps) {
        dialogs.shown.clear();
        dialogs.texts.push_back("abc");
        Answer((window / "bad.csv").string());
        RunMenu(frame, ID_GENERATE_SUBSET);
        ASSERT_EQ(Boxes("Message").size(), 1u) << step.name;
        EXPECT_NE(Boxes("Message")[0].find(failure), std::string::npos) << step.name;

        dialogs.shown.clear();
        step.run();
        bool reportShown = ReportText().empty();
        for (const gui_test::ShownDialog& shown : dialogs.shown) {
            EXPECT_EQ(shown.message.find(failure), std::string::npos) << step.name << ": " << shown.message;
            reportShown = reportShown || shown.message == ReportText();
        }
        EXPECT_TRUE(reportShown) << step.name << ": " << ReportText();
        EXPECT_EQ(ReportText().find(failure), std::string::npos) << step.name;
    }
    EXPECT_EQ(frame->Model(kDatasetInfoTable)->fileName, (window / "N.csv").string());
    EXPECT_FALSE(fs::exists(window / "bad.csv"));
}

TEST_F(CommandTest, ANewSetFileIsWrittenAndShown)
{
    const std::string path = Path("new.csv");
    Answer(path);
    RunMenu(frame, ID_NEW_DATASET);    // the count's default, 100

    std::string expected = "Title;unknown\nDescription;unknown\nNumber;100\nFormat;rcp\nID;Ref1;Ref2;Ref3;\n";
    for (int i = 1; i <= 100; ++i) expected += std::to_string(i) + ";filename" + std::to_string(i) + ".rcp;0;0\n";
    expected += "# Record sets:\n";
    EXPECT_EQ(ReadFile(path), expected);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].message, "Specify the number of instances for the new dataset.");
    EXPECT_EQ(dialogs.shown[1].caption, "New dataset file");
    EXPECT_EQ(dialogs.shown[1].message,
              "The dataset file " + path +
                  " is created, you need to open the file with Excel or with a plain text editor, to correct the "
                  "data, and then open and reset the dataset in Quandrel, to calculate the rest of the columns.");
    EXPECT_EQ(frame->Model(kDatasetInfoTable)->fileName, path);
    EXPECT_EQ(frame->Model(kDatasetInfoTable)->GetCount(), 5u);
    EXPECT_EQ(frame->Model(kDatasetTable)->GetCount(), 100u);
}

TEST_F(CommandTest, ANewSetFileCountOutsideItsRangeIsRefused)
{
    for (const char* count : {"0", "-3", "abc", "12x", "100001", ""}) {
        dialogs.shown.clear();
        dialogs.texts.push_back(count);
        RunMenu(frame, ID_NEW_DATASET);
        ASSERT_EQ(dialogs.shown.size(), 2u) << count;
        EXPECT_EQ(dialogs.shown[1].message, "The number of instances must be a whole number from 1 to 100000.");
    }
    EXPECT_TRUE(paths.messages.empty());
    EXPECT_FALSE(frame->HasDatasetFile());
}

TEST(InstanceCount, WholeNumbersFromOneTo100000)
{
    struct Case {
        const char* text;
        bool accepted;
        int32_t count;
    };
    const Case cases[] = {{"1", true, 1},       {" 7 ", true, 7},     {"100000", true, 100000}, {"100001", false, 0},
                          {"0", false, 0},      {"-1", false, 0},     {"2147483648", false, 0}, {"1e3", false, 0},
                          {"", false, 0},       {"+5", true, 5}};
    for (const Case& c : cases) {
        int32_t count = 0;
        EXPECT_EQ(ReadInstanceCount(c.text, count), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(count, c.count) << c.text;
        }
    }
}

// A new set file that cannot be written leaves the window on the set it had.
TEST_F(DatasetCommand, ANewSetFileNotWrittenLeavesTheOpenSet)
{
    OpenWindowSet();
    dialogs.texts.push_back("5");
    Answer((window / "none" / "new.csv").string());
    RunMenu(frame, ID_NEW_DATASET);
    EXPECT_EQ(frame->Model(kDatasetInfoTable)->fileName, setFile);
    EXPECT_EQ(frame->Model(kDatasetTable)->GetCount(), 12u);
    // The count asked, then the failure.
    EXPECT_EQ(Boxes("New dataset file"),
              (std::vector<std::string>{"Specify the number of instances for the new dataset.",
                                        "The dataset file " + (window / "none" / "new.csv").string() +
                                            " could not be created."}));
}

// A file without instance rows opens and resets without a statistics box:
// the window shows the statistics only of a set that has instances, and no
// box at the command's end shows what the statistics began. A column row
// that the initiation completes is still reported, and only that.
TEST_F(FrameTest, AFileWithoutInstancesShowsNoStatistics)
{
    struct Case {
        const char* name;
        const char* text;
        bool columnRowCompleted;
    };
    const Case cases[] = {
        {"plain text", "A note on the set\nwritten as plain text\nwith four lines\nand no instance row\n", false},
        {"header rows only", "Title;empty\nDescription;no instance yet\nNumber;0\nFormat;rcp\nID;Ref1;Ref2;Ref3\n",
         true},
    };
    dataset_test::ScratchFolder scratch;
    for (const Case& c : cases) {
        const std::string set = scratch / "S.csv";
        WriteFile(set, c.text);
        auto expectNoStatistics = [&](const char* command) {
            std::vector<std::string> expected;
            if (c.columnRowCompleted)
                expected.push_back("\nNew results:\n indicators calculated\nResults saved in " + set);
            std::vector<std::string> shown;
            for (const gui_test::ShownDialog& dialog : dialogs.shown) shown.push_back(dialog.message);
            EXPECT_EQ(shown, expected) << c.name << ", " << command;
            EXPECT_EQ(LogText(frame).find("Set statistics"), std::string::npos) << c.name << ", " << command;
            EXPECT_EQ(frame->Model(kDatasetInfoTable)->fileName, set) << c.name << ", " << command;
            EXPECT_EQ(frame->Model(kDatasetTable)->GetCount(), 0u) << c.name << ", " << command;
        };
        dialogs.shown.clear();
        paths.queue.push_back({wxID_OK, set});
        RunMenu(frame, ID_OPEN_DATASET);
        ASSERT_TRUE(frame->HasDatasetFile()) << c.name;
        expectNoStatistics("open");
        dialogs.shown.clear();
        RunMenu(frame, ID_RESET_DATASET);
        expectNoStatistics("reset");
    }
}

TEST_F(FrameTest, NotSimplifyKeepsItsMenuItemCheckBoxAndFlagInStep)
{
    for (bool button : {false, true}) {
        for (bool on : {true, false}) {
            if (button)
                PressButton(frame, ID_NOT_SIMPLIFY);
            else
                RunMenu(frame, ID_NOT_SIMPLIFY);
            EXPECT_EQ(frame->notSimplify, on);
            EXPECT_EQ(frame->GetMenuBar()->FindItem(ID_NOT_SIMPLIFY)->IsChecked(), on);
            EXPECT_EQ(frame->notSimplifyBox->GetValue(), on);
            EXPECT_EQ(g_simplify, on ? 0 : 1);
        }
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

// zero.rcp has an activity that takes no time: a simplified instance counts
// three activities, an unsimplified one four.
TEST_F(FrameTest, NotSimplifyChangesTheInitiationAsQuandrelsOption)
{
    dataset_test::ScratchFolder scratch;
    const std::string set = "Title;zero\nFormat;rcp\nID;Ref1;Ref2;Ref3\n1;zero.rcp;0;0;0;0;0;0;0;0;0;0;0\n";
    for (const char* name : {"quandrel", "plain", "kept"}) {
        fs::create_directories(scratch.Path() / name);
        fs::copy_file(std::string(QUANDREL_TEST_DATA) + "/initiation/zero.rcp", scratch.Path() / name / "zero.rcp");
        WriteFile((scratch.Path() / name / "S.csv").string(), set);
    }
    RunQuandrel(scratch.Path() / "quandrel",
                {"S.csv", "notSimplify", "dataPath:" + (scratch.Path() / "quandrel").string() + "/"});
    auto open = [&](const char* name) {
        paths.queue.push_back({wxID_OK, (scratch.Path() / name / "S.csv").string()});
        paths.queue.push_back({wxID_OK, (scratch.Path() / name).string()});
        RunMenu(frame, ID_OPEN_DATASET);
        return gui_test::CellShown(frame->Model(kDatasetTable), 0, kColActivities);
    };
    EXPECT_EQ(open("plain"), "3");
    RunMenu(frame, ID_NOT_SIMPLIFY);
    EXPECT_EQ(open("kept"), "4");
    RunMenu(frame, ID_NOT_SIMPLIFY);
    EXPECT_EQ(g_simplify, 1);
    EXPECT_EQ(ReadFile((scratch.Path() / "kept" / "S.csv").string()),
              ReadFile((scratch.Path() / "quandrel" / "S.csv").string()));
}

}  // namespace

namespace {

// A path and a subset selection longer than the window's old 1024-byte
// buffers are held whole: a cut path would save to another file, a cut
// selection pick other instances.
TEST_F(FrameTest, LongPathsAndSelectionsAreHeldWhole)
{
    dataset_test::ScratchFolder scratch;
    fs::path folder = scratch.Path();
    for (char c = 'a'; c < 'i'; ++c) folder /= std::string(200, c);
    fs::create_directories(folder);
    const std::string setFile = (folder / "S.csv").string();
    ASSERT_GT(setFile.size(), 1600u);
    std::string set = "Title;long\nID;Ref1;Ref2;Ref3\n";
    for (int id = 1; id <= 4; ++id)
        set += std::to_string(id) + ";i" + std::to_string(id) + ".rcp;0;0;5;x;0;9;x;0;0;0;0;5;9;3\n";
    WriteFile(setFile, set);

    paths.queue.push_back({wxID_OK, setFile});
    RunMenu(frame, ID_OPEN_DATASET);
    EXPECT_EQ(frame->Model(kDatasetInfoTable)->fileName, setFile);
    EXPECT_EQ(frame->Model(kDatasetTable)->GetCount(), 4u);

    std::string selection;
    while (selection.size() < 1100) selection += "1-1;";
    selection += "3";
    const std::string subset = (folder / "T.csv").string();
    dialogs.texts.push_back(selection);
    paths.queue.push_back({wxID_OK, subset});
    RunMenu(frame, ID_GENERATE_SUBSET);
    EXPECT_EQ(frame->Model(kDatasetInfoTable)->fileName, subset);
    ASSERT_EQ(frame->Model(kDatasetTable)->GetCount(), 2u);
    EXPECT_EQ(gui_test::CellShown(frame->Model(kDatasetTable), 1, 0), "3");
}

}  // namespace
