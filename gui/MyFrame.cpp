/*
 * Builds the main window: a menu bar, a notebook with a Dataset page and a Results page, and a log
 * pane under the notebook that shows wxLogMessage output. Each page has a status line, two tables
 * and a row of buttons and check boxes. A menu item and the control with the same identifier go to
 * one handler through the event table. The frame is published in g_mainFrame when it is built. The
 * destructor takes down the progress dialog, the log target, the models and then the lines, in
 * that order.
 */
#include "gui/MyFrame.h"

#include <wx/aboutdlg.h>
#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>

#include "gui/Icons.h"
#include "gui/WindowInteraction.h"

// The main window, read by MyApp::OnExceptionInMainLoop. When it is null, that handler shows the
// memory box without reloading any page.
MyFrame* g_mainFrame = nullptr;

namespace {

// Each table's minimum size; PageSizer explains why it stays small.
constexpr int kTableMinWidth = 200;
constexpr int kTableMinHeight = 100;

}  // namespace

// A menu item and the button or check box with its identifier run the same
// handler.
wxBEGIN_EVENT_TABLE(MyFrame, wxFrame)
    EVT_MENU(wxID_EXIT, MyFrame::OnQuit)
    EVT_MENU(wxID_ABOUT, MyFrame::OnAbout)
    EVT_MENU(ID_OPEN_RESULTS, MyFrame::OnResults)
    EVT_MENU(ID_OPEN_DATASET, MyFrame::OnDataset)
    EVT_MENU(ID_GENERATE_INSTANCES, MyFrame::OnGenerateInstances)
    EVT_MENU(ID_GENERATE_SUBSET, MyFrame::OnSubset)
    EVT_MENU(ID_RESET_DATASET, MyFrame::OnResetDataset)
    EVT_MENU(ID_CHECK_SOLUTION, MyFrame::OnCheckSolution)
    EVT_MENU(ID_NEW_RESULTS, MyFrame::OnNewResults)
    EVT_MENU(ID_NEW_DATASET, MyFrame::OnNewDataset)
    EVT_MENU(ID_PSPLIB, MyFrame::OnPsplib)
    EVT_MENU(ID_KORVAX, MyFrame::OnKorvax)
    EVT_MENU(ID_NO_SOLUTIONS, MyFrame::OnNoSolutions)
    EVT_MENU(ID_NOT_SIMPLIFY, MyFrame::OnNotSimplify)
    EVT_BUTTON(ID_OPEN_RESULTS, MyFrame::OnResults)
    EVT_BUTTON(ID_OPEN_DATASET, MyFrame::OnDataset)
    EVT_BUTTON(ID_GENERATE_INSTANCES, MyFrame::OnGenerateInstances)
    EVT_BUTTON(ID_GENERATE_SUBSET, MyFrame::OnSubset)
    EVT_BUTTON(ID_RESET_DATASET, MyFrame::OnResetDataset)
    EVT_BUTTON(ID_CHECK_SOLUTION, MyFrame::OnCheckSolution)
    EVT_BUTTON(ID_NEW_RESULTS, MyFrame::OnNewResults)
    EVT_BUTTON(ID_NEW_DATASET, MyFrame::OnNewDataset)
    EVT_CHECKBOX(ID_PSPLIB, MyFrame::OnPsplib)
    EVT_CHECKBOX(ID_KORVAX, MyFrame::OnKorvax)
    EVT_CHECKBOX(ID_NO_SOLUTIONS, MyFrame::OnNoSolutions)
    EVT_CHECKBOX(ID_NOT_SIMPLIFY, MyFrame::OnNotSimplify)
    EVT_DATAVIEW_ITEM_ACTIVATED(ID_RESULTS_TABLE, MyFrame::OnResultActivated)
wxEND_EVENT_TABLE()

MyFrame::MyFrame(wxFrame* parent, const wxString& title, int x, int y, int w, int h)
    : wxFrame(parent, wxID_ANY, title, wxPoint(x, y), wxSize(w, h), wxDEFAULT_FRAME_STYLE, "frame")
{
    // Set before any control is built; the destructor clears it only while it still points to this
    // frame.
    g_mainFrame = this;
    SetIcons(ApplicationIcons());
    BuildMenus();
    BuildLogPane();

    // The notebook must exist before the pages, because NewPage makes every panel its child.
    notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    wxPanel* datasetPage = BuildDatasetPage();
    wxPanel* resultsPage = BuildResultsPage();
    // AssignImageList gives the list to the notebook. Images 0 and 1, in the order added here,
    // become the page images named in AddPage.
    auto* images = new wxImageList(kPageImageSize, kPageImageSize, true);
    images->Add(IconBitmap("datasetIcon", kPageImageSize));
    images->Add(IconBitmap("resultsIcon", kPageImageSize));
    notebook->AssignImageList(images);
    // The Dataset page is the one selected at start.
    notebook->AddPage(datasetPage, "Dataset", true, 0);
    notebook->AddPage(resultsPage, "Results", false, 1);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Notebook and log share the spare height 3 : 1. For example, 400 spare pixels give 300 to the
    // notebook and 100 to the log, on top of the log's 200-pixel minimum.
    sizer->Add(notebook, 3, wxEXPAND, 0);
    sizer->Add(logControl, 1, wxEXPAND, 0);
    SetSizer(sizer);
}

