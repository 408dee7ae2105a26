// The file and folder dialogs of the window are shown through ChoosePath, so
// that a test can answer them: GTK's file choosers cannot be filled in from
// outside, while message boxes and text entries can be answered through
// wxModalDialogHook.
#pragma once

#include <functional>

#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/string.h>

// Answers a dialog instead of the user: sets path and returns the button
// pressed (wxID_OK, wxID_CANCEL).
using PathAnswerer = std::function<int(wxDialog& dialog, wxString& path)>;

// Installs an answerer; an empty one shows the dialogs again.
void SetPathAnswerer(PathAnswerer answerer);

// Shows the dialog modally (or asks the answerer) and returns the button
// pressed; path receives the chosen path when that is wxID_OK.
int ChoosePath(wxFileDialog& dialog, wxString& path);
int ChoosePath(wxDirDialog& dialog, wxString& path);
