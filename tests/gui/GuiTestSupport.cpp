/*
 * Test support for the main window: it records and answers modal dialogs, answers file and folder
 * dialogs, makes and closes the frame for each test, and sends menu and control events to it
 * directly. DialogRecorder::Enter and the PathAnswers answerer each take their answers from the
 * front of a queue. When a queue is empty, a dialog gets OK and a path dialog gets Cancel. Settle
 * and SettleUntil pump the event loop so that posted work runs. RunMenu and PressButton check
 * afterwards that the frame is enabled again and that g_progressDialog is null.
 */
#include "GuiTestSupport.h"

#include <cstdio>
#include <filesystem>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include "engine/Host.h"
#include "gui/WindowInteraction.h"

namespace gui_test {

int DialogRecorder::Enter(wxDialog* dialog)
{
    // The last field records whether a progress dialog was open when this dialog appeared, which
    // ExpectNoBoxOverProgress checks.
    ShownDialog record{std::string(dialog->GetTitle().utf8_str()), "", g_progressDialog != nullptr};
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) record.message = box->GetMessage().utf8_str();
    if (auto* entry = dynamic_cast<wxTextEntryDialog*>(dialog)) {
        // The entry's message is the text of its static labels.
        for (wxWindow* child : entry->GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child)) record.message += label->GetLabel().utf8_str();
        // Queued texts go into entry dialogs in order; with none queued the entry keeps its own
        // value.
        if (!texts.empty()) {
            entry->SetValue(texts.front());
            texts.pop_front();
        }
    }
    shown.push_back(record);
    // With no answer queued every dialog closes with OK, so a test queues answers only for the
    // dialogs it wants answered differently.
    if (answers.empty()) return wxID_OK;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

PathAnswers::PathAnswers()
{
    SetPathAnswerer([this](wxDialog& dialog, wxString& path) {
        if (auto* folder = dynamic_cast<wxDirDialog*>(&dialog))
            messages.push_back(std::string(folder->GetMessage().utf8_str()));
        else if (auto* file = dynamic_cast<wxFileDialog*>(&dialog))
            messages.push_back(std::string(file->GetMessage().utf8_str()));
        // A path dialog that nobody queued an answer for is cancelled and its path is left unset.
        if (queue.empty()) return int{wxID_CANCEL};
        const Answer answer = queue.front();
        queue.pop_front();
        // Only an OK answer writes the path; any other button leaves the caller's path as it was.
        if (answer.button == wxID_OK) path = answer.path;
        return answer.button;
    });
}

// The answerer captures this, so it must be unhooked here or a later dialog would call into a
// destroyed object.
PathAnswers::~PathAnswers() { SetPathAnswerer(nullptr); }

void FrameTest::SetUp()
{
    frame = new MyFrame(nullptr, "Quandrel", 40, 40, 800, 600);
    frame->Show(true);
    Settle();
}

void FrameTest::TearDown()
{
    // A test skipped before its window was made (no shared benchmark data)
    // has none to close.
    if (!frame) return;
    CloseProgress();
    frame->Destroy();
    Settle();
}

void Settle()
{
    // Each round handles pending events, yields and runs idle handlers, so events posted by one
    // round's handlers can run in the next.
    for (int k = 0; k < 3; ++k) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
    }
}

namespace {

// Runs an event loop, which turns GTK's frame clock, until done() holds
// (asked every few milliseconds) or limit milliseconds have passed; returns
// done().
bool RunEventLoop(const std::function<bool()>& done, long limit)
{
    if (done()) return true;
    wxGUIEventLoop loop;
    const wxStopWatch clock;
    bool held = false;
    wxTimer timer;
    // The timer polls done every 5 ms and ends the loop once it holds or the limit passes, so a
    // timeout returns false.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        held = done();
        if (held || clock.Time() >= limit) loop.Exit();
    });
    timer.Start(5);
    loop.Run();
    return held;
}

