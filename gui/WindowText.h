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

// The most characters a table shows of one cell. A line of a file can hold
// millions of characters in one cell, and the toolkit measures every
// character of a text it shows: more than a person reads there would freeze
// the window for minutes.
inline constexpr size_t kShownCellCharacters = 256;
// The mark after a cell's text that goes on beyond what is shown.
inline constexpr wchar_t kCutMark = L'\u2026';

// The window string of a cell: WindowText of its first kShownCellCharacters
// characters, followed by kCutMark when the cell goes on. The cell is read
// no further than those characters (at most four bytes each) and one byte
// beyond, and is cut between two characters of a UTF-8 text.
wxString ShownCellText(const char* text);

// A path chosen in a dialog as the narrow file name that opens it, converted
// with the file-name encoding rather than the locale's; empty when it does
// not convert.
std::string NarrowPath(const wxString& path);
