// The Results page's commands: open a results file and apply it to the open
// set (the upload on the window's lines), check the solutions of one
// instance, write a results template, and the three upload options.
//
// After an upload or a check the window shows the set file as it is on disk,
// whatever the result: changes the upload made to the window's lines reach
// the page only when the upload saved them. When the set file cannot be read
// back, the Dataset page is emptied and its name cleared, so that changes an
// upload rejected can never be saved by the next one.
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include "dataset/SetFile.h"
#include "dataset/Upload.h"
#include "engine/Host.h"
#include "engine/TextFormat.h"
#include "gui/CommandSupport.h"
#include "gui/DialogSeam.h"
#include "gui/MyFrame.h"
#include "gui/ReplacedCells.h"
#include "gui/Templates.h"
#include "gui/WindowInteraction.h"
#include "gui/WindowText.h"

namespace {

const char* const kCheckCaption = "Command Check Solution";
const char* const kCheckNeedsDataset = "It is required to open a dataset first before check a solution.";

const char* const kNewResultsText =
    "The results file %s is created, you need to open the file with Excel or with a plain text editor, to correct "
    "the data, and then open the results file in Quandrel, to update the dataset. The type of solutions can be "
    "'optimal', 'heuristic' or 'lower bound'. The solution should keep the separator ';', and should have one "
    "starting time for each activity. If multimode instance, the starting times should be preceded by activity "
    "modes of the non-dummy activities.";

// The instance ID entered for a check: a whole number of 1 or more, read as
// Quandrel reads its "checkSolution" ID. Any other text would check nothing,
// or, negative, run a whole upload with the best-known-solutions file where a
// check was asked for.
bool ReadCheckId(const wxString& text, int32_t& id)
{
    int32_t value = 0;
    if (!ParseInteger(std::string(text.utf8_str()), value) || value < 1) return false;
    id = value;
    return true;
}

}  // namespace

void MyFrame::UploadOnTables(bool validate, int32_t checkId, bool psplib, bool korvax)
{
    ForgetSetCaches();
    const std::string setFile = DatasetName();
    const std::string resultsFile = Model(kResultsInfoTable)->fileName;
    ReplacedCells replaced({&datasetLines, &resultsLines});
    UploadResults(setFile.c_str(), resultsFile.c_str(), validate, checkId, psplib, korvax, &datasetLines,
                  &resultsLines);
    replaced.Collect();

    ShowStoredDataset(setFile);
    Model(kResultsInfoTable)->Empty();
    Model(kResultsTable)->Empty();
    FillResultsModels();
    UpdateStatus();
}

void MyFrame::OnResults(wxCommandEvent&)
{
    RunCommand("Message", kBothPages, [this] {
        wxFileDialog dialog(this, "Open results file", wxString(), wxString(), "CSV files (*.csv)|*.csv",
                            wxFD_OPEN, wxDefaultPosition, wxDefaultSize, "filedlg");
        dialog.Centre(wxBOTH);
        dialog.SetDirectory(wxGetHomeDir());
        wxString chosen;
        if (ChoosePath(dialog, chosen) != wxID_OK) return;
        ShowProgress();
        const std::string path = NarrowPath(chosen);
        OpenedFile file = OpenToRead(path);
        if (!file) {
            ShowError("Cannot open %s file.", static_cast<const char*>(chosen.utf8_str()));
            return;
        }
        const bool loaded = LoadResultsTables(file.get(), path);
        file.reset();
        if (!loaded) {
            Model(kResultsInfoTable)->fileName.clear();
            UpdateStatus();
            return;
        }
        Model(kResultsInfoTable)->fileName = path;
        UpdateStatus();
        if (!HasDatasetFile()) {
            wxLogMessage("Results file loaded: %s\nThe results are not applied to a dataset, since none is loaded.",
                         WindowText(path));
            return;
        }
        UploadOnTables(!noSolutions, -1, psplibReport, korvaxReport);
    });
}

