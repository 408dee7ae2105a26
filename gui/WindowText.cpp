#include "gui/WindowText.h"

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

}  // namespace

wxString ShownCellText(const char* text)
{
    if (!text) return wxString();
    // The end of the first kShownCellCharacters UTF-8 characters: at the
    // start of the next one, so that a cut never splits a character. A text
    // that is not UTF-8 may hold bytes that start nothing; the scan stops
    // where that many UTF-8 characters would have ended in any case.
    constexpr size_t kLongestBytes = 4 * kShownCellCharacters;
    size_t end = 0;
    size_t characters = 0;
    for (; text[end] && end < kLongestBytes; ++end) {
        if (!StartsCharacter(text[end])) continue;
        if (characters == kShownCellCharacters) break;
        ++characters;
    }
    if (!text[end]) {
        // Scanned whole; a text that is not UTF-8 still shows a character
        // per byte, and can be longer than the characters counted.
        wxString whole = WindowText(text);
        if (whole.length() <= kShownCellCharacters) return whole;
        whole.Truncate(kShownCellCharacters);
        whole += kCutMark;
        return whole;
    }

    wxString shown = wxString::FromUTF8(text, end);
    // Not UTF-8: Latin-1, one character per byte, as WindowText reads it.
    if (shown.empty()) shown = wxString(text, wxConvISO8859_1, kShownCellCharacters);
    shown += kCutMark;
    return shown;
}

std::string NarrowPath(const wxString& path)
{
    const wxCharBuffer narrow = path.mb_str(*wxConvFileName);
    if (!narrow.data()) return std::string();
    return std::string(narrow.data(), narrow.length());
}
