// Memory that runs out in a command of the window: a box says so, no file
// changes and no temporary file is left, the pages show their files as they
// are on disk, and the same command then works. Allocations are made to fail
// in-process by tests/support/FailAlloc.cpp, linked into the window tests of
// a build without a sanitizer; a sanitizer build, whose allocator cannot be
// replaced, skips the tests that need them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <new>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <string.h>
#include <strings.h>

#include "CommandTestSupport.h"
#include "dataset/SetFile.h"
#include "engine/Host.h"
#include "gui/WindowInteraction.h"

#ifdef QUANDREL_GUI_FAILALLOC
#include "tests/support/FailAlloc.h"
#endif

namespace {

namespace fs = std::filesystem;
using dataset_test::ReadFile;
using dataset_test::WriteFile;
using gui_test::ClaimRow;
using gui_test::CommandTest;
using gui_test::FeasibleStarts;
using gui_test::FolderFiles;
using gui_test::J30Files;
using gui_test::J30Folder;
using gui_test::NewSetText;
using gui_test::RunMenu;
using gui_test::kResultsHead;

#ifdef QUANDREL_GUI_FAILALLOC
constexpr bool kAllocationsFail = true;
// The first allocation after the next temporary file of a replacement is
// made: the opening of its stream (HostReplacement::Prepare).
void FailFirstAllocationOfNextSave() { FailAllocArmAtSave(1); }
// The first allocation of the next set file opened after the next save: the
// opening of the file a command reads back.
void FailReadingBackAfterNextSave() { FailAllocArmAtReadAfterSave(1); }
// Allocation k from now on fails; 0 only counts.
void FailAllocation(long k) { FailAllocArm(k, 0); }
void StopFailing() { FailAllocDisarm(); }
long AllocationsCounted() { return FailAllocCounted(); }
long AllocationsFailed() { return FailAllocFailed(); }
#else
constexpr bool kAllocationsFail = false;
void FailFirstAllocationOfNextSave() {}
void FailReadingBackAfterNextSave() {}
void FailAllocation(long) {}
void StopFailing() {}
long AllocationsCounted() { return 0; }
long AllocationsFailed() { return 0; }
#endif

const char* const kNothingSaved = "Out of memory: nothing was saved.";

const char* const kNoFailingAllocator =
    "allocations cannot be made to fail in this build: a sanitizer's allocator cannot be replaced";

constexpr size_t kInstances = 8;

// The cells of a line as the window's reader makes them: one per non-empty
// field between ';'.
std::vector<std::string> LineCells(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream fields(line);
    while (std::getline(fields, cell, ';'))
        if (!cell.empty()) cells.push_back(cell);
    return cells;
}

using Rows = std::vector<std::vector<std::string>>;

// The cells of every row a model holds, and it shows them all.
Rows ModelRows(MyListModel* model)
{
    EXPECT_EQ(model->GetCount(), static_cast<unsigned int>(model->RowCount()));
    Rows rows;
    for (int32_t r = 0; r < model->RowCount(); ++r) {
        rows.emplace_back();
        for (int32_t c = 0; c < model->Row(r).count; ++c) rows.back().push_back(CellText(model->Row(r), c));
    }
    return rows;
}

// Whether a dialog said that memory ran out: "Out of memory.", "... cannot
// be read: out of memory." or "... not enough memory ...".
bool SaidMemory(const std::vector<gui_test::ShownDialog>& shown)
{
    for (const gui_test::ShownDialog& dialog : shown)
        if (strcasestr(dialog.message.c_str(), "out of memory") ||
            dialog.message.find("not enough memory") != std::string::npos)
            return true;
    return false;
}

// The temporary files of replacements left in a folder.
std::vector<std::string> TemporaryFiles(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

// A set of j30 instances in a folder of the test's own, with a folder for
// generated instances beside it.
class MemoryCommand : public CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        if (IsSkipped()) return;
        files = J30Files(kInstances);
        fs::create_directories(gen);
        WriteFile(setFile, NewSetText(files));
    }
    void TearDown() override
    {
        StopFailing();
        CommandTest::TearDown();
        ResetSetFolders();
    }

