// MyApp: Corvane's application object. Its start creates the main window.
#pragma once

#include <wx/app.h>

class MyApp : public wxApp {
public:
    bool OnInit() override;
    // The last net under the commands' own guard (MyFrame::RunCommand): an
    // allocation that fails in a handler without one (HandlingMemoryFailure),
    // and reaches the event loop, ends that handler as a command's would,
    // with the memory box and both pages shown as stored, and the loop goes
    // on. Any other exception is left to the toolkit.
    bool OnExceptionInMainLoop() override;
};