void MyFrame::OnCheckSolution(wxCommandEvent&)
{
    RunCommand("Message", kBothPages, [this] {
        if (NeedsDataset(kCheckCaption, kCheckNeedsDataset)) return;
        if (!HasResultsFile()) {
            ShowCommandMessage(this, kCheckCaption,
                               "It is required to open a results file first before check a solution.");
            return;
        }
        wxTextEntryDialog dialog(this, "Specify the instance ID to check solution.", kCheckCaption, "1",
                                 wxOK | wxCANCEL);
        dialog.SetIcon(NamedIcon("checkIcon"));
        if (dialog.ShowModal() != wxID_OK) return;
        int32_t id = 0;
        if (!ReadCheckId(dialog.GetValue(), id)) {
            ShowCommandMessage(this, kCheckCaption, "The instance ID must be a whole number of 1 or more.");
            return;
        }
        // A check always validates and writes no report.
        UploadOnTables(true, id, false, false);
    });
}

void MyFrame::OnResultActivated(wxDataViewEvent& event)
{
    RunCommand("Message", kBothPages, [this, &event] {
        MyListModel* results = Model(kResultsTable);
        if (!event.GetItem().IsOk()) return;
        const unsigned int row = results->GetRow(event.GetItem());
        if (row >= static_cast<unsigned int>(results->RowCount())) return;
        // The instance as the upload finds it: by its ID, or by its file name.
        const int32_t id = ResultInstanceId(datasetLines, CellText(results->Row(static_cast<int32_t>(row)), 0));
        if (id < 1) return;
        if (NeedsDataset(kCheckCaption, kCheckNeedsDataset)) return;
        UploadOnTables(true, id, false, false);
    });
}

// The template is written by the window itself: memory that runs out while
// it is written reaches the command's guard, with nothing written.
void MyFrame::OnNewResults(wxCommandEvent&)
{
    RunCommand("New results file", kBothPages, [this] {
        if (NeedsDataset("New results file",
                         "It is required to open a dataset first before create a new results file."))
            return;
        wxFileDialog dialog(this, "Save results file", wxString(), wxString(),
                            "CSV files (*.csv)|*.csv|Results files (*.csv)|*.csv", wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                            wxDefaultPosition, wxDefaultSize, "filedlg");
        dialog.SetFilterIndex(1);
        wxString chosen;
        if (ChoosePath(dialog, chosen) != wxID_OK) return;
        const std::string path = NarrowPath(chosen);
        const MyListModel& instances = *Model(kDatasetTable);
        if (!path.empty() && HostReplaceFile(path.c_str(), [&instances](FILE* file) {
                return WriteResultsTemplate(file, instances);
            })) {
            ShowBoxWithoutParent("New results file", wxString::Format(kNewResultsText, WindowText(path)));
            // The template is not opened; a page that showed the file it
            // replaced shows it as it is now.
            ShowPagesOfWrittenFile(path);
        } else {
            ShowBoxWithoutParent("New results file",
                                 wxString::Format("The results file %s could not be created.", chosen));
        }
        UpdateStatus();
    });
}

// PSPLIB and KORVAX exclude each other: turning one on turns the other off,
// its controls included.
void MyFrame::OnPsplib(wxCommandEvent&)
{
    RunCommand("Message", kNoPage, [this] { SetReportOptions(!psplibReport, false); });
}

void MyFrame::OnKorvax(wxCommandEvent&)
{
    RunCommand("Message", kNoPage, [this] { SetReportOptions(false, !korvaxReport); });
}

void MyFrame::OnNoSolutions(wxCommandEvent&)
{
    RunCommand("Message", kNoPage, [this] {
        noSolutions = !noSolutions;
        resultsMenu->Check(ID_NO_SOLUTIONS, noSolutions);
        noSolutionsBox->SetValue(noSolutions);
    });
}

void MyFrame::SetReportOptions(bool psplib, bool korvax)
{
    psplibReport = psplib;
    korvaxReport = korvax;
    resultsMenu->Check(ID_PSPLIB, psplib);
    psplibBox->SetValue(psplib);
    resultsMenu->Check(ID_KORVAX, korvax);
    korvaxBox->SetValue(korvax);
}
