// Bit rows over the activities of an instance, one row per activity: the
// transitive closure of the precedence relation in a form that a word at a
// time can combine. Shared by the time windows and the order strength.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/TSetOfSets.h"
#include "engine/TVector.h"

// Bit rows over n activities, one row of `words` words per activity.
struct BitRows {
    int32_t words;
    std::vector<uint64_t> bits;

    explicit BitRows(int32_t n)
        : words((n + 63) / 64), bits(static_cast<size_t>(n) * static_cast<size_t>((n + 63) / 64), 0)
    {
    }

    uint64_t* Row(int32_t i) { return bits.data() + static_cast<size_t>(i) * static_cast<size_t>(words); }

    // Replaces the entries of list by the set bits of row i, ascending.
    void Write(int32_t i, TVector<int>& list)
    {
        const uint64_t* row = Row(i);
        int32_t count = 0;
        for (int32_t w = 0; w < words; ++w) count += std::popcount(row[w]);
        list.Count(0);
        list.Count(count);
        int* out = list.items;
        for (int32_t w = 0; w < words; ++w)
            for (uint64_t word = row[w]; word; word &= word - 1) *out++ = w * 64 + std::countr_zero(word);
    }
};

// Row i of rows: every activity below n reachable from i over successor
// arcs. Arcs to a lower or equal index are passed over, so i descending
// finds the row of every successor complete.
inline void ReachableLater(TSetOfSets<int>& successors, int32_t n, BitRows& rows)
{
    for (int32_t i = n - 1; i >= 0; --i) {
        uint64_t* row = rows.Row(i);
        const TVector<int>& direct = successors[i];
        for (int32_t s = 0; s < direct.count; ++s) {
            const int32_t c = direct.items[s];
            if (c <= i || c >= n) continue;
            row[c >> 6] |= uint64_t{1} << (c & 63);
            const uint64_t* from = rows.Row(c);
            for (int32_t w = c >> 6; w < rows.words; ++w) row[w] |= from[w];
        }
    }
}