    // Opens the set, which initiates and saves it.
    void OpenSet()
    {
        ResetSetFolders();
        Answer(setFile);
        AnswerInstanceFolder();
        RunMenu(frame, ID_OPEN_DATASET);
        paths.queue.clear();
        ASSERT_TRUE(frame->HasDatasetFile());
    }

    // The page of firstTable shows the file at path as it is on disk: its
    // rows of fewer than four cells in the first table, the others but the
    // column row in the second, cell by cell.
    void ExpectPageShows(int firstTable, const std::string& path)
    {
        EXPECT_EQ(frame->Model(firstTable)->fileName, path);
        Rows info, main;
        std::istringstream lines(ReadFile(path));
        std::string line;
        while (std::getline(lines, line)) {
            const std::vector<std::string> cells = LineCells(line);
            if (cells.size() < 4)
                info.push_back(cells);
            else if (strcasecmp(cells[0].c_str(), "ID") != 0)
                main.push_back(cells);
        }
        EXPECT_EQ(ModelRows(frame->Model(firstTable)), info) << path;
        EXPECT_EQ(ModelRows(frame->Model(firstTable + 1)), main) << path;
    }

    // Claims with feasible schedules on the instances ids.
    std::string ResultsFor(const std::vector<int>& ids) const
    {
        std::string text = kResultsHead;
        for (int id : ids)
            text += ClaimRow(std::to_string(id), "heuristic", FeasibleStarts(J30Folder() / files[id - 1], id));
        return text;
    }
    std::string GoodResults() const { return ResultsFor({1, 2, 4}); }

    // Opens the results file, which applies it to the open set.
    void Upload(const std::string& path)
    {
        ResetSetFolders();
        Answer(path);
        AnswerInstanceFolder();
        RunMenu(frame, ID_OPEN_RESULTS);
        paths.queue.clear();
    }

    // The page of firstTable shows the file it names as stored, or it names
    // none and shows nothing.
    void ExpectPageShowsItsFileOrNothing(int firstTable)
    {
        const std::string name = frame->Model(firstTable)->fileName;
        if (name.size() > 1) {
            ExpectPageShows(firstTable, name);
            return;
        }
        EXPECT_EQ(frame->Model(firstTable)->GetCount(), 0u);
        EXPECT_EQ(frame->Model(firstTable + 1)->GetCount(), 0u);
        EXPECT_EQ((firstTable == kDatasetInfoTable ? frame->datasetLines : frame->resultsLines).count, 0);
    }

    std::vector<std::string> files;
    const fs::path window = scratch.Path() / "window";
    const fs::path gen = window / "gen";
    const std::string setFile = (window / "S.csv").string();
    const std::string resultsFile = (window / "R.csv").string();
};

// The tests that make allocations fail; a build without the failing
// allocator skips them before it opens a window.
class AllocationFailure : public MemoryCommand {
protected:
    void SetUp() override
    {
        if (!kAllocationsFail) GTEST_SKIP() << kNoFailingAllocator;
        MemoryCommand::SetUp();
    }
};

// The commands that save a file, each run once with the first allocation
// of its first save failing, then again.
enum class Command { open, reset, upload, generate, subset, newSet, newResults };

struct SaveCase {
    const char* name;
    Command command;
    const char* caption;    // of the box that says memory ran out
    const char* said;       // its text
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

class SaveOutOfMemory : public AllocationFailure, public testing::WithParamInterface<SaveCase> {
protected:
    // What the command needs before it runs.
    void Prepare()
    {
        switch (GetParam().command) {
        case Command::open:
        case Command::newSet:
            break;
        case Command::reset:
            OpenSet();
            // A record of an earlier upload, which the reset drops: it has
            // something to save.
            WriteFile(setFile, ReadFile(setFile) + "ID;1\n# Author(s);Someone\n");
            break;
        case Command::upload:
            OpenSet();
            WriteFile(resultsFile, GoodResults());
            break;
        case Command::generate:
            OpenSet();
            WriteFile((gen / "Inst1.rcp").string(), "an earlier Inst1.rcp\n");
            break;
        case Command::subset:
        case Command::newResults:
            OpenSet();
            break;
        }
    }

