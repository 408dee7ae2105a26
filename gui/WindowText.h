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
// The same with a limit of its own.
wxString ShownText(const char* text, size_t limit);

// The most characters a message box or the log pane shows of one line. The
// dataset operations quote cells in their messages, and a message line of
// millions of characters freezes the window as a cell would; a report's own
// lines, the longest a schedule's start list, stay far below.
inline constexpr size_t kShownLineCharacters = 4096;

// A report or message for a box and the log: WindowText of text, each line
// longer than kShownLineCharacters characters cut as a cell is cut.
wxString ShownLines(const std::string& text);

// A path chosen in a dialog as the narrow file name that opens it, converted
// with the file-name encoding rather than the locale's; empty when it does
// not convert.
std::string NarrowPath(const wxString& path);
