// MyFrame: Corvane's main window. A notebook with a Dataset page and a
// Results page, two tables on each over the window's two CSV line tables,
// buttons and option check boxes below them, and the log pane.
//
// Commands plug in as handlers of this class: a menu item and the button or
// check box of a page share one command identifier, and the event table in
// MyFrame.cpp binds each identifier to its handler. Every handler runs its
// work through RunCommand, whose guard (CommandGuard.cpp) turns memory that
// runs out into a box.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dataset/CSV.h"
#include "gui/MyListModel.h"

// Command identifiers, shared by a menu item and its button or check box.
enum CommandId {
    ID_OPEN_DATASET = 6000,
    ID_OPEN_RESULTS = 6001,
    ID_GENERATE_INSTANCES = 6003,
    ID_GENERATE_SUBSET = 6004,
    ID_RESET_DATASET = 6005,
    ID_PSPLIB = 6006,
    ID_KORVAX = 6007,
    ID_NO_SOLUTIONS = 6008,
    ID_NOT_SIMPLIFY = 6009,
    ID_CHECK_SOLUTION = 6010,
    ID_NEW_DATASET = 6011,
    ID_NEW_RESULTS = 6012,
};

// The tables by index; the window identifier of table i is 51 + i.
enum TableIndex { kDatasetInfoTable = 0, kDatasetTable = 1, kResultsInfoTable = 2, kResultsTable = 3 };
inline constexpr int kTableCount = 4;
enum TableId {
    ID_DATASET_INFO_TABLE = 51,
    ID_DATASET_TABLE = 52,
    ID_RESULTS_INFO_TABLE = 53,
    ID_RESULTS_TABLE = 54,
};

class MyFrame : public wxFrame {
public:
    MyFrame(wxFrame* parent, const wxString& title, int x, int y, int w, int h);
    ~MyFrame() override;

    void OnQuit(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);

    // The Dataset page's commands (DatasetCommands.cpp).
    void OnDataset(wxCommandEvent& event);
    void OnResetDataset(wxCommandEvent& event);
    void OnGenerateInstances(wxCommandEvent& event);
    void OnSubset(wxCommandEvent& event);
    void OnNewDataset(wxCommandEvent& event);
    void OnNotSimplify(wxCommandEvent& event);

    // The Results page's commands and options (ResultsCommands.cpp).
    void OnResults(wxCommandEvent& event);
    void OnCheckSolution(wxCommandEvent& event);
    void OnResultActivated(wxDataViewEvent& event);
    void OnNewResults(wxCommandEvent& event);
    void OnPsplib(wxCommandEvent& event);
    void OnKorvax(wxCommandEvent& event);
    void OnNoSolutions(wxCommandEvent& event);

    // Creates table index (0 to 3) on page with its model and columns.
    void CreateTable(wxWindow* page, int index, long style);

    // Reads an open set file into the dataset lines and fills the Dataset
    // page. The caller opens and closes the file; path names it. A file that
    // is not a text table (a line goes on after a NUL byte or a carriage
    // return) is refused: a box names its line, the page and the lines are
    // emptied, false.
    bool LoadDatasetTables(FILE* file, const std::string& path);
    // Fills both Dataset models from the dataset lines as they are: short rows
    // to table 0, instance rows to table 1, the column row to neither. A
    // column row that does not read ID, Ref1, Ref2, Ref3 is a format error:
    // a box, both models and the lines emptied, false.
    bool FillDatasetModels();

    // The same for a results file and the Results page; the column row must
    // read ID, Type, Value, Time.
    bool LoadResultsTables(FILE* file, const std::string& path);
    bool FillResultsModels();

    // Sets both status texts from the pages' file names.
    void UpdateStatus();

    // Reads the set file at path into new lines. Only when it opens and each
    // of its column rows reads ID, Ref1, Ref2, Ref3 (as when a set file is
    // opened) do they take the place of the dataset lines, shown on the
    // Dataset page under path; otherwise the page and its file name stay as
    // they were, a box says why (the file does not open, is not a text
    // table, or has a wrong column row: the "Dataset file format" box) and
    // the result is false.
    bool ReplaceDataset(const std::string& path);

    // A page has an open file when its first model names one.
    bool HasDatasetFile() const { return Model(kDatasetInfoTable)->fileName.size() > 1; }
    bool HasResultsFile() const { return Model(kResultsInfoTable)->fileName.size() > 1; }
    // True, after the command's "required" message, when no set file is open.
    bool NeedsDataset(const wxString& caption, const wxString& text, const char* icon = nullptr);

    MyListModel* Model(int index) const { return static_cast<MyListModel*>(tables[index]->GetModel()); }