    // Runs the command with its dialogs answered; the instance folder is
    // asked afresh by every command that loads instances.
    void Run()
    {
        ResetSetFolders();
        switch (GetParam().command) {
        case Command::open:
            Answer(setFile);
            AnswerInstanceFolder();
            RunMenu(frame, ID_OPEN_DATASET);
            break;
        case Command::reset:
            AnswerInstanceFolder();
            RunMenu(frame, ID_RESET_DATASET);
            break;
        case Command::upload:
            Answer(resultsFile);
            AnswerInstanceFolder();
            RunMenu(frame, ID_OPEN_RESULTS);
            break;
        case Command::generate:
            Answer(gen.string());
            dialogs.texts.push_back("Inst");
            AnswerInstanceFolder();
            RunMenu(frame, ID_GENERATE_INSTANCES);
            break;
        case Command::subset:
            dialogs.texts.push_back("1-3");
            Answer((window / "T.csv").string());
            RunMenu(frame, ID_GENERATE_SUBSET);
            break;
        case Command::newSet:
            dialogs.texts.push_back("5");
            Answer((window / "N.csv").string());
            RunMenu(frame, ID_NEW_DATASET);
            break;
        case Command::newResults:
            Answer((window / "new-results.csv").string());
            RunMenu(frame, ID_NEW_RESULTS);
            break;
        }
        paths.queue.clear();
        dialogs.texts.clear();
    }

    // What the command did when it worked.
    void ExpectDone(const std::map<std::string, std::string>& before)
    {
        switch (GetParam().command) {
        case Command::open:
            EXPECT_NE(ReadFile(setFile), before.at("S.csv"));
            ExpectPageShows(kDatasetInfoTable, setFile);
            break;
        case Command::reset:
            EXPECT_EQ(ReadFile(setFile).find("ID;1\n"), std::string::npos);
            ExpectPageShows(kDatasetInfoTable, setFile);
            break;
        case Command::upload:
            EXPECT_NE(ReadFile(setFile), before.at("S.csv"));
            EXPECT_TRUE(fs::exists(window / "S_BKS.csv"));
            ExpectPageShows(kDatasetInfoTable, setFile);
            ExpectPageShows(kResultsInfoTable, resultsFile);
            break;
        case Command::generate:
            EXPECT_EQ(FolderFiles(gen).size(), kInstances);
            EXPECT_NE(ReadFile((gen / "Inst1.rcp").string()), "an earlier Inst1.rcp\n");
            ExpectPageShows(kDatasetInfoTable, setFile);
            break;
        case Command::subset:
            ExpectPageShows(kDatasetInfoTable, (window / "T.csv").string());
            EXPECT_EQ(frame->Model(kDatasetTable)->GetCount(), 3u);
            break;
        case Command::newSet:
            ExpectPageShows(kDatasetInfoTable, (window / "N.csv").string());
            EXPECT_EQ(frame->Model(kDatasetTable)->GetCount(), 5u);
            break;
        case Command::newResults:
            EXPECT_TRUE(fs::exists(window / "new-results.csv"));
            break;
        }
    }
};

TEST_P(SaveOutOfMemory, IsSaidAndChangesNoFile)
{
    Prepare();
    const auto before = FolderFiles(window);
    const auto beforeGenerated = FolderFiles(gen);
    dialogs.shown.clear();

    FailFirstAllocationOfNextSave();
    Run();
    StopFailing();

    EXPECT_EQ(AllocationsFailed(), 1) << "the command saved nothing";
    EXPECT_TRUE(SaidMemory(dialogs.shown)) << testing::PrintToString(Boxes(GetParam().caption));
    bool captioned = false;
    for (const gui_test::ShownDialog& shown : dialogs.shown)
        captioned = captioned || (shown.caption == GetParam().caption && SaidMemory({shown}));
    EXPECT_TRUE(captioned) << GetParam().caption;
    const std::vector<std::string> boxes = Boxes(GetParam().caption);
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), GetParam().said), boxes.end()) << testing::PrintToString(boxes);
    // Lines gathered before memory ran out (a count of new bounds) tell of
    // what was not saved: they are not shown.
    for (const gui_test::ShownDialog& shown : dialogs.shown)
        EXPECT_EQ(shown.message.find("New results"), std::string::npos) << shown.message;
    ExpectNoBoxOverProgress();
    EXPECT_EQ(FolderFiles(window), before);
    // A generation goes on with the next instance; the file it could not
    // write stays as it was.
    if (GetParam().command == Command::generate)
        EXPECT_EQ(ReadFile((gen / "Inst1.rcp").string()), beforeGenerated.at("Inst1.rcp"));
    else
        EXPECT_EQ(FolderFiles(gen), beforeGenerated);
    EXPECT_EQ(TemporaryFiles(window), std::vector<std::string>{});
    EXPECT_EQ(TemporaryFiles(gen), std::vector<std::string>{});
    // The pages show the files as stored: the set (which an opening read
    // and completed in the window's lines, then could not save), and the
    // results an upload was given.
    if (GetParam().command == Command::newSet) {
        EXPECT_FALSE(frame->HasDatasetFile());
        EXPECT_EQ(frame->Model(kDatasetTable)->GetCount(), 0u);
    } else {
        ExpectPageShows(kDatasetInfoTable, setFile);
    }
    if (GetParam().command == Command::upload) ExpectPageShows(kResultsInfoTable, resultsFile);

    dialogs.shown.clear();
    Run();
    EXPECT_FALSE(SaidMemory(dialogs.shown));
    ExpectDone(before);
    EXPECT_EQ(TemporaryFiles(window), std::vector<std::string>{});
    ExpectNoBoxOverProgress();
}

