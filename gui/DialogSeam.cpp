/*
 * Sends every file and folder dialog through one process-wide answerer, which takes the place of
 * the modal dialog whenever one is installed.
 */
#include "gui/DialogSeam.h"

#include <utility>

namespace {

PathAnswerer& Answerer()
{
    static PathAnswerer answerer;
    return answerer;
}

template <class Dialog>
int Choose(Dialog& dialog, wxString& path)
{
    // The answerer sets path itself and is called instead of ShowModal.
    if (Answerer()) return Answerer()(dialog, path);
    const int answer = dialog.ShowModal();
    if (answer == wxID_OK) path = dialog.GetPath();
    return answer;
}

}  // namespace

void SetPathAnswerer(PathAnswerer answerer) { Answerer() = std::move(answerer); }

int ChoosePath(wxFileDialog& dialog, wxString& path) { return Choose(dialog, path); }

int ChoosePath(wxDirDialog& dialog, wxString& path) { return Choose(dialog, path); }
