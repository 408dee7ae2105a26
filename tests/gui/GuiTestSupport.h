// The window tests drive the real main window under a virtual display:
// commands through their menu and button events, message boxes and text
// entries answered by a wxModalDialogHook that records them, file and folder
// dialogs answered through the window's path seam. A toolkit assertion fails
// the running test (see gui_main.cpp).
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include "gui/DialogSeam.h"
#include "gui/MyFrame.h"

namespace gui_test {

// A modal dialog as the user would have seen it.
struct ShownDialog {
    std::string caption;
    std::string message;
    bool progressOpen;    // a progress dialog was on screen behind it
};

// Records every modal dialog (message boxes, text entries) and answers it:
// OK by default, or the next queued answer; a text entry first takes the
// next queued text.
class DialogRecorder : public wxModalDialogHook {
public:
    DialogRecorder() { Register(); }
    ~DialogRecorder() override { Unregister(); }

    std::vector<ShownDialog> shown;
    std::deque<int> answers;
    std::deque<wxString> texts;

    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}
};

// Answers file and folder dialogs from a queue; an empty queue cancels.
class PathAnswers {
public:
    PathAnswers();
    ~PathAnswers();
    struct Answer {
        int button;
        wxString path;
    };
    std::deque<Answer> queue;
    std::vector<std::string> messages;    // of the dialogs asked
};

// A fresh main window, shown, for one test; destroyed with the test.
class FrameTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    MyFrame* frame = nullptr;
    DialogRecorder dialogs;
    PathAnswers paths;
};

// Lets the toolkit handle what is pending now (events, idle work). What GTK
// does in a frame of its frame clock (sizing the controls and the columns of
// a table, painting) waits for a timer paced to the screen, and is not yet
// pending when the frame is not due: see SettleUntil.
void Settle();

// Lets the toolkit run, frames included, until done() holds; gives up after
// ten seconds and returns false, so that a test waiting for what never comes
// fails instead of hanging.
bool SettleUntil(const std::function<bool()>& done);

// Sends the menu command id to the frame; checks that the main window is
// enabled again afterwards.
void RunMenu(MyFrame* frame, int id);
// Presses the button (or check box) id on a page of the frame.
void PressButton(MyFrame* frame, int id);

// Everything the log pane shows.
std::string LogText(MyFrame* frame);

// Writes a PNG of the frame as it is on screen into the build's screenshot
// folder; returns its path, or "" when it could not be taken.
std::string Screenshot(MyFrame* frame, const std::string& name);

// The text a model shows in a cell, as UTF-8.
std::string CellShown(MyListModel* model, unsigned int row, unsigned int column);

// Reads path into the page with LoadDatasetTables (LoadResultsTables); the
// file must open.
bool LoadDataset(MyFrame* frame, const std::string& path);
bool LoadResults(MyFrame* frame, const std::string& path);

}  // namespace gui_test
