// Helpers of the command tests: a folder of the test's own, Quandrel run on
// the same inputs for a differential check, sets of real benchmark
// instances, schedules made for them by the test, and the answers the
// commands' dialogs get.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../dataset/DatasetTestSupport.h"
#include "../rcpsp/schedule_helpers.h"
#include "GuiTestSupport.h"
#include "engine/Host.h"
#include "rcpsp/CRCPSP.h"

namespace gui_test {

namespace fs = std::filesystem;

// The published j30 instances, shared by the tests that run real sets.
inline fs::path J30Folder() { return fs::path(QUANDREL_SHARED_DATA) / "psplib" / "j30.sm"; }

// The first count j30 instance file names in name order.
inline std::vector<std::string> J30Files(size_t count)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(J30Folder())) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    files.resize(std::min(files.size(), count));
    return files;
}

// A set file that names files as instances 1, 2, ..., with empty bounds
// (value and reference 0), which the initiation computes.
inline std::string NewSetText(const std::vector<std::string>& files, const char* format = "sm")
{
    std::string text = std::string("Title;j30 sample\nDescription;first instances of j30\nFormat;") + format +
                       "\nID;Ref1;Ref2;Ref3\n";
    for (size_t k = 0; k < files.size(); ++k) text += std::to_string(k + 1) + ";" + files[k] + ";0;0;0;0;0;0;0;0;0;0;0\n";
    return text;
}

inline std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs Quandrel in folder with arguments; its output is dropped.
inline void RunQuandrel(const fs::path& folder, const std::vector<std::string>& arguments)
{
    std::string command = "cd " + Quoted(folder.string()) + " && " + Quoted(std::string(QUANDREL_BIN) + "/quandrel");
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    command += " </dev/null >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
}

using dataset_test::FolderFiles;

// A feasible schedule of an instance file made by the test's own serial
// schedule generation: the start of every activity, dummies included, the
// sink's start last.
inline std::vector<int> FeasibleStarts(const fs::path& instance, unsigned seed)
{
    CRCPSP engine;
    FILE* file = HostOpen(instance.string().c_str(), "rt");
    if (!file) return {};
    engine.SetParameter(0, 0);
    engine.LoadInstance(file);
    std::fclose(file);
    std::mt19937 random(seed);
    return test_rcpsp::SerialSchedule(engine, random);
}

// A results row claiming the makespan of starts as an upper bound.
inline std::string ClaimRow(const std::string& id, const char* type, const std::vector<int>& starts)
{
    std::string row = id + ";" + type + ";" + std::to_string(starts.back()) + ";1000";
    for (int start : starts) row += ";" + std::to_string(start);
    return row + "\n";
}

inline const std::string kResultsHead =
    "# Author(s);A. Tester\n# Reference;Corvane test\n# Date;2026\nID;Type;Value;Time;Solution\n";

// A window test in a folder of its own, on real j30 instances.
class CommandTest : public FrameTest {
protected:
    void SetUp() override
    {
        if (!fs::exists(J30Folder())) GTEST_SKIP() << "no shared benchmark data at " << J30Folder();
        FrameTest::SetUp();
    }

    // Queues the answer to the next file or folder dialog.
    void Answer(const std::string& path, int button = wxID_OK)
    {
        paths.queue.push_back({button, wxString::FromUTF8(path.c_str())});
    }
    // The folder of the j30 instances, as the answer to a folder question.
    void AnswerInstanceFolder() { Answer(J30Folder().string()); }

    void OpenDataset(const std::string& path)
    {
        Answer(path);
        RunMenu(frame, ID_OPEN_DATASET);
    }
    void OpenResults(const std::string& path)
    {
        Answer(path);
        RunMenu(frame, ID_OPEN_RESULTS);
    }

    // The messages of the boxes captioned caption, in order.
    std::vector<std::string> Boxes(const std::string& caption) const
    {
        std::vector<std::string> texts;
        for (const ShownDialog& shown : dialogs.shown)
            if (shown.caption == caption) texts.push_back(shown.message);
        return texts;
    }
    // Whether a box captioned "Message" holds text.
    bool Reported(const std::string& text) const
    {
        for (const std::string& box : Boxes("Message"))
            if (box.find(text) != std::string::npos) return true;
        return false;
    }
    // The only dialog shown since dialogs.shown was cleared is the box
    // captioned "Message" with text, which the log pane holds too.
    void ExpectOnlyMessageBox(const std::string& text) const
    {
        ASSERT_EQ(dialogs.shown.size(), 1u) << text;
        EXPECT_EQ(dialogs.shown[0].caption, "Message");
        EXPECT_EQ(dialogs.shown[0].message, text);
        EXPECT_NE(LogText(frame).find(text), std::string::npos) << text;
    }
    // No dialog was shown over an open progress dialog.
    void ExpectNoBoxOverProgress() const
    {
        for (const ShownDialog& shown : dialogs.shown)
            EXPECT_FALSE(shown.progressOpen) << shown.caption << ": " << shown.message;
    }

    std::string Path(const std::string& name) const { return scratch / name; }

    dataset_test::ScratchFolder scratch;
};

}  // namespace gui_test
