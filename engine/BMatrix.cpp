#include <new>

#include "engine/TSetOfSets.h"

// A negative bit count asks for a negative word count, which no allocation
// gives: such a row has 0 bits.
BMatrix::BMatrix(int32_t n) : bits(n < 0 ? 0 : n)
{
    int32_t w = WordCount(n);
    words = new (std::nothrow) uint32_t[w > 0 ? w : 1];
    if (!words) {
        bits = 0;
        return;
    }
    for (int32_t k = 0; k < (w > 0 ? w : 1); ++k) words[k] = 0;
}

// A copy without its words would read as all clear, and lose every bit of
// the row: running out of memory here is said as such.
BMatrix::BMatrix(const BMatrix& other) : BMatrix(other.bits)
{
    if (!words) throw std::bad_alloc();
    *this = other;
}

BMatrix& BMatrix::operator=(const BMatrix& other)
{
    if (this == &other) return *this;
    int32_t w = WordCount(bits);
    int32_t ow = WordCount(other.bits);
    for (int32_t k = 0; k < w && k < ow; ++k) words[k] = other.words[k];
    // A longer source must not leave bits in the tail of the last word.
    if (w > 0 && (bits & 31) != 0) words[w - 1] &= (1u << (bits & 31)) - 1u;
    return *this;
}
