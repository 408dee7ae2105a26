// The window form of the user-interaction layer: the dataset operations'
// messages are gathered into one report shown in a message box and written to
// the log pane, progress goes to one shared progress dialog, a missing folder
// is asked with a folder dialog. This header adds what only the window has.
#pragma once

#include <string>

#include <wx/progdlg.h>

#include "dataset/Interaction.h"
#include "engine/Host.h"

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

// Shows the report when text was added to it since it was last shown or
// begun; otherwise nothing.
void ShowPendingReport();

// Whether the exception being handled says that an allocation failed; to
// be called inside a catch block. std::bad_alloc says so, and
// std::length_error, from a container that cannot grow. So does a plain
// std::logic_error: the toolkit makes its strings from the buffer of a text
// conversion, a conversion whose buffer cannot be allocated gives none, and
// a standard string refuses to be made from none with that error.
bool HandlingMemoryFailure() noexcept;

// The box that says a command ran out of memory, captioned caption, and the
// same text in the log, in the words of the dataset operations: "Out of
// memory: nothing was saved." when nothing was, and a report the command
// gathered is then dropped, since its lines tell of what was not taken;
// "Out of memory." otherwise. Closes the progress dialog first. Never
// throws: when memory does not even suffice for the box, nothing is shown
// and the window goes on.
void ShowOutOfMemory(const char* caption, bool nothingSaved) noexcept;

// Runs around every command, on every path. It begins a report of the
// command's own, so that no text an earlier command gathered can appear in
// its boxes; when the command ends it shows what the command gathered and
// did not show, so that no message waits unseen, and closes the progress
// dialog (a dialog left open would keep the main window disabled). A
// command that shows progress from its start constructs it with open set.
// Its end never throws: a report that memory cannot show is given up for
// the memory box.
class CommandScope {
public:
    explicit CommandScope(bool open = false) : filesChanged_(HostFilesChanged())
    {
        BeginReport();
        if (open) ShowProgress();
    }
    ~CommandScope();
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

    // Whether the command has changed no file so far.
    bool SavedNothing() const noexcept { return HostFilesChanged() == filesChanged_; }

private:
    int64_t filesChanged_;
};
