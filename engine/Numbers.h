// Small numeric helpers shared by the layers.
#pragma once

#include <cstdint>

// A 64-bit result held at the nearest 32-bit value instead of wrapping: file
// values are arbitrary, and sums or products of them may leave 32 bits.
inline int32_t ClampToInt32(int64_t v)
{
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}
