// The window form of the user-interaction layer: the dataset operations'
// messages are gathered into one report shown in a message box and written to
// the log pane, progress goes to one shared progress dialog, a missing folder
// is asked with a folder dialog. This header adds what only the window has.
#pragma once

#include <string>

#include <wx/progdlg.h>

#include "dataset/Interaction.h"

// The shared progress dialog, or null. Only ShowProgress creates it and only
// ShowProgress and CloseProgress delete it.
extern wxProgressDialog* g_progressDialog;

// Opens a new progress dialog over the main window (closing one still open).
// While it is open the main window is disabled.
void ShowProgress();

// Closes the progress dialog when one is open, which enables the main window
// again.
void CloseProgress();

// The report gathered since the last BeginReport.
const std::string& ReportText();

// Closes the progress dialog when a command ends, on every path: a dialog
// left open would keep the main window disabled. A command that shows
// progress opens the dialog by constructing one of these with open set.
class ProgressScope {
public:
    explicit ProgressScope(bool open = false)
    {
        if (open) ShowProgress();
    }
    ~ProgressScope() { CloseProgress(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
};