// GTK paints from its frame clock, which only a running event loop turns:
// run one for a moment so that a changed page reaches the screen.
void LetItPaint()
{
    // The condition never holds, so the loop always runs the full 300 ms.
    RunEventLoop([] { return false; }, 300);
}

}  // namespace

bool SettleUntil(const std::function<bool()>& done) { return RunEventLoop(done, 10000); }

void RunMenu(MyFrame* frame, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    frame->ProcessWindowEvent(event);
    EXPECT_TRUE(frame->IsEnabled()) << "the main window is disabled after command " << id;
    EXPECT_EQ(g_progressDialog, nullptr) << "a progress dialog is left open by command " << id;
}

void PressButton(MyFrame* frame, int id)
{
    wxWindow* control = wxWindow::FindWindowById(id, frame);
    ASSERT_NE(control, nullptr) << "no control " << id;
    const bool checkBox = dynamic_cast<wxCheckBox*>(control) != nullptr;
    wxCommandEvent event(checkBox ? wxEVT_CHECKBOX : wxEVT_BUTTON, id);
    event.SetEventObject(control);
    // The event carries the opposite of the box's current value, which is what a click would give;
    // the check box itself keeps its old value.
    if (checkBox) event.SetInt(!static_cast<wxCheckBox*>(control)->GetValue());
    control->ProcessWindowEvent(event);
    EXPECT_TRUE(frame->IsEnabled()) << "the main window is disabled after control " << id;
    EXPECT_EQ(g_progressDialog, nullptr) << "a progress dialog is left open by control " << id;
}

std::string LogText(MyFrame* frame) { return std::string(frame->logControl->GetValue().utf8_str()); }

std::string Screenshot(MyFrame* frame, const std::string& name)
{
    frame->Raise();
    frame->Refresh();
    frame->Update();
    LetItPaint();
    const std::filesystem::path folder = QUANDREL_SCREENSHOTS;
    std::filesystem::create_directories(folder);
    // The menu bar is a window of its own above the client area.
    wxMenuBar* menus = frame->GetMenuBar();
    const wxSize top = menus ? menus->GetSize() : wxSize(0, 0);
    const wxSize area = frame->GetClientSize();
    // The shot stacks the menu bar over the client area: a 30-pixel bar over a 570-pixel client
    // area makes a bitmap 600 pixels high.
    wxBitmap shot(area.x, top.y + area.y);
    {
        wxMemoryDC memory(shot);
        if (menus) {
            wxWindowDC bar(menus);
            memory.Blit(0, 0, top.x, top.y, &bar, 0, 0);
        }
        wxClientDC client(frame);
        memory.Blit(0, top.y, area.x, area.y, &client, 0, 0);
    }
    const std::string path = (folder / (name + ".png")).string();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    // A failed save returns an empty path.
    if (!shot.ConvertToImage().SaveFile(path, wxBITMAP_TYPE_PNG)) return "";
    return path;
}

std::string CellShown(MyListModel* model, unsigned int row, unsigned int column)
{
    wxVariant value;
    model->GetValueByRow(value, row, column);
    EXPECT_EQ(value.GetType(), "string");
    return std::string(value.GetString().utf8_str());
}

namespace {

template <class Load>
bool LoadFile(const std::string& path, Load load)
{
    FILE* file = HostOpen(path.c_str(), "rt");
    // A file that cannot be opened fails the test and returns false, so load is never called with
    // a null file.
    EXPECT_NE(file, nullptr) << path;
    if (!file) return false;
    const bool loaded = load(file);
    std::fclose(file);
    return loaded;
}

}  // namespace

bool LoadDataset(MyFrame* frame, const std::string& path)
{
    return LoadFile(path, [frame, &path](FILE* file) { return frame->LoadDatasetTables(file, path); });
}

bool LoadResults(MyFrame* frame, const std::string& path)
{
    return LoadFile(path, [frame, &path](FILE* file) { return frame->LoadResultsTables(file, path); });
}

}  // namespace gui_test
