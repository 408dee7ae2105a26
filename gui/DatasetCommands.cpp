// The Dataset page's commands: open a set file (which also initiates it),
// reset it, generate its instance files, cut a subset, write a new set file,
// and the not Simplify option.
//
// Every command hands the operations a copy of the window's file name, and
// the window's file name changes only once a new file was written and read:
// a new file that could not be written or read leaves the page showing the
// set it had under that set's own name, so that a later upload never saves
// one set's lines under another's name, and a box names the file and says
// what went wrong, so that the user knows nothing changed. The page shows
// its own file's lines or nothing: when a command may have written that
// file (a reset, a new file or a subset written over it) and it cannot be
// read back, the page is closed, since the next upload would write its
// older lines back. Each command starts by forgetting what
// the set-file loader kept from the command before (the Format row, the
// resource-set file, a folder question given up on): the user may have
// edited those files in between.
#include <strings.h>

#include <utility>

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include "dataset/Generation.h"
#include "dataset/Initiation.h"
#include "dataset/SetFile.h"
#include "dataset/Subset.h"
#include "engine/Host.h"
#include "gui/CommandSupport.h"
#include "gui/DialogSeam.h"
#include "gui/MyFrame.h"
#include "gui/ReplacedCells.h"
#include "gui/Templates.h"
#include "gui/WindowInteraction.h"
#include "gui/WindowText.h"

namespace {

const char* const kSetWildcard = "CSV files (*.csv)|*.csv|Dataset files (*.csv)|*.csv";

const char* const kSubsetHelp =
    "Specify instances to belong to the subset:\n- 1;2;3;4 - specify instances 1 to 4\n- 1-4;10-20 - specify "
    "instances 1 to 4 and 10 to 20\n- 1-1000:10;3;4 - specify instances from 1 to 1000 in steps of 10, and "
    "instances 3 and 4\n- open - special keyword to specify all instances that are open(LB<UB)\n- closed - special "
    "keyword to specify all instances that are closed(LB = UB).";

const char* const kNewDatasetText =
    "The dataset file %s is created, you need to open the file with Excel or with a plain text editor, to correct "
    "the data, and then open and reset the dataset in Quandrel, to calculate the rest of the columns.";

bool SameText(const CSVRow& row, int32_t column, const char* text)
{
    return strcasecmp(CellText(row, column), text) == 0;
}

// Every row of a set file that starts like a column row ("ID" and at least
// four cells) reads ID, Ref1, Ref2, Ref3: the rule a set file is opened by,
// so a set read back after a command is taken as it was opened.
bool ColumnRowsRead(const CSVTable& lines)
{
    for (int32_t r = 0; r < lines.count; ++r) {
        const CSVRow& row = lines.items[r];
        if (row.count < 4 || !SameText(row, 0, "ID")) continue;
        if (!SameText(row, 1, "Ref1") || !SameText(row, 2, "Ref2") || !SameText(row, 3, "Ref3")) return false;
    }
    return true;
}

// Whether the set file at path opens and reads as a text table; a box says
// why not.
bool ReadsAsTextTable(const std::string& path)
{
    CSVTable lines;
    const bool read = LoadSetTable(lines, path.c_str());
    FreeCSVData(lines);
    return read;
}

// Hands every row of from, cells and all, to the empty table to, and to's
// storage to from. Nothing is allocated: a table that memory cannot copy
// never ends up half in one table and half in the other, with cells that
// both would free.
void TakeRows(CSVTable& to, CSVTable& from)
{
    std::swap(to.items, from.items);
    std::swap(to.allocated, from.allocated);
    std::swap(to.count, from.count);
}

// The file a generated instance name starts with: the chosen folder, one
// separator, the prefix.
std::string BasePath(const std::string& folder, const std::string& prefix)
{
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + prefix;
    return folder + "/" + prefix;
}


}  // namespace

bool MyFrame::NeedsDataset(const wxString& caption, const wxString& text, const char* icon)
{
    if (HasDatasetFile()) return false;
    ShowCommandMessage(this, caption, text, icon);
    return true;
}

void MyFrame::ReleaseDatasetLines()
{
    Model(kDatasetInfoTable)->Empty();
    Model(kDatasetTable)->Empty();
    FreeCSVData(datasetLines);
}