// The two submenus are kept in members so that handlers can reach their check items; for example,
// OnNotSimplify checks ID_NOT_SIMPLIFY. The menu bar owns the File and About menus.
void MyFrame::BuildMenus()
{
    resultsMenu = new wxMenu;
    resultsMenu->Append(ID_NEW_RESULTS, "&New file...");
    resultsMenu->Append(ID_OPEN_RESULTS, "&Open file...");
    resultsMenu->Append(ID_CHECK_SOLUTION, "&Check solution...");
    resultsMenu->AppendCheckItem(ID_PSPLIB, "&PSPLIB");
    resultsMenu->AppendCheckItem(ID_KORVAX, "&KORVAX");
    resultsMenu->AppendCheckItem(ID_NO_SOLUTIONS, "&no Solutions");

    datasetMenu = new wxMenu;
    datasetMenu->Append(ID_NEW_DATASET, "&New file...");
    datasetMenu->Append(ID_OPEN_DATASET, "&Open file...");
    datasetMenu->Append(ID_GENERATE_INSTANCES, "&Generate Instances...");
    datasetMenu->Append(ID_GENERATE_SUBSET, "Generate &Subset...");
    datasetMenu->Append(ID_RESET_DATASET, "&Reset dataset...");
    // OnNotSimplify keeps this item and the page's check box of the same identifier in step.
    datasetMenu->AppendCheckItem(ID_NOT_SIMPLIFY, "&not Simplify");

    auto* fileMenu = new wxMenu;
    fileMenu->AppendSubMenu(datasetMenu, "&Dataset");
    fileMenu->AppendSubMenu(resultsMenu, "&Results");
    fileMenu->AppendSeparator();
    fileMenu->Append(wxID_EXIT, "E&xit");

    auto* aboutMenu = new wxMenu;
    aboutMenu->Append(wxID_ABOUT, "&About");

    auto* menuBar = new wxMenuBar;
    menuBar->Append(fileMenu, "&File");
    menuBar->Append(aboutMenu, "&About");
    SetMenuBar(menuBar);
}

void MyFrame::BuildLogPane()
{
    logControl = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE, wxDefaultValidator, "text");
    logControl->SetMinSize(wxSize(-1, 200));
    // SetActiveTarget returns the target it replaces. It is kept so that the destructor can put it
    // back and delete the text-control target made here.
    previousLog = wxLog::SetActiveTarget(new wxLogTextCtrl(logControl));
    // The first line in the log, kept in view by the small table minimums.
    wxLogMessage("Open a dataset file to start.");
}

wxPanel* MyFrame::NewPage()
{
    return new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                       "panel");
}

wxButton* MyFrame::NewButton(wxWindow* page, int id, const char* label, const char* icon)
{
    auto* button = new wxButton(page, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                "button");
    // With no size given, IconBitmap returns the 24-pixel button image. A name with no image
    // leaves the button with its label only.
    const wxBitmap bitmap = IconBitmap(icon);
    if (bitmap.IsOk()) button->SetBitmap(bitmap, wxLEFT);
    return button;
}