    // The pages a command may change, for RunCommand.
    enum Pages { kNoPage = 0, kDatasetPage = 1, kResultsPage = 2, kBothPages = 3 };
    // Runs body, the work of a command, in the command's scope (CommandScope).
    // Memory that runs out in it (HandlingMemoryFailure) ends the command,
    // never the program and never through the toolkit's event loop:
    // RecoverFromMemoryFailure(caption, pages).
    void RunCommand(const char* caption, int pages, const std::function<void()>& body);
    // What follows memory that ran out in a command that may have changed
    // pages: those pages are emptied and their lines freed (nothing may paint
    // a cell an operation replaced, and the memory goes back), the box says
    // that memory ran out under caption, and that nothing was saved when the
    // command changed no file (ShowOutOfMemory), with the progress dialog
    // closed, and each of those pages shows its file again as it is on disk,
    // an operation having perhaps changed lines it could then not save. A
    // page whose file cannot be read back stays empty, its name cleared,
    // rather than half built. Never throws.
    void RecoverFromMemoryFailure(const char* caption, int pages, bool nothingSaved) noexcept;

    // The window's state; the command handlers of both pages and the tests
    // read it.
    wxStaticText* datasetStatus = nullptr;
    wxStaticText* resultsStatus = nullptr;
    // The set file and the results file the pages show. The window owns
    // every cell; the models only point at them (MyListModel.h).
    CSVTable datasetLines;
    CSVTable resultsLines;
    wxNotebook* notebook = nullptr;
    wxDataViewCtrl* tables[kTableCount] = {};
    wxObjectDataPtr<MyListModel> modelRef;
    wxTextCtrl* logControl = nullptr;
    wxLog* previousLog = nullptr;
    wxMenu* resultsMenu = nullptr;
    wxMenu* datasetMenu = nullptr;
    // The options, off at every start; the menu check items and the check
    // boxes show them.
    bool psplibReport = false;
    bool korvaxReport = false;
    bool noSolutions = false;
    bool notSimplify = false;
    wxCheckBox* psplibBox = nullptr;
    wxCheckBox* korvaxBox = nullptr;
    wxCheckBox* noSolutionsBox = nullptr;
    wxCheckBox* notSimplifyBox = nullptr;

private:
    static void ShowAbout();
    void BuildMenus();
    void BuildLogPane();
    wxPanel* BuildDatasetPage();
    wxPanel* BuildResultsPage();
    wxPanel* NewPage();
    wxSizer* PageSizer(wxPanel* page, wxStaticText* status, int first, wxSizer* buttons);
    wxButton* NewButton(wxWindow* page, int id, const char* label, const char* icon);
    wxCheckBox* NewCheckBox(wxWindow* page, int id, const char* label);
    // Empties both models of a page and frees its lines' cells, in that
    // order: a model must never show a freed cell.
    void EmptyPage(int firstTable, CSVTable& lines);
    // Fills the page of firstTable from lines, whose column row must read
    // ID and the three names; otherwise the format box (caption, text), the
    // page and the lines emptied, false.
    bool FillPage(int firstTable, CSVTable& lines, const char* const (&columns)[3], const char* caption,
                  const char* text);
    // Fits the columns of the page of firstTable to the rows it shows now.
    // A column the user may resize only ever grows to fit what it showed:
    // without this, one long cell of an earlier file would leave its column
    // that wide for every file after it.
    void FitColumns(int firstTable);
    // Appends the captioned columns of table index.
    void AppendColumns(int index);
    // Empties the Dataset models, then releases every cell of the dataset
    // lines.
    void ReleaseDatasetLines();
    // Empties the Dataset page and clears its file name: the page has no
    // open file.
    void CloseDatasetPage();
    // Shows the set file at path as it is on disk (ReplaceDataset), after a
    // command that may have written it. A set that cannot be shown closes
    // the page: its older lines would be written back by the next upload.
    void ShowStoredDataset(const std::string& path);
    // After a command wrote the file at written: a page that shows that very
    // file, under whatever name, shows it again as it now is, or is closed
    // when it cannot.
    void ShowPagesOfWrittenFile(const std::string& written);
    // After an operation on the dataset lines that changed (or not) their
    // cells (ReplacedCells::Changed): the page shows the lines when nothing
    // changed, else the set file at path as stored, since the operation saved
    // what it changed or could not and said so. A set that cannot be shown
    // closes the page, so that changes never saved are never saved later.
    void ShowDatasetAfter(bool changed, const std::string& path);
    // Reads the results file at path into the Results page (LoadResultsTables);
    // a box says so when it does not open.
    bool ReadResultsFile(const std::string& path);
    // EmptyPage that never throws: a model that cannot tell its control is
    // still emptied, and shows nothing (MyListModel reads no row it lacks).
    void ClearPage(int firstTable, CSVTable& lines) noexcept;
    // Shows the page's file again after a memory failure; see
    // RecoverFromMemoryFailure.
    void ReloadDatasetPage() noexcept;
    void ReloadResultsPage() noexcept;
    // The dataset's file name, the only one a command may change.
    std::string& DatasetName() { return Model(kDatasetInfoTable)->fileName; }
    // Sets both report options, their menu items and check boxes.
    void SetReportOptions(bool psplib, bool korvax);
    // Runs the upload (a check when checkId is 1 or more) on the window's
    // lines, then shows the set file as it is on disk and the results lines
    // again, whatever the upload did.
    void UploadOnTables(bool validate, int32_t checkId, bool psplib, bool korvax);

    wxDECLARE_EVENT_TABLE();
};

// The running main window, the parent of the progress and folder dialogs.
extern MyFrame* g_mainFrame;
