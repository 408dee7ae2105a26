// Bit rows over the activities of an instance, one row per activity: the
// transitive closure of the precedence relation in a form that a word at a
// time can combine. Shared by the time windows and the order strength.
#pragma once

#include <algorithm>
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
    void Write(int32_t i, TVector<int>& list) { WriteBits(Row(i), words, list); }

    // Replaces the entries of list by the set bits of a row of the given
    // number of words, ascending.
    static void WriteBits(const uint64_t* row, int32_t words, TVector<int>& list)
    {
        int32_t count = 0;
        for (int32_t w = 0; w < words; ++w) count += std::popcount(row[w]);
        // Every entry is written below: the storage is taken as it is,
        // without first setting the new entries to 0.
        list.count = 0;
        if (list.allocated < count) list.Size(count);
        list.count = count;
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

// Transposes a square block of 64 rows of one word each: bit c of row r goes
// to bit r of row c. Swaps the two off-diagonal halves, then the quarters
// within each half, down to single bits.
inline void TransposeBlock(uint64_t (&block)[64])
{
    uint64_t mask = 0x00000000FFFFFFFFull;
    for (int32_t half = 32; half != 0; half >>= 1, mask ^= mask << half)
        for (int32_t k = 0; k < 64; k = ((k | half) + 1) & ~half) {
            const uint64_t t = ((block[k] >> half) ^ block[k | half]) & mask;
            block[k] ^= t << half;
            block[k | half] ^= t;
        }
}

// Row i of rows becomes row i or column i of rows: the relation and its
// converse, a block of 64 by 64 bits at a time. Rows past the n of the rows
// read as empty.
inline void OrTranspose(BitRows& rows, int32_t n)
{
    const int32_t blocks = rows.words;
    // Block (x, y): rows 64x..64x+63, word y.
    auto load = [&](int32_t x, int32_t y, uint64_t (&block)[64]) {
        for (int32_t r = 0; r < 64; ++r) {
            const int32_t row = x * 64 + r;
            block[r] = row < n ? rows.Row(row)[y] : 0;
        }
    };
    auto store = [&](int32_t x, int32_t y, const uint64_t (&block)[64]) {
        for (int32_t r = 0; r < 64 && x * 64 + r < n; ++r) rows.Row(x * 64 + r)[y] = block[r];
    };
    uint64_t a[64], b[64], ta[64], tb[64];
    for (int32_t x = 0; x < blocks; ++x)
        for (int32_t y = x; y < blocks; ++y) {
            load(x, y, a);
            load(y, x, b);
            std::copy(a, a + 64, ta);
            std::copy(b, b + 64, tb);
            TransposeBlock(ta);
            TransposeBlock(tb);
            for (int32_t r = 0; r < 64; ++r) {
                a[r] |= tb[r];
                b[r] |= ta[r];
            }
            // On the diagonal a and b are the same block: either result is it.
            store(x, y, a);
            if (y != x) store(y, x, b);
        }
}

// Row i of rows: every activity below n that is neither a transitive
// successor nor a transitive predecessor of i, nor i itself. The source and
// the sink are related to every activity, so their rows are empty and they
// stand in no row.
inline void UnrelatedRows(TSetOfSets<int>& successors, int32_t n, BitRows& rows)
{
    ReachableLater(successors, n, rows);
    OrTranspose(rows, n);
    for (int32_t i = 0; i < n; ++i) {
        uint64_t* row = rows.Row(i);
        row[i >> 6] |= uint64_t{1} << (i & 63);
        for (int32_t w = 0; w < rows.words; ++w) row[w] = ~row[w];
        if (n & 63) row[rows.words - 1] &= (uint64_t{1} << (n & 63)) - 1;
    }
}