wxCheckBox* MyFrame::NewCheckBox(wxWindow* page, int id, const char* label)
{
    return new wxCheckBox(page, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
}

// Status text on top, the page's two tables side by side (the second twice
// as wide), the button row below. The tables' minimum size leaves room for
// the log pane in the window's first size: larger minimums would push the
// log, and with it the start-up hint, out of the window.
wxSizer* MyFrame::PageSizer(wxPanel* page, wxStaticText* status, int first, wxSizer* buttons)
{
    auto* tablesRow = new wxBoxSizer(wxHORIZONTAL);
    // k is 0 for the info table and 1 for the second table, so proportions 1 and 2 split spare
    // width 1 : 2; for example, 600 spare pixels give 200 and 400.
    for (int k = 0; k < 2; ++k) {
        tables[first + k]->SetMinSize(wxSize(kTableMinWidth, kTableMinHeight));
        tablesRow->Add(tables[first + k], k + 1, wxEXPAND | wxALL, 5);
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(status, 0, wxEXPAND | wxALL, 5);
    sizer->Add(tablesRow, 1, wxEXPAND | wxALL, 5);
    // The button row keeps its natural height and does not stretch.
    sizer->Add(buttons, 0, 0, 0);
    page->SetSizer(sizer);
    return sizer;
}

wxPanel* MyFrame::BuildDatasetPage()
{
    wxPanel* page = NewPage();
    // PageSizer and ClearPage treat the page's tables as kDatasetInfoTable and the index after it,
    // so the second table must sit at that next index.
    CreateTable(page, kDatasetInfoTable, 0);
    CreateTable(page, kDatasetTable, 0);
    // Kept in a member so that OnNotSimplify can set it when the option is toggled from the menu.
    notSimplifyBox = NewCheckBox(page, ID_NOT_SIMPLIFY, "not Simplify");
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(NewButton(page, ID_NEW_DATASET, "New...", "newDocIcon"), 0, wxALL, 10);
    buttons->Add(NewButton(page, ID_OPEN_DATASET, "Open...", "openDocIcon"), 0, wxALL, 10);
    buttons->Add(NewButton(page, ID_GENERATE_INSTANCES, "Generate...", "generateIcon"), 0, wxALL, 10);
    buttons->Add(NewButton(page, ID_GENERATE_SUBSET, "Subset...", "subsetIcon"), 0, wxALL, 10);
    buttons->Add(NewButton(page, ID_RESET_DATASET, "Reset", "resetIcon"), 0, wxALL, 10);
    buttons->Add(notSimplifyBox, 0, wxALL, 10);
    // Created after the buttons; PageSizer, not the order of creation, puts it at the top.
    datasetStatus = new wxStaticText(page, wxID_ANY, "No dataset file open yet.", wxDefaultPosition,
                                     wxDefaultSize, 0, "staticText");
    PageSizer(page, datasetStatus, kDatasetInfoTable, buttons);
    return page;
}

wxPanel* MyFrame::BuildResultsPage()
{
    wxPanel* page = NewPage();
    CreateTable(page, kResultsInfoTable, 0);
    CreateTable(page, kResultsTable, 0);
    // Kept in members, and they share identifiers with the Results menu's check items, so both run
    // the same handlers.
    psplibBox = NewCheckBox(page, ID_PSPLIB, "PSPLIB");
    korvaxBox = NewCheckBox(page, ID_KORVAX, "KORVAX");
    noSolutionsBox = NewCheckBox(page, ID_NO_SOLUTIONS, "no Solutions");
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(NewButton(page, ID_NEW_RESULTS, "New...", "newDocIcon"), 0, wxALL, 10);
    buttons->Add(NewButton(page, ID_OPEN_RESULTS, "Open...", "openDocIcon"), 0, wxALL, 10);
    buttons->Add(NewButton(page, ID_CHECK_SOLUTION, "Check Solution...", "checkIcon"), 0, wxALL, 10);
    buttons->Add(psplibBox, 0, wxALL, 10);
    buttons->Add(korvaxBox, 0, wxALL, 10);
    buttons->Add(noSolutionsBox, 0, wxALL, 10);
    resultsStatus = new wxStaticText(page, wxID_ANY, "No result file open yet.", wxDefaultPosition,
                                     wxDefaultSize, 0, "staticText");
    PageSizer(page, resultsStatus, kResultsInfoTable, buttons);
    return page;
}

// Quitting also runs under RunCommand. With kNoPage, a failure while closing shows the memory box
// and names no page to reload.
void MyFrame::OnQuit(wxCommandEvent&)
{
    RunCommand("Message", kNoPage, [this] { Close(true); });
}

void MyFrame::OnAbout(wxCommandEvent&)
{
    // Runs under the guard like every other command; it touches neither page.
    RunCommand("Message", kNoPage, [] { ShowAbout(); });
}

void MyFrame::ShowAbout()
{
    wxAboutDialogInfo info;
    info.SetName("Quandrel");
    info.SetDescription(
        "This tool can be used by researchers to upload new datasets and/or new solutions for (existing) "
        "datasets for the RCPSP and MMRCPSP.");
    info.SetVersion("2017");
    info.AddDeveloper("The Quandrel developers");
    info.AddDeveloper("Contributors of benchmark results");
    info.SetWebSite("https://example.org/quandrel");
    info.AddArtist("Icons: page and folder images drawn for this program");
    info.AddArtist("Icons: tool images drawn for this program");
    info.AddArtist("Icons: tab images drawn for this program");
    wxAboutBox(info);
}

// A progress dialog still open goes first (it is the window's child), the
// models are emptied before the cells they point at are freed, and the log
// goes back to its previous target before the log pane goes away.
MyFrame::~MyFrame()
{
    CloseProgress();
    // What comes back is the text-control target from BuildLogPane, deleted here while logControl
    // still exists.
    delete wxLog::SetActiveTarget(previousLog);
    // Only tables that were created are emptied; a null entry is skipped.
    for (int index = 0; index < kTableCount; ++index)
        if (tables[index]) Model(index)->Empty();
    // Released only after every model has been emptied.
    modelRef.reset(nullptr);
    // The lines are freed last, when no model can read a cell of them any more.
    FreeCSVData(datasetLines);
    FreeCSVData(resultsLines);
    // Cleared only while it still points to this frame, so a later main window stays published.
    if (g_mainFrame == this) g_mainFrame = nullptr;
}
