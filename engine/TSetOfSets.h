// Tables that own their rows, and the packed bit row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/TVector.h"

// A table of owned rows. Reading a row creates it, so code can write into row
// i of a table it never sized. Copies are deep.
//
// Rows that Count drops are kept empty for the rows the table creates next,
// so that a table emptied and filled again for every instance does not
// allocate every row anew. An empty kept row reads as any new one: whatever
// it held is gone, and a slot that comes into use again reads as zero. What
// is kept is bounded by the rows dropped last: each keeps storage for at most
// twice what it held, and rows kept earlier that were not taken again are
// freed when rows are next dropped.
//
// Dropping rows never needs memory: it runs in the recovery after memory ran
// out and in destructors met while unwinding, where one more failed
// allocation would end the program. The list of kept rows is made long
// enough before the rows are dropped, by an allocation allowed to fail; a
// dropped row for which the list then has no room is deleted instead.
template <class T>
class TSetOfSets : public TVector<TVector<T>*> {
    using Base = TVector<TVector<T>*>;

public:
    TSetOfSets() = default;
    // No destructor runs for a constructor that fails: the rows copied
    // before memory ran out are deleted here.
    TSetOfSets(const TSetOfSets& other) : Base()
    {
        try {
            *this = other;
        } catch (...) {
            DeleteRows();
            throw;
        }
    }
    ~TSetOfSets() override
    {
        DeleteRows();
        FreeSpare();
    }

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
        if (!row) row = NewRow();
        return *row;
    }

    int32_t Count() const { return this->count; }

    // Elements the table holds storage for, in its rows and in the dropped
    // rows it keeps for reuse: its memory beyond the row pointers.
    int64_t HeldElements() const
    {
        int64_t held = 0;
        for (int32_t i = 0; i < this->count; ++i)
            if (this->items[i]) held += this->items[i]->allocated;
        for (int32_t k = 0; k < spare_.count; ++k) held += spare_.items[k]->allocated;
        return held;
    }

    // Sets the number of rows to n and, when size > 0, the element count of
    // every row to size. Count(0, 0) deletes every row; Count(n, 0) keeps rows
    // 0..n-1 as they are.
    void Count(int32_t n, int32_t size)
    {
        if (n < 0) n = 0;
        if (this->count > n) {
            DeleteSpareRows();
            int32_t dropped = 0;
            for (int32_t i = n; i < this->count; ++i)
                if (this->items[i]) ++dropped;
            RoomToKeep(dropped);
            for (int32_t i = this->count - 1; i >= n; --i) {
                Keep(this->items[i]);
                this->items[i] = nullptr;
            }
        }
        int32_t old = this->count < n ? this->count : n;
        if (this->allocated < n) Base::Size(n);
        this->count = n;
        for (int32_t i = old; i < n; ++i) {
            if (size < 1) {
                this->items[i] = nullptr;
            } else {
                this->items[i] = NewRow();
                if (this->items[i]->allocated < size) this->items[i]->Size(size);
            }
        }
        if (size > 0)
            for (int32_t i = 0; i < n; ++i)
                if (this->items[i]) this->items[i]->Count(size);
    }

    // Gives back the dropped rows kept for reuse, with their storage and the
    // list that holds them.
    void FreeSpare()
    {
        DeleteSpareRows();
        spare_.Size(0);
    }

    // Dropped rows kept for reuse.
    int32_t SpareCount() const { return spare_.count; }

private:
    TVector<TVector<T>*> spare_;  // empty rows for reuse, owned

    TVector<T>* NewRow()
    {
        if (spare_.count == 0) return new TVector<T>();
        return spare_.items[--spare_.count];
    }

    // Every row goes, none is kept.
    void DeleteRows()
    {
        for (int32_t i = 0; i < this->count; ++i) delete this->items[i];
        this->count = 0;
    }

    // The list itself stays: the table is emptied and filled again for every
    // instance.
    void DeleteSpareRows()
    {
        for (int32_t k = 0; k < spare_.count; ++k) delete spare_.items[k];
        spare_.count = 0;
    }

    // Makes the empty list of kept rows long enough for rows more, when
    // memory allows; it is then never grown while rows are dropped.
    void RoomToKeep(int32_t rows)
    {
        if (spare_.allocated >= rows) return;
        TVector<T>** room = new (std::nothrow) TVector<T>*[static_cast<size_t>(rows)];
        if (!room) return;
        delete[] spare_.items;
        spare_.items = room;
        spare_.allocated = rows;
    }

    // Empties a dropped row and keeps it, with its storage when that is
    // within twice what the row held; a row the list has no room for is
    // deleted.
    void Keep(TVector<T>* row)
    {
        if (!row) return;
        if (spare_.count >= spare_.allocated) {
            delete row;
            return;
        }
        if (row->allocated > 2 * row->count + 8) row->Size(0);
        row->Count(0);
        row->sortIndex = nullptr;
        spare_.items[spare_.count++] = row;
    }
};

// A table that owns TSetOfSets<int> elements.
class TSetOfSetsOfSets : public TVector<TSetOfSets<int>*> {
public:
    TSetOfSetsOfSets() = default;
    // No destructor runs for a constructor that fails.
    TSetOfSetsOfSets(const TSetOfSetsOfSets& other) : TVector()
    {
        try {
            *this = other;
        } catch (...) {
            Count(0, 0);
            throw;
        }
    }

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
        // A table dropped here is deleted whole: nothing is kept of it.
        for (int32_t i = count - 1; i >= n; --i) {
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
