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

std::string NarrowPath(const wxString& path)
{
    const wxCharBuffer narrow = path.mb_str(*wxConvFileName);
    if (!narrow.data()) return std::string();
    return std::string(narrow.data(), narrow.length());
}
