/*
 * Looks an image up by name in kIcons, decodes its PNG bytes from a memory stream and scales the
 * result to the size asked for. ApplicationIcons gathers one image at several sizes into a bundle.
 */
#include "gui/Icons.h"

#include <cstring>

#include <wx/image.h>
#include <wx/mstream.h>

#include "gui/IconData.h"

namespace {

const IconData* FindIcon(const char* name)
{
    // A linear search over the table; with two entries of one name, the first wins.
    for (const IconData& icon : kIcons)
        if (std::strcmp(icon.name, name) == 0) return &icon;
    return nullptr;
}

// The image decoded from its PNG data, or an invalid image.
wxImage IconImage(const char* name)
{
    const IconData* icon = FindIcon(name);
    if (!icon) return wxImage();
    // The PNG handler is added on the first decode only; after that, FindHandler finds it.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(icon->png, icon->size);
    return wxImage(stream, wxBITMAP_TYPE_PNG);
}

}  // namespace

wxBitmap IconBitmap(const char* name, int size)
{
    wxImage image = IconImage(name);
    if (!image.IsOk()) return wxBitmap();
    // A size of 0 or less means the button size, so IconBitmap(name) gives 24 x 24; an image
    // already that size skips Rescale.
    if (size <= 0) size = kButtonImageSize;
    if (image.GetWidth() != size || image.GetHeight() != size)
        image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
    return wxBitmap(image);
}

wxIconBundle ApplicationIcons()
{
    wxIconBundle bundle;
    for (int size : {256, 128, 64, 32, 16}) {
        const wxBitmap bitmap = IconBitmap("aaaaaaaa", size);
        // A size that fails to decode is left out, so an unknown name gives an empty bundle.
        if (!bitmap.IsOk()) continue;
        wxIcon icon;
        icon.CopyFromBitmap(bitmap);
        bundle.AddIcon(icon);
    }
    return bundle;
}