bool MyFrame::ReplaceDataset(const std::string& path)
{
    OwnedCSVTable fresh;
    if (!LoadSetTable(fresh, path.c_str())) return false;
    if (!ColumnRowsRead(fresh)) {
        FreeCSVData(fresh);
        ShowBoxWithoutParent("Dataset file format",
                             "Dataset file is not in the correct format. \nYou can initiate a new dataset file with "
                             "the New command.");
        return false;
    }
    ReleaseDatasetLines();
    // The rows move over with their cells; fresh then holds the old, empty
    // rows.
    TakeRows(datasetLines, fresh);
    FillDatasetModels();
    DatasetName() = path;
    return true;
}

void MyFrame::CloseDatasetPage()
{
    ReleaseDatasetLines();
    DatasetName().clear();
}

void MyFrame::ShowStoredDataset(const std::string& path)
{
    if (!ReplaceDataset(path)) CloseDatasetPage();
}

void MyFrame::ShowPagesOfWrittenFile(const std::string& written)
{
    if (HasDatasetFile() && HostSameFile(written.c_str(), DatasetName().c_str())) {
        const std::string name = DatasetName();
        ShowStoredDataset(name);
    }
    std::string& results = Model(kResultsInfoTable)->fileName;
    if (HasResultsFile() && HostSameFile(written.c_str(), results.c_str())) {
        const std::string name = results;
        if (!ReadResultsFile(name)) {
            EmptyPage(kResultsInfoTable, resultsLines);
            results.clear();
        }
    }
}

void MyFrame::ShowDatasetAfter(bool changed, const std::string& path)
{
    if (changed)
        ShowStoredDataset(path);
    else if (!FillDatasetModels())
        CloseDatasetPage();
}

void MyFrame::OnDataset(wxCommandEvent&)
{
    RunCommand("Message", kDatasetPage, [this] {
        wxFileDialog dialog(this, "Open dataset file", wxString(), wxString(), "CSV files (*.csv)|*.csv", wxFD_OPEN,
                            wxDefaultPosition, wxDefaultSize, "filedlg");
        dialog.Centre(wxBOTH);
        dialog.SetDirectory(wxGetHomeDir());
        wxString chosen;
        if (ChoosePath(dialog, chosen) != wxID_OK) return;
        const std::string path = NarrowPath(chosen);
        OpenedFile file = OpenToRead(path);
        if (!file) {
            ShowError("Cannot open %s file.", static_cast<const char*>(chosen.utf8_str()));
            return;
        }

        ForgetSetCaches();
        ShowProgress();
        const bool loaded = LoadDatasetTables(file.get(), path);
        file.reset();
        if (!loaded) {
            DatasetName().clear();
            UpdateStatus();
            wxLogMessage("Dataset file NOT loaded: %s", WindowText(path));
            return;
        }
        DatasetName() = path;
        UpdateStatus();
        wxLogMessage("Dataset file loaded: %s", WindowText(path));

        // The initiation completes the window's own lines and saves them.
        ReplacedCells replaced(datasetLines);
        InitiateLBUB(path.c_str(), false, &datasetLines);
        replaced.Collect();
        ShowDatasetAfter(replaced.Changed(), path);
        UpdateStatus();
    });
}

void MyFrame::OnResetDataset(wxCommandEvent&)
{
    RunCommand("Message", kDatasetPage, [this] {
        if (NeedsDataset("Command Reset Dataset.", "It is required to open a dataset first before reset it.")) return;
        ForgetSetCaches();
        const std::string setFile = DatasetName();
        // A set file that no longer opens, or is no longer a text table, is
        // said once, here; the reset would refuse it too.
        if (!ReadsAsTextTable(setFile)) return;
        ShowProgress();
        InitiateLBUB(setFile.c_str(), true);
        // The reset worked on a table of its own and saved it: the page
        // shows the file as saved, or nothing when it cannot be read back
        // (the box says why).
        ShowStoredDataset(setFile);
        UpdateStatus();
    });
}

