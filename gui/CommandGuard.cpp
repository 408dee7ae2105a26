// The one guard every command of the main window runs under: memory that
// runs out anywhere in a command (its dialogs' strings, reading a file into
// the window's lines, filling the tables, an allocation that escapes an
// operation) ends that command with a box, and the window goes on showing
// its files as they are on disk. Nothing of it reaches the toolkit's event
// loop, which would end the program or show a dialog of its own.
#include "gui/CommandSupport.h"
#include "gui/MyFrame.h"
#include "gui/WindowInteraction.h"

void MyFrame::RunCommand(const char* caption, int pages, const std::function<void()>& body)
{
    // The scope is outside the guard: its report, gathered before memory ran
    // out, is shown after the recovery, over pages that show no freed cell,
    // unless the command saved nothing (ShowOutOfMemory drops it then).
    CommandScope command;
    try {
        body();
        return;
    } catch (...) {
        if (!HandlingMemoryFailure()) throw;
    }
    RecoverFromMemoryFailure(caption, pages, command.SavedNothing());
}

void MyFrame::RecoverFromMemoryFailure(const char* caption, int pages, bool nothingSaved) noexcept
{
    // The box below runs a modal loop that paints the window: the pages go
    // first. Their lines are freed too, which gives back their memory to the
    // box and to the reading that follows.
    if (pages & kDatasetPage) ClearPage(kDatasetInfoTable, datasetLines);
    if (pages & kResultsPage) ClearPage(kResultsInfoTable, resultsLines);
    ShowOutOfMemory(caption, nothingSaved);
    if (pages & kDatasetPage) ReloadDatasetPage();
    if (pages & kResultsPage) ReloadResultsPage();
    try {
        UpdateStatus();
    } catch (...) {
        // The status texts keep the names they showed; the pages are right.
    }
}

void MyFrame::ClearPage(int firstTable, CSVTable& lines) noexcept
{
    for (int index = firstTable; index < firstTable + 2; ++index) {
        try {
            Model(index)->Empty();
        } catch (...) {
            // The model holds no row already (MyListModel::Empty drops its
            // rows before it tells the control), so no cell is read.
        }
    }
    FreeCSVData(lines);
}

// The set file is read as a command reads it back (ReplaceDataset): by the
// rule it was opened with, into a table of its own first.
void MyFrame::ReloadDatasetPage() noexcept
{
    try {
        if (!HasDatasetFile() || ReplaceDataset(DatasetName())) return;
    } catch (...) {
    }
    ClearPage(kDatasetInfoTable, datasetLines);
    DatasetName().clear();
}

void MyFrame::ReloadResultsPage() noexcept
{
    std::string& name = Model(kResultsInfoTable)->fileName;
    try {
        if (!HasResultsFile() || ReadResultsFile(name)) return;
    } catch (...) {
    }
    ClearPage(kResultsInfoTable, resultsLines);
    name.clear();
}
