#include <new>

#include "engine/TSetOfSets.h"

BMatrix::BMatrix(int32_t n) : bits(n)
{
    int32_t w = WordCount(n);
    words = new (std::nothrow) uint32_t[w > 0 ? w : 1];
    if (!words) {
        bits = 0;
        return;
    }
    for (int32_t k = 0; k < (w > 0 ? w : 1); ++k) words[k] = 0;
}

BMatrix::BMatrix(const BMatrix& other) : BMatrix(other.bits) { *this = other; }

BMatrix& BMatrix::operator=(const BMatrix& other)
{
    if (this == &other) return *this;
    int32_t w = WordCount(bits);
    int32_t ow = WordCount(other.bits);
    for (int32_t k = 0; k < w && k < ow; ++k) words[k] = other.words[k];
    return *this;
}