void MyFrame::OnGenerateInstances(wxCommandEvent&)
{
    RunCommand("Message", kDatasetPage, [this] {
        const wxString workingFolder = wxGetCwd();
        if (NeedsDataset("Command Generate instances.",
                         "It is required to open a dataset first before generate instances.", "generateIcon"))
            return;
        wxDirDialog folderDialog(this, "Select path to save files", workingFolder, 0, wxDefaultPosition,
                                 wxDefaultSize, "wxDirCtrl");
        folderDialog.SetIcon(NamedIcon("generateIcon"));
        wxString folder;
        if (ChoosePath(folderDialog, folder) != wxID_OK) return;
        wxTextEntryDialog prefixDialog(this, "Specify the prefix of the instances:", "Prefix", "Instance",
                                       wxOK | wxCANCEL);
        prefixDialog.SetIcon(NamedIcon("generateIcon"));
        if (prefixDialog.ShowModal() != wxID_OK) return;

        ForgetSetCaches();
        ShowProgress();
        const std::string base = BasePath(NarrowPath(folder), NarrowPath(prefixDialog.GetValue()));
        const std::string setFile = DatasetName();
        ReplacedCells replaced(datasetLines);
        GenerateInstanceSet(setFile.c_str(), base.c_str(), &datasetLines);
        replaced.Collect();
        ShowDatasetAfter(replaced.Changed(), setFile);
        UpdateStatus();
    });
}

void MyFrame::OnSubset(wxCommandEvent&)
{
    RunCommand("Message", kBothPages, [this] {
        if (NeedsDataset("Command Subset.", "It is required to open a dataset first before generate a subset.",
                         "subsetIcon"))
            return;
        wxTextEntryDialog selectionDialog(this, kSubsetHelp, "Specify instances on subset", "open",
                                          wxOK | wxCANCEL);
        selectionDialog.SetIcon(NamedIcon("subsetIcon"));
        if (selectionDialog.ShowModal() != wxID_OK) return;
        wxFileDialog saveDialog(this, "Save subset dataset file", wxString(), wxString(), kSetWildcard,
                                wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
        saveDialog.SetFilterIndex(1);
        saveDialog.SetIcon(NamedIcon("subsetIcon"));
        wxString chosen;
        if (ChoosePath(saveDialog, chosen) != wxID_OK) return;

        ForgetSetCaches();
        const std::string newSetFile = NarrowPath(chosen);
        const std::string selection(selectionDialog.GetValue().utf8_str());
        const std::string setFile = DatasetName();
        // The subset shows its own report; one that was not written leaves
        // the open set as it was.
        if (GenerateSubset(setFile.c_str(), newSetFile.c_str(), selection.c_str())) {
            ShowPagesOfWrittenFile(newSetFile);
            ReplaceDataset(newSetFile);
        }
        UpdateStatus();
    });
}

// The template is written by the window itself: memory that runs out while
// it is written reaches the command's guard, with nothing written.
void MyFrame::OnNewDataset(wxCommandEvent&)
{
    RunCommand("New dataset file", kBothPages, [this] {
        wxTextEntryDialog countDialog(this, "Specify the number of instances for the new dataset.",
                                      "New dataset file", "100", wxOK | wxCANCEL);
        if (countDialog.ShowModal() != wxID_OK) return;
        int32_t count = 0;
        if (!ReadInstanceCount(std::string(countDialog.GetValue().utf8_str()), count)) {
            ShowCommandMessage(this, "New dataset file",
                               wxString::Format("The number of instances must be a whole number from 1 to %d.",
                                                kMaxNewInstances));
            return;
        }
        wxFileDialog saveDialog(this, "Save dataset file", wxString(), wxString(), kSetWildcard,
                                wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
        saveDialog.SetFilterIndex(1);
        wxString chosen;
        if (ChoosePath(saveDialog, chosen) != wxID_OK) return;

        const std::string path = NarrowPath(chosen);
        if (path.empty() ||
            !HostReplaceFile(path.c_str(), [count](FILE* file) { return WriteDatasetTemplate(file, count); })) {
            ShowBoxWithoutParent("New dataset file",
                                 wxString::Format("The dataset file %s could not be created.", chosen));
            return;
        }
        ShowBoxWithoutParent("New dataset file", wxString::Format(kNewDatasetText, WindowText(path)));
        ForgetSetCaches();
        ShowPagesOfWrittenFile(path);
        ReplaceDataset(path);
        UpdateStatus();
    });
}

void MyFrame::OnNotSimplify(wxCommandEvent&)
{
    RunCommand("Message", kNoPage, [this] {
        notSimplify = !notSimplify;
        datasetMenu->Check(ID_NOT_SIMPLIFY, notSimplify);
        notSimplifyBox->SetValue(notSimplify);
        g_simplify = notSimplify ? 0 : 1;
    });
}