INSTANTIATE_TEST_SUITE_P(Commands, SaveOutOfMemory,
                         testing::Values(SaveCase{"Open", Command::open, "Message", kNothingSaved},
                                         SaveCase{"Reset", Command::reset, "Message", kNothingSaved},
                                         SaveCase{"Upload", Command::upload, "Message", kNothingSaved},
                                         // A generation goes on with the next instance.
                                         SaveCase{"Generate", Command::generate, "Message",
                                                  "Instance 1: not enough memory for this instance."},
                                         SaveCase{"Subset", Command::subset, "Message", kNothingSaved},
                                         SaveCase{"NewSet", Command::newSet, "New dataset file", kNothingSaved},
                                         SaveCase{"NewResults", Command::newResults, "New results file",
                                                  kNothingSaved}),
                         [](const testing::TestParamInfo<SaveCase>& p) { return std::string(p.param.name); });

// The window reading a set file into its page (ReplaceDataset: a reset, a
// subset, a new set file and an upload read theirs so) with each of the
// reading's allocations failing in turn: it is said, the page shows the set
// as stored, nothing is written, and the next reading works. The reading
// comes first in ReplaceDataset, before the page is touched, so the k-th
// allocation of a command that runs only ReplaceDataset is the k-th of the
// reading itself, counted alone beforehand.
TEST_F(AllocationFailure, EveryAllocationOfReadingASetMayFail)
{
    OpenSet();
    const std::string stored = ReadFile(setFile);
    long reading = 0;
    {
        OwnedCSVTable lines;
        FailAllocation(0);
        ASSERT_TRUE(LoadSetTable(lines, setFile.c_str()));
        StopFailing();
        reading = AllocationsCounted();
    }
    ASSERT_GT(reading, 20);
    size_t said = 0;
    for (long k = 1; k <= reading; ++k) {
        dialogs.shown.clear();
        bool read = false;
        FailAllocation(k);
        frame->RunCommand("Message", MyFrame::kDatasetPage, [&] { read = frame->ReplaceDataset(setFile); });
        StopFailing();
        ASSERT_EQ(AllocationsFailed(), 1) << k;
        // A failed allocation that the reading does without (the stream's
        // buffer) fails nothing; every other one is said.
        EXPECT_TRUE(read || SaidMemory(dialogs.shown)) << k << testing::PrintToString(Boxes("Message"));
        said += SaidMemory(dialogs.shown);
        EXPECT_TRUE(frame->IsEnabled()) << k;
        EXPECT_EQ(g_progressDialog, nullptr) << k;
        ExpectNoBoxOverProgress();
        ExpectPageShows(kDatasetInfoTable, setFile);
        ASSERT_FALSE(HasFailure()) << k;
    }
    EXPECT_GE(said + 2, static_cast<size_t>(reading));
    EXPECT_EQ(ReadFile(setFile), stored);
    EXPECT_EQ(TemporaryFiles(window), std::vector<std::string>{});

    dialogs.shown.clear();
    AnswerInstanceFolder();
    RunMenu(frame, ID_RESET_DATASET);
    paths.queue.clear();
    EXPECT_FALSE(SaidMemory(dialogs.shown));
    ExpectPageShows(kDatasetInfoTable, setFile);
}

