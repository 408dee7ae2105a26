// TVector<T>: the one growable array of the system.
//
// Access by index never fails: an index past the end grows the vector and
// counts the new element as present, for reading as much as for writing.
// The vector owns its element array only; what pointer elements point to
// belongs to someone else.
#pragma once

#include <cstdint>
#include <utility>

template <class T>
class TVector {
public:
    T* items = nullptr;
    int32_t allocated = 0;
    int32_t count = 0;
    TVector<int>* sortIndex = nullptr;  // attached by the caller, never owned

    TVector() = default;
    TVector(const TVector& other) { *this = other; }
    virtual ~TVector() { delete[] items; }

    // Index access grows the vector to 2i+2 slots when i is past the storage
    // and raises the count to i+1 when i is past the count.
    T& operator[](int32_t i)
    {
        if (i >= allocated) Size(2 * i + 2);
        if (i >= count) Raise(i + 1);
        return items[i];
    }

    void Add(const T& v)
    {
        int32_t c = count;
        if (c >= allocated) {
            T copy = v;  // v may live inside this vector
            Size(2 * c + 2);
            Raise(c + 1);
            items[c] = copy;
            return;
        }
        Raise(c + 1);
        items[c] = v;
    }

    int32_t Count() const { return count; }

    // Count(n) reallocates to exactly n slots when n reaches the storage;
    // lowering the count keeps the storage.
    void Count(int32_t n)
    {
        if (n < 0) n = 0;
        if (n >= allocated) Size(n);
        Raise(n);
    }

    // Replaces the storage by exactly n slots, keeping the first min(count, n)
    // elements.
    void Size(int32_t n)
    {
        if (n < 0) n = 0;
        T* fresh = n > 0 ? new T[n]() : nullptr;
        int32_t keep = count < n ? count : n;
        for (int32_t k = 0; k < keep; ++k) fresh[k] = items[k];
        delete[] items;
        items = fresh;
        allocated = n;
        count = keep;
    }

    TVector& operator=(const TVector& other)
    {
        if (this == &other) return *this;
        Count(other.count);
        for (int32_t k = other.count - 1; k >= 0; --k) items[k] = other.items[k];
        return *this;
    }

    // Exchanges the element storage (array, capacity and count) with other;
    // each keeps its own sort index. Nothing is allocated, so it cannot fail
    // half done: what a vector of owners moves this way is never held by two
    // slots at once.
    void Exchange(TVector& other) noexcept
    {
        std::swap(items, other.items);
        std::swap(allocated, other.allocated);
        std::swap(count, other.count);
    }

    TVector& operator+=(const TVector& other)
    {
        int32_t old = count;
        int32_t n = other.count;
        if (this == &other) {
            TVector copy(other);
            return *this += copy;
        }
        Count(old + n);
        for (int32_t k = 0; k < n; ++k) items[old + k] = other.items[k];
        return *this;
    }

    bool operator==(const TVector& other) const
    {
        if (count != other.count) return false;
        for (int32_t k = 0; k < count; ++k)
            if (!(items[k] == other.items[k])) return false;
        return true;
    }

    // Element count-1, or a process-wide zero dummy when the vector is empty.
    T& Last()
    {
        if (count > 0) return items[count - 1];
        return Dummy();
    }

    T* First() { return count > 0 ? items : &Dummy(); }

    TVector& RemoveDuplicates()
    {
        if (count <= 0) return *this;
        QuickSort(0, count - 1);
        InsertionSort(0, count - 1);
        int32_t out = 1;
        for (int32_t k = 1; k < count; ++k)
            if (!(items[k] == items[out - 1])) items[out++] = items[k];
        count = out;
        return *this;
    }

    // Both vectors sorted ascending: keeps the values that also occur in
    // other, each as often as it occurs in both. Reads neither vector past
    // its count.
    TVector& Intersection(const TVector& other)
    {
        int32_t out = 0, k = 0;
        for (int32_t i = 0; i < other.count && k < count; ++i) {
            while (k < count && items[k] < other.items[i]) ++k;
            if (k < count && items[k] == other.items[i]) items[out++] = items[k++];
        }
        count = out;
        return *this;
    }

