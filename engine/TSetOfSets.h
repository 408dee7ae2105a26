// Tables that own their rows, and the packed bit row.
#pragma once

#include <cstdint>

#include "engine/TVector.h"

// A table of owned rows. Reading a row creates it, so code can write into row
// i of a table it never sized. Copies are deep.
template <class T>
class TSetOfSets : public TVector<TVector<T>*> {
    using Base = TVector<TVector<T>*>;

public:
    TSetOfSets() = default;
    TSetOfSets(const TSetOfSets& other) : Base() { *this = other; }
    ~TSetOfSets() override { Count(0, 0); }

    TSetOfSets& operator=(const TSetOfSets& other)
    {
        if (this == &other) return *this;
        Count(0, 0);
        Base::Count(other.count);
        for (int32_t i = 0; i < other.count; ++i)
            this->items[i] = other.items[i] ? new TVector<T>(*other.items[i]) : nullptr;
        return *this;
    }

    TVector<T>& operator[](int32_t i)
    {
        TVector<T>*& row = Base::operator[](i);
        if (!row) row = new TVector<T>();
        return *row;
    }

    int32_t Count() const { return this->count; }

    // Sets the number of rows to n and, when size > 0, the element count of
    // every row to size. Count(0, 0) deletes every row; Count(n, 0) keeps rows
    // 0..n-1 as they are.
    void Count(int32_t n, int32_t size)
    {
        if (n < 0) n = 0;
        for (int32_t i = this->count - 1; i >= n; --i) {
            delete this->items[i];
            this->items[i] = nullptr;
        }
        int32_t old = this->count < n ? this->count : n;
        if (this->allocated < n) Base::Size(n);
        this->count = n;
        for (int32_t i = old; i < n; ++i) {
            if (size < 1) {
                this->items[i] = nullptr;
            } else {
                this->items[i] = new TVector<T>();
                this->items[i]->Size(size);
            }
        }
        if (size > 0)
            for (int32_t i = 0; i < n; ++i)
                if (this->items[i]) this->items[i]->Count(size);
    }
};

// A table that owns TSetOfSets<int> elements.
class TSetOfSetsOfSets : public TVector<TSetOfSets<int>*> {
public:
    TSetOfSetsOfSets() = default;
    TSetOfSetsOfSets(const TSetOfSetsOfSets& other) : TVector() { *this = other; }

    // Deep: each table gets its own elements and rows.
    TSetOfSetsOfSets& operator=(const TSetOfSetsOfSets& other)
    {
        if (this == &other) return *this;
        Count(0, 0);
        TVector::Count(other.count);
        for (int32_t i = 0; i < other.count; ++i)
            items[i] = other.items[i] ? new TSetOfSets<int>(*other.items[i]) : nullptr;
        return *this;
    }
    ~TSetOfSetsOfSets() override { Count(0, 0); }

    int32_t Count() const { return count; }

    void Count(int32_t n, int32_t size)
    {
        if (n < 0) n = 0;
        for (int32_t i = count - 1; i >= n; --i) {
            if (items[i]) items[i]->Count(0, 0);
            delete items[i];
            items[i] = nullptr;
        }
        int32_t old = count < n ? count : n;
        if (allocated < n) Size(n);
        count = n;
        if (size > 0)
            for (int32_t i = 0; i < old; ++i)
                if (items[i]) items[i]->Count(size, 0);
        for (int32_t i = old; i < n; ++i) {
            items[i] = new TSetOfSets<int>();
            items[i]->Count(size > 0 ? size : 0, 0);
        }
    }
};

// A row of bits packed into 32-bit words; bit b lives in word b >> 5 at
// position b & 31. Bits past `bits` in the last word stay 0.
class BMatrix {
public:
    int32_t bits = 0;
    uint32_t* words = nullptr;

    explicit BMatrix(int32_t n);
    BMatrix(const BMatrix& other);
    ~BMatrix() { delete[] words; }

    static int32_t WordCount(int32_t n) { return n > 0 ? ((n - 1) >> 5) + 1 : 0; }

    // A bit outside the row is no bit: setting it does nothing (it would
    // write past the words or into the tail that must stay 0).
    void Set(int32_t b, int value)
    {
        if (b < 0 || b >= bits) return;
        if (value) words[b >> 5] |= 1u << (b & 31);
        else words[b >> 5] &= ~(1u << (b & 31));
    }

    bool Test(int32_t b) const { return b >= 0 && b < bits && ((words[b >> 5] >> (b & 31)) & 1u); }

    // Both rows have the same bit count; the word count is taken from this row.
    BMatrix& operator=(const BMatrix& other);
};
