// The PNG data of the program's images (IconData.cpp, written by
// scripts/draw-icons.py).
#pragma once

#include <cstddef>

struct IconData {
    const char* name;
    const unsigned char* png;
    std::size_t size;
};

extern const IconData kIcons[9];
