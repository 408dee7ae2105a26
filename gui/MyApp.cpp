#include "gui/MyApp.h"

#include <wx/log.h>

#include "gui/MyFrame.h"
#include "gui/WindowInteraction.h"

bool MyApp::OnInit()
{
    if (!wxApp::OnInit()) return false;
    // Debug records are dropped, as in a release build of the toolkit.
    wxLog::SetLogLevel(wxLOG_Info);
    auto* frame = new MyFrame(nullptr, "Quandrel", 40, 40, 800, 600);
    frame->Show(true);
    return true;
}

bool MyApp::OnExceptionInMainLoop()
{
    if (!HandlingMemoryFailure()) return wxApp::OnExceptionInMainLoop();
    // What the handler saved before is not known here: the box says only
    // that memory ran out.
    if (g_mainFrame)
        g_mainFrame->RecoverFromMemoryFailure("Message", MyFrame::kBothPages, false);
    else
        ShowOutOfMemory("Message", false);
    return true;
}
