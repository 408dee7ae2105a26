// Opens a file with the Dataset page's Open command in Corvane's real main
// window, as a user would (the file dialog answered with the file, every box
// with OK), and prints the seconds from the command until the window is at
// rest: the file read and initiated, the tables filled, their columns
// measured and the page painted.
// Usage: window_load_bench FILE   (under a display, e.g. xvfb-run)
#include <chrono>
#include <cstdio>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/modalhook.h>

#include "gui/DialogSeam.h"
#include "gui/MyApp.h"
#include "gui/MyFrame.h"
#include "gui/WindowInteraction.h"

wxIMPLEMENT_APP_NO_MAIN(MyApp);

namespace {

// Every message box is answered OK without being shown, as the window tests
// answer them: a box would wait for a person.
class AnswerOk : public wxModalDialogHook {
public:
    int Enter(wxDialog*) override { return wxID_OK; }
    void Exit(wxDialog*) override {}
};

// Lets the toolkit do what is pending: sizing, measuring the columns,
// painting.
void Rest(MyFrame* frame)
{
    for (int k = 0; k < 3; ++k) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
        frame->Update();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    const wxString path = wxString::FromUTF8(argv[1]);
    int toolkitArgc = 1;
    if (!wxEntryStart(toolkitArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "the window does not start (no display?)\n");
        return 1;
    }
    MyFrame* frame = g_mainFrame;
    Rest(frame);

    AnswerOk boxes;
    boxes.Register();
    // The file dialog gets the file; a folder question is given up.
    bool asked = false;
    SetPathAnswerer([&](wxDialog&, wxString& chosen) {
        if (asked) return int{wxID_CANCEL};
        asked = true;
        chosen = path;
        return int{wxID_OK};
    });

    const auto start = std::chrono::steady_clock::now();
    wxCommandEvent open(wxEVT_MENU, ID_OPEN_DATASET);
    open.SetEventObject(frame);
    frame->ProcessWindowEvent(open);
    Rest(frame);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const bool loaded = frame->HasDatasetFile();
    SetPathAnswerer(nullptr);
    boxes.Unregister();
    frame->Destroy();
    wxTheApp->OnExit();
    wxEntryCleanup();
    if (!loaded) {
        std::fprintf(stderr, "the window did not open %s\n", argv[1]);
        return 1;
    }
    std::printf("%.3f\n", seconds);
    return 0;
}
