// The main window as the program opens it: title, place, menus, pages,
// tables, buttons, options and the first log record; Exit and the window's
// destructor.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include <wx/log.h>
#include <wx/menu.h>

#include "GuiTestSupport.h"
#include "gui/Icons.h"
#include "gui/WindowInteraction.h"

namespace gui_test {
// The window that the application's own start opened. The test entry sets it from g_mainFrame
// after CallOnInit and before any test runs, then destroys it after all tests finish.
extern MyFrame* g_startFrame;
}  // namespace gui_test

namespace {

using gui_test::FrameTest;
using gui_test::LogText;
using gui_test::PressButton;
using gui_test::RunMenu;

// A plain TEST, not the fixture, so it checks the window exactly as program start left it rather
// than the fixture's frame.
TEST(Start, TheApplicationOpensTheMainWindow)
{
    MyFrame* frame = gui_test::g_startFrame;
    // A fatal assert, because a start that set no main window leaves this null and every later
    // line would dereference it.
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), "Quandrel");
    EXPECT_EQ(frame->GetSize(), wxSize(800, 600));
    // The whole log is streamed on failure, so a missing greeting shows what was written instead.
    EXPECT_NE(LogText(frame).find("Open a dataset file to start."), std::string::npos) << LogText(frame);
}

// Menu item labels of a menu, in order, separators as "-".
std::vector<std::string> Labels(wxMenu* menu)
{
    std::vector<std::string> labels;
    for (wxMenuItem* item : menu->GetMenuItems())
        labels.push_back(item->IsSeparator() ? std::string("-") : std::string(item->GetItemLabel().utf8_str()));
    return labels;
}

