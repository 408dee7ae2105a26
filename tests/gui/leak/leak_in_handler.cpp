// The sanitizer build's check of the window tests' leak suppressions
// (gui/lsan.supp): a command handler of the main window that leaks, run from
// the toolkit's event loop as a click runs it. The check passes only when
// LeakSanitizer reports this leak (tests/CMakeLists.txt looks for its size).
// A suppression that matched the event loop's own frames (GLib's dispatch,
// GTK's main loop) or a whole toolkit library would hide it, and with it
// every leak of a command handler.
#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/timer.h>

#include "../GuiTestSupport.h"

namespace {

using gui_test::FrameTest;

// An odd size, by which the report is told from any other.
constexpr size_t kLeakSize = 4099;

char* volatile g_leaked = nullptr;
bool g_handled = false;

__attribute__((noinline)) void LeakingCommand(wxCommandEvent&)
{
    g_leaked = new char[kLeakSize];
    // The only pointer to the block is dropped: a leak.
    g_leaked = nullptr;
    g_handled = true;
}

TEST_F(FrameTest, ALeakInACommandHandlerIsReported)
{
    const int id = wxWindow::NewControlId();
    frame->Bind(wxEVT_MENU, &LeakingCommand, id);
    frame->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, id));
    // The queued command runs inside the toolkit's loop, from its idle
    // dispatch, as a menu command would.
    wxGUIEventLoop loop;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
    timer.StartOnce(300);
    loop.Run();
    EXPECT_TRUE(g_handled);
}

}  // namespace