// The toolkit hands an exception that leaves a handler to the application
// (MyApp::OnExceptionInMainLoop): one that says memory ran out is said, the
// pages show their files as stored, and the window goes on.
TEST_F(MemoryCommand, AFailureThatReachesTheEventLoopIsSaidAndTheWindowGoesOn)
{
    OpenSet();
    WriteFile(resultsFile, GoodResults());
    ResetSetFolders();
    Answer(resultsFile);
    AnswerInstanceFolder();
    RunMenu(frame, ID_OPEN_RESULTS);
    paths.queue.clear();
    ASSERT_TRUE(frame->HasResultsFile());
    const auto before = FolderFiles(window);
    const int id = wxWindow::NewControlId();
    bool handled = false;
    frame->Bind(
        wxEVT_MENU,
        [&handled](wxCommandEvent&) {
            handled = true;
            throw std::bad_alloc();
        },
        id);
    for (int k = 0; k < 2; ++k) {
        dialogs.shown.clear();
        handled = false;
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        // As a click is handled: the toolkit catches what leaves the handler.
        EXPECT_NO_THROW(frame->HandleWindowEvent(event));
        EXPECT_TRUE(handled);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].caption, "Message");
        EXPECT_EQ(dialogs.shown[0].message, "Out of memory.");
        EXPECT_TRUE(frame->IsEnabled());
        EXPECT_EQ(g_progressDialog, nullptr);
        ExpectPageShows(kDatasetInfoTable, setFile);
        ExpectPageShows(kResultsInfoTable, resultsFile);
    }
    EXPECT_EQ(FolderFiles(window), before);
}

// A table cell is asked for from the toolkit's paint, which no exception may
// cross: with any one of its allocations failing, the cell shows empty or
// whole.
TEST_F(AllocationFailure, ACellThatMemoryCannotHoldShowsEmpty)
{
    OpenSet();
    MyListModel* instances = frame->Model(kDatasetTable);
    const std::string whole = gui_test::CellShown(instances, 0, 1);
    ASSERT_EQ(whole, files[0]);
    wxVariant value;
    FailAllocation(0);
    instances->GetValueByRow(value, 0, 1);
    StopFailing();
    const long asking = AllocationsCounted();
    ASSERT_GT(asking, 0);
    for (long k = 1; k <= asking; ++k) {
        wxVariant shown;
        FailAllocation(k);
        instances->GetValueByRow(shown, 0, 1);
        StopFailing();
        EXPECT_EQ(AllocationsFailed(), 1) << k;
        EXPECT_EQ(shown.GetType(), "string") << k;
        const std::string text(shown.GetString().utf8_str());
        EXPECT_TRUE(text.empty() || text == whole) << k << ": " << text;
    }
    EXPECT_EQ(gui_test::CellShown(instances, 0, 1), whole);
    EXPECT_EQ(gui_test::CellShown(instances, 1, 1), files[1]);
}