TEST_F(FrameTest, MenusHoldEveryCommandInOrder)
{
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 2u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&About");
    // The File menu holds only the two submenus and Exit; the submenus' own items are read through
    // the frame's datasetMenu and resultsMenu pointers.
    EXPECT_EQ(Labels(bar->GetMenu(0)), (std::vector<std::string>{"&Dataset", "&Results", "-", "E&xit"}));
    EXPECT_EQ(Labels(frame->datasetMenu),
              (std::vector<std::string>{"&New file...", "&Open file...", "&Generate Instances...",
                                        "Generate &Subset...", "&Reset dataset...", "&not Simplify"}));
    EXPECT_EQ(Labels(frame->resultsMenu),
              (std::vector<std::string>{"&New file...", "&Open file...", "&Check solution...", "&PSPLIB",
                                        "&KORVAX", "&no Solutions"}));
    EXPECT_EQ(Labels(bar->GetMenu(1)), (std::vector<std::string>{"&About"}));
    // FindItem on the bar also searches submenus, so these four toggles are found wherever they
    // sit. Each must be checkable and start unchecked, matching the false option flags checked on
    // the Dataset page test.
    for (int id : {ID_PSPLIB, ID_KORVAX, ID_NO_SOLUTIONS, ID_NOT_SIMPLIFY}) {
        wxMenuItem* item = bar->FindItem(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_TRUE(item->IsCheckable()) << id;
        EXPECT_FALSE(item->IsChecked()) << id;
    }
}

TEST_F(FrameTest, StartsOnTheDatasetPageWithNoFileOpen)
{
    ASSERT_EQ(frame->notebook->GetPageCount(), 2u);
    EXPECT_EQ(frame->notebook->GetSelection(), 0);
    EXPECT_EQ(frame->notebook->GetPageText(0), "Dataset");
    EXPECT_EQ(frame->notebook->GetPageText(1), "Results");
    // The page images are indices into the notebook's image list: 0 for the Dataset page, 1 for
    // the Results page.
    EXPECT_EQ(frame->notebook->GetPageImage(0), 0);
    EXPECT_EQ(frame->notebook->GetPageImage(1), 1);
    EXPECT_EQ(frame->datasetStatus->GetLabel(), "No dataset file open yet.");
    EXPECT_EQ(frame->resultsStatus->GetLabel(), "No result file open yet.");
    EXPECT_FALSE(frame->HasDatasetFile());
    EXPECT_FALSE(frame->HasResultsFile());
    // The frame's four option flags and the four matching check boxes must both start false, so a
    // box and its flag agree before any toggle.
    EXPECT_FALSE(frame->psplibReport || frame->korvaxReport || frame->noSolutions || frame->notSimplify);
    for (wxCheckBox* box : {frame->psplibBox, frame->korvaxBox, frame->noSolutionsBox, frame->notSimplifyBox})
        EXPECT_FALSE(box->GetValue());
    // The fixture's frame writes the same first log record as the start window.
    EXPECT_NE(LogText(frame).find("Open a dataset file to start."), std::string::npos);
}

// The captions of a table, in column order.
std::vector<std::string> Captions(wxDataViewCtrl* table)
{
    std::vector<std::string> captions;
    // Walks columns by position, so the captions come out in display order.
    for (unsigned int c = 0; c < table->GetColumnCount(); ++c)
        captions.push_back(std::string(table->GetColumn(c)->GetTitle().utf8_str()));
    return captions;
}

TEST_F(FrameTest, FourTablesWithTheirCaptions)
{
    const std::vector<std::string> info = {"Field", "Value"};
    const std::vector<std::string> set = {
        "ID",      "Ref1",    "Ref2",    "Ref3",    "LB value", "LB ref",  "LB time", "UB value", "UB ref",
        "UB time", "OPT value", "OPT ref", "OPT time", "CPM",   "Sum PT",  "# Act",   "CNC",      "OS",
        "SP / I2", "AD / I3", "LA / I4", "I5",      "TF / I6", "# RR",    "RF / RR", "RU / RR",  "RS / RR",
        "RC / RR", "# NR",    "RF / NR", "RU / NR", "RS / NR", "RC / NR", "# Modes"};
    const std::vector<std::string> results = {"ID", "Type", "Value", "Time", "Solution"};
    EXPECT_EQ(Captions(frame->tables[kDatasetInfoTable]), info);
    EXPECT_EQ(Captions(frame->tables[kDatasetTable]), set);
    // Pins the expected list at 34 captions, so an entry dropped from both the list and the table
    // is still caught.
    EXPECT_EQ(set.size(), 34u);
    EXPECT_EQ(Captions(frame->tables[kResultsInfoTable]), info);
    EXPECT_EQ(Captions(frame->tables[kResultsTable]), results);
    for (int index = 0; index < kTableCount; ++index) {
        // Table ids are consecutive in index order: table k has ID_DATASET_INFO_TABLE + k.
        EXPECT_EQ(frame->tables[index]->GetId(), ID_DATASET_INFO_TABLE + index);
        EXPECT_EQ(frame->Model(index)->RowCount(), 0);
        // RowCount and GetCount are two views of a model's size; both must be 0 before any file is
        // loaded.
        EXPECT_EQ(frame->Model(index)->GetCount(), 0u);
    }
    // Names left, bounds and indicators right; the result type centred.
    EXPECT_EQ(frame->tables[kDatasetTable]->GetColumn(3)->GetAlignment(), wxALIGN_LEFT);
    EXPECT_EQ(frame->tables[kDatasetTable]->GetColumn(4)->GetAlignment(), wxALIGN_RIGHT);
    // Tested by bit, since the column's alignment may carry vertical flags beside the horizontal
    // centre; column 1 is "Type".
    EXPECT_TRUE(frame->tables[kResultsTable]->GetColumn(1)->GetAlignment() & wxALIGN_CENTER_HORIZONTAL);
}

TEST_F(FrameTest, ButtonsAndCheckBoxesOnTheirPages)
{
    struct Control {
        int id;
        const char* label;
        int page;
        const char* icon;    // null for a check box
    };
    const Control controls[] = {
        {ID_NEW_DATASET, "New...", 0, "newDocIcon"},
        {ID_OPEN_DATASET, "Open...", 0, "openDocIcon"},
        {ID_GENERATE_INSTANCES, "Generate...", 0, "generateIcon"},
        {ID_GENERATE_SUBSET, "Subset...", 0, "subsetIcon"},
        {ID_RESET_DATASET, "Reset", 0, "resetIcon"},
        {ID_NOT_SIMPLIFY, "not Simplify", 0, nullptr},
        {ID_NEW_RESULTS, "New...", 1, "newDocIcon"},
        {ID_OPEN_RESULTS, "Open...", 1, "openDocIcon"},
        {ID_CHECK_SOLUTION, "Check Solution...", 1, "checkIcon"},
        {ID_PSPLIB, "PSPLIB", 1, nullptr},
        {ID_KORVAX, "KORVAX", 1, nullptr},
        {ID_NO_SOLUTIONS, "no Solutions", 1, nullptr},
    };
    for (const Control& control : controls) {
        // The search is limited to the control's page, so a control placed on the other page
        // fails. Ids shared with menu items do not clash because menu items are not windows.
        wxWindow* window = wxWindow::FindWindowById(control.id, frame->notebook->GetPage(control.page));
        ASSERT_NE(window, nullptr) << control.label;
        EXPECT_EQ(window->GetLabel(), control.label);
        if (control.icon) {
            auto* button = dynamic_cast<wxButton*>(window);
            ASSERT_NE(button, nullptr) << control.label;
            EXPECT_TRUE(button->GetBitmap().IsOk()) << control.label;
            // Besides the button having a bitmap, the icon name in the table must itself resolve,
            // so a renamed image is caught here too.
            EXPECT_TRUE(IconBitmap(control.icon).IsOk()) << control.icon;
        } else {
            EXPECT_NE(dynamic_cast<wxCheckBox*>(window), nullptr) << control.label;
        }
    }
}

TEST(Icons, EveryNamedImageIsCompiledIn)
{
    for (const char* name : {"aaaaaaaa", "newDocIcon", "openDocIcon", "generateIcon", "subsetIcon", "resetIcon",
                             "checkIcon", "datasetIcon", "resultsIcon"}) {
        // Each name is asked for at 100 pixels and must come back valid and exactly 100 by 100.
        const wxBitmap bitmap = IconBitmap(name, 100);
        ASSERT_TRUE(bitmap.IsOk()) << name;
        EXPECT_EQ(bitmap.GetWidth(), 100) << name;
        EXPECT_EQ(bitmap.GetHeight(), 100) << name;
    }
    // An unknown name yields an invalid bitmap rather than a crash or an assertion.
    EXPECT_FALSE(IconBitmap("noSuchIcon").IsOk());
    const wxIconBundle icons = ApplicationIcons();
    // The application icon bundle holds five sizes, and the 16-pixel one must be present.
    EXPECT_EQ(icons.GetIconCount(), 5u);
    EXPECT_TRUE(icons.GetIcon(16).IsOk());
}

// Every command, from its menu item and from its button or check box, ends
// with the main window enabled and no progress dialog open. Dialogs are
// answered: boxes and entries with OK, file and folder choices with Cancel.
TEST_F(FrameTest, EveryCommandLeavesTheWindowUsable)
{
    const int commands[] = {ID_NEW_DATASET, ID_OPEN_DATASET, ID_GENERATE_INSTANCES, ID_GENERATE_SUBSET,
                            ID_RESET_DATASET, ID_NOT_SIMPLIFY, ID_NEW_RESULTS, ID_OPEN_RESULTS,
                            ID_CHECK_SOLUTION, ID_PSPLIB, ID_KORVAX, ID_NO_SOLUTIONS};
    // Each id goes through its menu item and then its button, so the button run starts from
    // whatever state the menu run left.
    for (int id : commands) {
        RunMenu(frame, id);
        PressButton(frame, id);
    }
}

TEST_F(FrameTest, AboutLeavesTheWindowUsable)
{
    RunMenu(frame, wxID_ABOUT);
    // Only checks that the window is still shown after the About box is answered.
    EXPECT_TRUE(frame->IsShown());
}

// The harness turns a toolkit assertion into a test failure, so that a
// model answer the control rejects cannot pass unseen.
TEST(Harness, AToolkitAssertionFailsTheTest)
{
    // gtest-spi's EXPECT_NONFATAL_FAILURE passes only if the statement adds a failure containing
    // this text, which FailOnAssert in the test entry does through ADD_FAILURE_AT.
    EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("deliberate assertion"), "deliberate assertion");
}

// A log target of the test's own, to see which one is active.
class CountingLog : public wxLog {};

TEST(Exit, ClosingTheWindowRestoresThePreviousLogTarget)
{
    // The test owns this target; it is handed back and deleted when the previous target is
    // restored at the end.
    CountingLog* mine = new CountingLog;
    wxLog* before = wxLog::SetActiveTarget(mine);
    // A second frame with the start window's title and size, so closing it leaves the start window
    // in place.
    auto* frame = new MyFrame(nullptr, "Quandrel", 40, 40, 800, 600);
    frame->Show(true);
    EXPECT_NE(wxLog::GetActiveTarget(), mine);
    // The frame remembers the target that was active when it was built and installs another one of
    // its own.
    EXPECT_EQ(frame->previousLog, mine);
    RunMenu(frame, wxID_EXIT);
    // The checks run only after Settle, so the work Exit set going has finished first.
    gui_test::Settle();
    EXPECT_EQ(wxLog::GetActiveTarget(), mine);
    EXPECT_EQ(g_mainFrame, nullptr);
    // SetActiveTarget returns the target it replaces, here mine, so the test's own log is freed
    // and the original one is active again.
    delete wxLog::SetActiveTarget(before);
}

}  // namespace