    // Quicksort down to segments of at most 33 elements, which are left for
    // InsertionSort: callers run the two as a pair.
    void QuickSort(int32_t lo, int32_t hi)
    {
        T* a = items;
        while (hi - lo > 32) {
            int32_t mid = (lo + hi) >> 1;
            Swap(a[mid], a[hi - 1]);
            if (a[hi - 1] < a[lo]) Swap(a[hi - 1], a[lo]);
            if (a[hi] < a[lo]) Swap(a[hi], a[lo]);
            if (a[hi] < a[hi - 1]) Swap(a[hi], a[hi - 1]);
            T pivot = a[hi - 1];
            int32_t i = lo, j = hi - 1;
            for (;;) {
                do ++i; while (a[i] < pivot);
                do --j; while (pivot < a[j] && j > lo + 1);
                if (i >= j) break;
                Swap(a[i], a[j]);
            }
            Swap(a[i], a[hi - 1]);
            QuickSort(lo, i - 1);
            lo = i + 1;
        }
    }

    // One backward pass brings the minimum to lo, where it serves as the
    // sentinel of the insertion pass.
    void InsertionSort(int32_t lo, int32_t hi)
    {
        T* a = items;
        for (int32_t k = hi; k > lo; --k)
            if (a[k] < a[k - 1]) Swap(a[k - 1], a[k]);
        if (hi < lo + 2) return;
        for (int32_t i = lo + 2; i <= hi; ++i) {
            T v = a[i];
            int32_t j = i;
            while (v < a[j - 1]) {
                a[j] = a[j - 1];
                --j;
            }
            a[j] = v;
        }
    }

    // Reorders entries lo..hi of the attached index vector so that the values
    // of this vector at those indices ascend.
    void SortIndex(int32_t lo, int32_t hi)
    {
        while (hi - lo >= 3) {
            int32_t mid = (lo + hi) >> 1;
            SwapIndex(mid, hi - 1);
            if (Key(hi - 1) < Key(lo)) SwapIndex(hi - 1, lo);
            if (Key(hi) < Key(lo)) SwapIndex(hi, lo);
            if (Key(hi) < Key(hi - 1)) SwapIndex(hi, hi - 1);
            T pivot = Key(hi - 1);
            int32_t i = lo, j = hi - 1;
            for (;;) {
                do ++i; while (Key(i) < pivot);
                do --j; while (pivot < Key(j) && j > lo + 1);
                if (i >= j) break;
                SwapIndex(i, j);
            }
            SwapIndex(i, hi - 1);
            SortIndex(lo, i - 1);
            lo = i + 1;
        }
        if (hi - lo == 1) {
            if (Key(hi) < Key(lo)) SwapIndex(hi, lo);
        } else if (hi - lo == 2) {
            if (Key(hi - 1) < Key(lo)) SwapIndex(hi - 1, lo);
            if (Key(hi) < Key(lo)) SwapIndex(hi, lo);
            if (Key(hi) < Key(hi - 1)) SwapIndex(hi, hi - 1);
        }
    }

    void SwapIndex(int32_t a, int32_t b)
    {
        TVector<int>& index = *sortIndex;
        int t = index[a];
        index[a] = index[b];
        index[b] = t;
    }

private:
    // A slot that comes into use, by growth or by a count raised again within
    // the storage, reads as zero.
    void Raise(int32_t n)
    {
        for (int32_t k = count; k < n; ++k) items[k] = T();
        count = n;
    }

    T Key(int32_t k) { return (*this)[(*sortIndex)[k]]; }

    static void Swap(T& a, T& b)
    {
        T t = a;
        a = b;
        b = t;
    }

    static T& Dummy()
    {
        static T dummy{};
        dummy = T();
        return dummy;
    }
};
