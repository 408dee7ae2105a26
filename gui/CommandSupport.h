// What the Dataset and Results commands share: the cells of a line table
// kept alive while an operation works on it, the icons of their dialogs, and
// their message boxes, shown only once the progress dialog is closed.
#pragma once

#include <string>
#include <unordered_set>

#include <wx/icon.h>
#include <wx/string.h>
#include <wx/window.h>

#include "dataset/CSV.h"

// The cell strings of a line table before an operation that works on it in
// place. Such an operation replaces cells without releasing the old strings:
// the models may paint them while it runs (a progress step lets the window
// repaint). Once the models no longer show them, FreeReplaced releases the
// strings the table no longer holds.
class ShownCells {
public:
    explicit ShownCells(const CSVTable& lines);
    // Releases every string taken before that lines no longer holds. Only
    // after the models that showed lines were emptied.
    void FreeReplaced(const CSVTable& lines);

private:
    std::unordered_set<char*> cells_;
};

// The named image as a dialog icon; an empty icon for an unknown name.
wxIcon NamedIcon(const char* name);

// A modal message dialog over parent (OK, centred), with the named icon when
// icon is not null. Closes the progress dialog first.
void ShowCommandMessage(wxWindow* parent, const wxString& caption, const wxString& text,
                        const char* icon = nullptr);

// A message box without parent, captioned caption (OK, centred). Closes the
// progress dialog first.
void ShowBoxWithoutParent(const wxString& caption, const wxString& text);
