/*
 * Turns the compiled images into dialog icons and shows each command's message box only after
 * CloseProgress has closed the progress dialog. Files a command reads are opened under a handle
 * whose deleter is fclose.
 */
#include "gui/CommandSupport.h"

#include <wx/msgdlg.h>

#include "engine/Host.h"
#include "gui/Icons.h"
#include "gui/WindowInteraction.h"

wxIcon NamedIcon(const char* name)
{
    wxIcon icon;
    const wxBitmap bitmap = IconBitmap(name, 32);
    // An unknown name gives an invalid bitmap, so the returned icon stays empty.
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

OpenedFile OpenToRead(const std::string& path) { return OpenedFile(HostOpen(path.c_str(), "rt"), std::fclose); }
