// Text crossing between the files and the window. Cells, file names and
// reports are narrow text of unknown encoding; the window shows wide text,
// and the dataset operations take file names as narrow text again.
#pragma once

#include <string>

#include <wx/string.h>

// A narrow text as a window string: UTF-8 where it is valid UTF-8, else
// Latin-1, so that a set file written in a Windows code page, or a report
// read under the C locale, still shows its text instead of nothing.
wxString WindowText(const char* text);
inline wxString WindowText(const std::string& text) { return WindowText(text.c_str()); }

// A path chosen in a dialog as the narrow file name that opens it, converted
// with the file-name encoding rather than the locale's; empty when it does
// not convert.
std::string NarrowPath(const wxString& path);