// What a command that memory ended had saved by then, and what its box says.
struct SavedCase {
    const char* name;
    bool savesAFile;
    const char* said;
};

void PrintTo(const SavedCase& c, std::ostream* out) { *out << c.name; }

const SavedCase kSavedCases[] = {
    {"NothingSaved", false, kNothingSaved},
    {"AFileSaved", true, "Out of memory."},
};

// Writes a file of the test, as a command saves one.
void SaveAFile(const fs::path& folder)
{
    ASSERT_TRUE(HostReplaceFile((folder / "saved.csv").string().c_str(),
                                [](FILE* file) { return std::fputs("saved\n", file) != EOF; }));
}

// A command's report that memory cannot show when the command ends gives
// way to the memory box: the end of a command never throws, which would
// end the program.
class ReportThatCannotBeShown : public AllocationFailure, public testing::WithParamInterface<SavedCase> {};

TEST_P(ReportThatCannotBeShown, GivesWayToTheMemoryBox)
{
    dialogs.shown.clear();
    {
        CommandScope command;
        if (GetParam().savesAFile) SaveAFile(window);
        ShowMessage("%s", "A report of the command.");
        // The first allocation of its end, in the text of the report's box.
        FailAllocation(1);
    }
    StopFailing();
    EXPECT_EQ(AllocationsFailed(), 1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Message");
    EXPECT_EQ(dialogs.shown[0].message, GetParam().said);
    EXPECT_EQ(g_progressDialog, nullptr);
    EXPECT_TRUE(frame->IsEnabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportThatCannotBeShown, testing::ValuesIn(kSavedCases),
                         [](const testing::TestParamInfo<SavedCase>& p) { return std::string(p.param.name); });

// Memory that runs out in a command, past the operations' own guard: the box
// says whether the command had saved a file. A report it gathered before is
// shown after the box when something was saved, and dropped when nothing
// was: its lines would read as results taken.
class CommandEndedByMemory : public MemoryCommand, public testing::WithParamInterface<SavedCase> {};

TEST_P(CommandEndedByMemory, SaysWhetherItSavedAnything)
{
    dialogs.shown.clear();
    frame->RunCommand("Message", MyFrame::kNoPage, [&] {
        BeginReport();
        ShowMessage("%s", "New results:\n 1 new upper bounds");
        if (GetParam().savesAFile) SaveAFile(window);
        throw std::bad_alloc();
    });
    std::vector<std::string> expected = {GetParam().said};
    if (GetParam().savesAFile) expected.push_back("New results:\n 1 new upper bounds");
    EXPECT_EQ(Boxes("Message"), expected);
    EXPECT_EQ(dialogs.shown.size(), expected.size());
    EXPECT_NE(gui_test::LogText(frame).find(GetParam().said), std::string::npos);
    EXPECT_TRUE(frame->IsEnabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandEndedByMemory, testing::ValuesIn(kSavedCases),
                         [](const testing::TestParamInfo<SavedCase>& p) { return std::string(p.param.name); });

// A reset that was saved but whose set file memory kept from being read
// back: the Dataset page must not keep the lines from before the reset,
// which the next upload in the window would write back over it. The page
// is closed or shows the file, and an upload that follows, with nothing
// failing, leaves the reset's cells in the file.
TEST_F(AllocationFailure, AResetThatCannotBeReadBackIsNotUndoneByTheNextUpload)
{
    OpenSet();
    // Bounds and a record of an upload, which the reset takes away.
    WriteFile(resultsFile, GoodResults());
    Upload(resultsFile);
    ASSERT_NE(ReadFile(setFile).find("\nID;1\n"), std::string::npos);
    ExpectPageShows(kDatasetInfoTable, setFile);

    dialogs.shown.clear();
    ResetSetFolders();
    AnswerInstanceFolder();
    FailReadingBackAfterNextSave();
    RunMenu(frame, ID_RESET_DATASET);
    StopFailing();
    paths.queue.clear();
    ASSERT_EQ(AllocationsFailed(), 1);
    const std::string reset = ReadFile(setFile);
    ASSERT_EQ(reset.find("\nID;1\n"), std::string::npos) << "the reset was not saved";
    ASSERT_TRUE(Reported("File " + setFile + " cannot be read: out of memory."))
        << testing::PrintToString(Boxes("Message"));
    ExpectPageShowsItsFileOrNothing(kDatasetInfoTable);

    // Claims on instances the first upload left alone, which improve on
    // their bounds before the reset and after it.
    const std::string more = (window / "more.csv").string();
    WriteFile(more, ResultsFor({3, 5}));
    Upload(more);
    EXPECT_EQ(ReadFile(setFile), reset);
    ExpectPageShowsItsFileOrNothing(kDatasetInfoTable);
}

// A command that writes a file over one a page shows (a new set over the
// open set, a subset or a results template over an open file): the page
// shows that file as it is now, or nothing, never the lines it had before,
// which an upload would take as the file's own. Where the set written cannot
// be read back for memory, the page is closed rather than left as it was.
enum class Writer { subset, newSet, newResults };

struct WrittenCase {
    const char* name;
    Writer writer;
    bool overTheSet;     // else over the results file
    bool readBackFails;  // the first reading after the save fails for memory
};

void PrintTo(const WrittenCase& c, std::ostream* out) { *out << c.name; }

// A subset is never written over its own set (the subset refuses it).
const WrittenCase kWrittenCases[] = {
    {"SubsetOverTheOpenResults", Writer::subset, false, false},
    {"NewSetOverTheOpenSet", Writer::newSet, true, true},
    {"ResultsTemplateOverTheOpenSet", Writer::newResults, true, false},
    {"ResultsTemplateOverTheOpenResults", Writer::newResults, false, false},
};

class WrittenOverAShownFile : public MemoryCommand, public testing::WithParamInterface<WrittenCase> {};

TEST_P(WrittenOverAShownFile, LeavesNoPageWithOlderLines)
{
    const WrittenCase& c = GetParam();
    if (c.readBackFails && !kAllocationsFail) GTEST_SKIP() << kNoFailingAllocator;
    OpenSet();
    WriteFile(resultsFile, GoodResults());
    Upload(resultsFile);
    ASSERT_TRUE(frame->HasResultsFile());
    const std::string target = c.overTheSet ? setFile : resultsFile;
    const std::string before = ReadFile(target);

    dialogs.shown.clear();
    if (c.readBackFails) FailReadingBackAfterNextSave();
    switch (c.writer) {
    case Writer::subset:
        dialogs.texts.push_back("1-3");
        Answer(target);
        RunMenu(frame, ID_GENERATE_SUBSET);
        break;
    case Writer::newSet:
        dialogs.texts.push_back("5");
        Answer(target);
        RunMenu(frame, ID_NEW_DATASET);
        break;
    case Writer::newResults:
        Answer(target);
        RunMenu(frame, ID_NEW_RESULTS);
        break;
    }
    StopFailing();
    paths.queue.clear();
    dialogs.texts.clear();
    if (c.readBackFails) {
        ASSERT_EQ(AllocationsFailed(), 1);
        EXPECT_TRUE(Reported("File " + target + " cannot be read: out of memory."))
            << testing::PrintToString(Boxes("Message"));
    }
    ASSERT_NE(ReadFile(target), before) << "the command wrote over the file";
    ExpectPageShowsItsFileOrNothing(kDatasetInfoTable);
    ExpectPageShowsItsFileOrNothing(kResultsInfoTable);
}

INSTANTIATE_TEST_SUITE_P(Cases, WrittenOverAShownFile, testing::ValuesIn(kWrittenCases),
                         [](const testing::TestParamInfo<WrittenCase>& p) { return std::string(p.param.name); });

}  // namespace
