// Removals from TVector rows and TSetOfSets tables that keep the order of
// what stays. TVector itself only grows; the editing operations of the
// engine shrink its lists with these.
#pragma once

#include <cstdint>

#include "engine/TSetOfSets.h"
#include "engine/TVector.h"

// Removes entry pos (later entries move down); an index outside the vector
// does nothing.
template <class T>
void RemoveAt(TVector<T>& v, int32_t pos)
{
    if (pos < 0 || pos >= v.count) return;
    for (int32_t k = pos + 1; k < v.count; ++k) v.items[k - 1] = v.items[k];
    --v.count;
}

// Removes every entry equal to value.
template <class T>
void RemoveValue(TVector<T>& v, const T& value)
{
    int32_t out = 0;
    for (int32_t k = 0; k < v.count; ++k)
        if (!(v.items[k] == value)) v.items[out++] = v.items[k];
    v.count = out;
}

template <class T>
bool Contains(const TVector<T>& v, const T& value)
{
    for (int32_t k = 0; k < v.count; ++k)
        if (v.items[k] == value) return true;
    return false;
}

// Deletes row i of the table; later rows move down. An index outside the
// table does nothing.
template <class T>
void DeleteRow(TSetOfSets<T>& table, int32_t i)
{
    if (i < 0 || i >= table.count) return;
    delete table.items[i];
    for (int32_t k = i + 1; k < table.count; ++k) table.items[k - 1] = table.items[k];
    table.items[table.count - 1] = nullptr;
    --table.count;
}
