// The program's images, compiled into it and looked up by name: "aaaaaaaa"
// (the window's icon), "newDocIcon", "openDocIcon", "generateIcon",
// "subsetIcon", "resetIcon", "checkIcon", "datasetIcon" and "resultsIcon".
#pragma once

#include <wx/bitmap.h>
#include <wx/iconbndl.h>

// Size of the buttons' images, and of the notebook's page images.
inline constexpr int kButtonImageSize = 24;
inline constexpr int kPageImageSize = 100;

// The image of that name at size x size pixels (the button size when size
// is 0); an invalid bitmap for an unknown name.
wxBitmap IconBitmap(const char* name, int size = 0);

// The window's icon at 256, 128, 64, 32 and 16 pixels.
wxIconBundle ApplicationIcons();
