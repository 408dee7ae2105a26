// The window and another run on the same set file: what that run saved after
// the window read the set file is never written over. Before the window
// saves its lines it reads the set file again when it changed, and works on
// that; while the other run holds the set file it waits and says so.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/log.h>

#include "CommandTestSupport.h"
#include "dataset/SetFile.h"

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
using gui_test::LogText;
using gui_test::NewSetText;
using gui_test::RunQuandrel;
using gui_test::kResultsHead;

const std::string kDataPath = "dataPath:" + J30Folder().string() + "/";

// Runs action once, when a log record holds text; every record still
// reaches the window's log pane.
class OnLogged : public wxLog {
public:
    OnLogged(std::string text, std::function<void()> action)
        : text_(std::move(text)), action_(std::move(action)), previous_(wxLog::SetActiveTarget(this))
    {
    }
    ~OnLogged() override { wxLog::SetActiveTarget(previous_); }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override
    {
        if (previous_) previous_->LogRecord(level, message, info);
        if (action_ && std::string(message.utf8_str()).find(text_) != std::string::npos) std::exchange(action_, nullptr)();
    }

private:
    std::string text_;
    std::function<void()> action_;
    wxLog* previous_;
};

// An initiated set of eight j30 instances, in a folder for the window and a
// folder where Quandrel runs the same steps one after the other; results
// files on instances 1-4 (R1.csv) and 5-8 (R2.csv).
class AnotherRun : public CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        if (IsSkipped()) return;
        files = J30Files(9);
        for (const fs::path& folder : {window, alone}) {
            fs::create_directories(folder);
            WriteFile((folder / "S.csv").string(), NewSetText({files.begin(), files.begin() + 8}));
            RunQuandrel(folder, {"S.csv", kDataPath});
            for (int part : {1, 2}) {
                std::string text = kResultsHead;
                for (int id = 4 * part - 3; id <= 4 * part; ++id)
                    text += ClaimRow(std::to_string(id), "heuristic",
                                     FeasibleStarts(J30Folder() / files[static_cast<size_t>(id - 1)], id));
                WriteFile((folder / ("R" + std::to_string(part) + ".csv")).string(), text);
            }
        }
    }

    // What another run saves in folder: the set after its upload of R1.csv,
    // with a new row that an initiation fills, instance 9.
    std::string SaveAsAnotherRun(const fs::path& folder)
    {
        RunQuandrel(folder, {"S.csv", "R1.csv", kDataPath});
        std::string text = ReadFile((folder / "S.csv").string());
        text.insert(text.find('\n', text.find("\n8;")) + 1, "9;" + files[8] + ";0;0;0;0;0;0;0;0;0;0;0\n");
        WriteFile((folder / "S.csv").string(), text);
        return text;
    }

    // Whether the Dataset page shows the upper bound of instance id (row
    // id - 1) as set by upload reference.
    bool ShowsUpperBoundOf(int id, const std::string& reference)
    {
        return gui_test::CellShown(frame->Model(kDatasetTable), static_cast<unsigned>(id - 1), kColUBRef) ==
               reference;
    }

    std::vector<std::string> files;
    const fs::path window = scratch.Path() / "window";
    const fs::path alone = scratch.Path() / "alone";
    const std::string setFile = (window / "S.csv").string();
};

// A console upload after the window opened the set: the window's upload
// works on the set as that upload left it, which keeps every bound and BKS
// row of both, as the two uploads one after the other do.
TEST_F(AnotherRun, AConsoleUploadAfterOpenIsKeptByTheWindowsUpload)
{
    OpenDataset(setFile);
    RunQuandrel(window, {"S.csv", "R1.csv", kDataPath});
    Answer((window / "R2.csv").string());
    AnswerInstanceFolder();
    gui_test::RunMenu(frame, ID_OPEN_RESULTS);

    RunQuandrel(alone, {"S.csv", "R1.csv", kDataPath});
    RunQuandrel(alone, {"S.csv", "R2.csv", kDataPath});
    EXPECT_EQ(FolderFiles(window), FolderFiles(alone));
    EXPECT_NE(LogText(frame).find("Dataset file changed on disk, loaded again: " + setFile), std::string::npos);
    for (int id = 1; id <= 8; ++id) EXPECT_TRUE(ShowsUpperBoundOf(id, id <= 4 ? "1" : "2")) << "instance " << id;
    EXPECT_TRUE(Reported("\nResults saved in " + setFile));
    ExpectNoBoxOverProgress();
}

// The window's Open waits while another run holds the set file, and says so
// in its log; that run then saves a new version and lets go. The Open's
// initiation completes that version, not the one the window read first.
TEST_F(AnotherRun, OpenWaitsForAnotherRunAndInitiatesWhatItSaved)
{
    const std::string saved = SaveAsAnotherRun(alone);
    fs::copy_file(alone / "S_BKS.csv", window / "S_BKS.csv");
    RunQuandrel(alone, {"S.csv", kDataPath});

    const int held = open(setFile.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    OnLogged release("Waiting for another run on " + setFile + ".", [&] {
        const std::string next = setFile + ".next";
        WriteFile(next, saved);
        fs::rename(next, setFile);
        close(held);
    });
    Answer(setFile);
    AnswerInstanceFolder();
    gui_test::RunMenu(frame, ID_OPEN_DATASET);

    EXPECT_EQ(FolderFiles(window), FolderFiles(alone));
    const std::string log = LogText(frame);
    EXPECT_LT(log.find("Waiting for another run on " + setFile + "."),
              log.find("Dataset file changed on disk, loaded again: " + setFile));
    EXPECT_EQ(frame->Model(kDatasetTable)->GetCount(), 9u);
    EXPECT_TRUE(ShowsUpperBoundOf(1, "1"));
    EXPECT_NE(gui_test::CellShown(frame->Model(kDatasetTable), 8, kColCPM), "-1");
    ExpectNoBoxOverProgress();
}

// A set file that another run left as no text table cannot be read again:
// the window does not upload its older lines over it, and closes the page.
TEST_F(AnotherRun, AChangedSetThatCannotBeReadIsNotWrittenOver)
{
    OpenDataset(setFile);
    const std::string damaged = ReadFile(setFile) + std::string("1;x\0y\n", 6);
    WriteFile(setFile, damaged);
    dialogs.shown.clear();
    Answer((window / "R2.csv").string());
    AnswerInstanceFolder();    // for an upload that should not run
    gui_test::RunMenu(frame, ID_OPEN_RESULTS);

    EXPECT_EQ(ReadFile(setFile), damaged);
    EXPECT_FALSE(fs::exists(window / "S_BKS.csv"));
    EXPECT_FALSE(frame->HasDatasetFile());
    EXPECT_EQ(frame->datasetLines.count, 0);
    EXPECT_NE(LogText(frame).find("Dataset file changed on disk, NOT loaded: " + setFile), std::string::npos);
    ASSERT_EQ(Boxes("Message").size(), 1u);
    EXPECT_NE(Boxes("Message")[0].find("is not a text table"), std::string::npos);
}

}  // namespace
