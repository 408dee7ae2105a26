// What the Dataset and Results commands share: the icons of their dialogs
// and their message boxes, shown only once the progress dialog is closed.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include <wx/icon.h>
#include <wx/string.h>
#include <wx/window.h>

// The named image as a dialog icon; an empty icon for an unknown name.
wxIcon NamedIcon(const char* name);

// A modal message dialog over parent (OK, centred), with the named icon when
// icon is not null. Closes the progress dialog first.
void ShowCommandMessage(wxWindow* parent, const wxString& caption, const wxString& text,
                        const char* icon = nullptr);

// A message box without parent, captioned caption (OK, centred). Closes the
// progress dialog first.
void ShowBoxWithoutParent(const wxString& caption, const wxString& text);

// A file a command reads, closed when it goes: a command that runs out of
// memory while it reads still closes it.
using OpenedFile = std::unique_ptr<FILE, int (*)(FILE*)>;
// HostOpen of path for reading; holds null when the file does not open.
OpenedFile OpenToRead(const std::string& path);
