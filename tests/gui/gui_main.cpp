// The entry of the window tests: the real application object starts as the
// program starts it (its main window included), then the tests run inside it.
// A toolkit assertion fails the running test instead of opening a dialog.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include "gui/MyApp.h"
#include "gui/MyFrame.h"

wxIMPLEMENT_APP_NO_MAIN(MyApp);

namespace gui_test {
// The window MyApp::OnInit opened.
MyFrame* g_startFrame = nullptr;
}  // namespace gui_test

namespace {

void FailOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << "toolkit assertion in " << function.utf8_str() << ": "
                                          << condition.utf8_str() << " " << message.utf8_str();
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    wxSetAssertHandler(FailOnAssert);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "The toolkit does not start (no display?)\n");
        return 1;
    }
    if (!wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "The application does not start\n");
        wxEntryCleanup();
        return 1;
    }
    gui_test::g_startFrame = g_mainFrame;
    const int result = RUN_ALL_TESTS();
    if (gui_test::g_startFrame) gui_test::g_startFrame->Destroy();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
