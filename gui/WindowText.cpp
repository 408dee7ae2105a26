#include "gui/WindowText.h"

#include <algorithm>
#include <cstring>

#include <wx/strconv.h>

namespace {

// A byte that starts a character of a UTF-8 text (any byte but 10xxxxxx).
bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

// Every byte of a text as the Latin-1 character of that number.
wxString Latin1(const unsigned char* bytes, size_t length)
{
    wxString wide;
    wide.reserve(length);
    for (size_t k = 0; k < length; ++k) wide += static_cast<wchar_t>(bytes[k]);
    return wide;
}

// The first length bytes of text as a window string: their characters when
// they are UTF-8 (no overlong form, no surrogate, nothing past U+10FFFF),
// else a Latin-1 character per byte, so that reading always succeeds. The
// string is built here, not by the toolkit's conversions: one of those whose
// buffer cannot be allocated gives a string of garbage or none, where this
// throws std::bad_alloc for the command's guard.
wxString Decoded(const char* text, size_t length)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    wxString wide;
    wide.reserve(length);
    for (size_t k = 0; k < length;) {
        const unsigned char lead = bytes[k];
        if (lead < 0x80) {
            wide += static_cast<wchar_t>(lead);
            ++k;
            continue;
        }
        // The bytes that follow the lead byte, and the least character
        // that needs them all.
        const size_t extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
        if (extra == 0) return Latin1(bytes, length);
        const char32_t least = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        char32_t c = lead & (0x7F >> (extra + 1));
        if (length - k <= extra) return Latin1(bytes, length);
        for (size_t j = 1; j <= extra; ++j) {
            if ((bytes[k + j] & 0xC0) != 0x80) return Latin1(bytes, length);
            c = (c << 6) | (bytes[k + j] & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return Latin1(bytes, length);
        wide += static_cast<wchar_t>(c);
        k += extra + 1;
    }
    return wide;
}

}  // namespace

wxString WindowText(const char* text)
{
    if (!text || !*text) return wxString();
    return Decoded(text, std::strlen(text));
}

namespace {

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
