#include "gui/WindowText.h"

#include <algorithm>
#include <cstring>

#include <wx/strconv.h>

wxString WindowText(const char* text)
{
    if (!text || !*text) return wxString();
    wxString wide = wxString::FromUTF8(text);
    // FromUTF8 gives nothing for a text that is not UTF-8; every byte is a
    // Latin-1 character, so that reading always succeeds.
    if (wide.empty()) wide = wxString(text, wxConvISO8859_1);
    return wide;
}

namespace {

// A byte that starts a character of a UTF-8 text (any byte but 10xxxxxx).
bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

// WindowText of the first length bytes of text.
wxString Decoded(const char* text, size_t length)
{
    wxString wide = wxString::FromUTF8(text, length);
    if (wide.empty() && length > 0) wide = wxString(text, wxConvISO8859_1, length);
    return wide;
}

// The first length bytes of text as at most limit characters, with kCutMark
// after them when something was left out; goesOn says that the text goes on
// past length. The cut falls before a byte that starts a UTF-8 character, so
// that it never splits one; a text that is not UTF-8 shows a character per
// byte, as WindowText reads it, cut after limit of them.
wxString Cut(const char* text, size_t length, size_t limit, bool goesOn)
{
    size_t end = 0;
    size_t characters = 0;
    for (; end < length; ++end) {
        if (!StartsCharacter(text[end])) continue;
        if (characters == limit) break;
        ++characters;
    }
    wxString shown = Decoded(text, end);
    bool cut = goesOn || end < length;
    if (shown.length() > limit) {
        shown.Truncate(limit);
        cut = true;
    }
    if (cut) shown += kCutMark;
    return shown;
}

// Cut, reading no more of the length bytes of text than limit UTF-8
// characters can take (four bytes each).
wxString CutPiece(const char* text, size_t length, size_t limit)
{
    const size_t longest = 4 * limit;
    return Cut(text, std::min(length, longest), limit, length > longest);
}

}  // namespace

wxString ShownText(const char* text, size_t limit)
{
    if (!text) return wxString();
    // One byte past the longest piece tells whether the text goes on.
    return CutPiece(text, strnlen(text, 4 * limit + 1), limit);
}

wxString ShownCellText(const char* text) { return ShownText(text, kShownCellCharacters); }

wxString ShownLines(const std::string& text)
{
    bool longLine = false;
    for (size_t start = 0; start <= text.size() && !longLine;) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        longLine = end - start > kShownLineCharacters;
        start = end + 1;
    }
    // A text of short lines reads as a whole, as it always did.
    if (!longLine) return WindowText(text);
    wxString shown;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (start > 0) shown += '\n';
        shown += CutPiece(text.data() + start, end - start, kShownLineCharacters);
        start = end + 1;
    }
    return shown;
}

std::string NarrowPath(const wxString& path)
{
    const wxCharBuffer narrow = path.mb_str(*wxConvFileName);
    if (!narrow.data()) return std::string();
    return std::string(narrow.data(), narrow.length());
}
