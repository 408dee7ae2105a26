#include "gui/CommandSupport.h"

#include <wx/msgdlg.h>

#include "gui/Icons.h"
#include "gui/WindowInteraction.h"

namespace {

void AddCells(const CSVTable& lines, std::unordered_set<char*>* into, std::unordered_set<char*>* remove)
{
    for (int32_t r = 0; r < lines.count; ++r) {
        const CSVRow& row = lines.items[r];
        for (int32_t c = 0; c < row.count; ++c) {
            if (!row.items[c]) continue;
            if (into) into->insert(row.items[c]);
            if (remove) remove->erase(row.items[c]);
        }
    }
}

}  // namespace

ShownCells::ShownCells(const CSVTable& lines) { AddCells(lines, &cells_, nullptr); }

void ShownCells::FreeReplaced(const CSVTable& lines)
{
    AddCells(lines, nullptr, &cells_);
    for (char* cell : cells_) FreeCell(cell);
    cells_.clear();
}

wxIcon NamedIcon(const char* name)
{
    wxIcon icon;
    const wxBitmap bitmap = IconBitmap(name, 32);
    if (bitmap.IsOk()) icon.CopyFromBitmap(bitmap);
    return icon;
}

void ShowCommandMessage(wxWindow* parent, const wxString& caption, const wxString& text, const char* icon)
{
    CloseProgress();
    wxMessageDialog dialog(parent, text, caption, wxOK | wxCENTRE);
    if (icon) dialog.SetIcon(NamedIcon(icon));
    dialog.ShowModal();
}

void ShowBoxWithoutParent(const wxString& caption, const wxString& text)
{
    CloseProgress();
    wxMessageBox(text, caption, wxOK | wxCENTRE);
}
