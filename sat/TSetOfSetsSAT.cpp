#include <memory>

#include "sat/TSATPB.h"

// No destructor runs for a constructor that fails: the sets copied before
// memory ran out are deleted here.
TSetOfSetsSAT::TSetOfSetsSAT(const TSetOfSetsSAT& other)
{
    try {
        *this = other;
    } catch (...) {
        Clear();
        throw;
    }
}

TSetOfSetsSAT::~TSetOfSetsSAT() { Clear(); }

TVector<int32_t>* TSetOfSetsSAT::NewSet()
{
    // Held until the store has room for it: a store that cannot grow would
    // otherwise lose it.
    auto set = std::make_unique<TVector<int32_t>>();
    sets.Add(set.get());
    return set.release();
}

void TSetOfSetsSAT::AddSets(int32_t n)
{
    for (int32_t k = 0; k < n; ++k) NewSet();
}

// The pointer array stays allocated: stores are cleared and refilled on every load.
void TSetOfSetsSAT::Clear()
{
    for (int32_t k = 0; k < sets.count; ++k) {
        delete sets.items[k];
        sets.items[k] = nullptr;
    }
    sets.count = 0;
}

void TSetOfSetsSAT::Free()
{
    Clear();
    sets.Size(0);
}

TSetOfSetsSAT& TSetOfSetsSAT::operator=(const TSetOfSetsSAT& other)
{
    if (this == &other) return *this;
    Clear();
    sets.Count(other.sets.count);
    for (int32_t k = 0; k < other.sets.count; ++k) {
        const TVector<int32_t>* source = other.sets.items[k];
        sets.items[k] = source ? new TVector<int32_t>(*source) : nullptr;
    }
    return *this;
}

TVector<int32_t>& TSetOfSetsSAT::operator[](int32_t i)
{
    TVector<int32_t>*& set = sets[i];
    if (!set) set = new TVector<int32_t>();
    return *set;
}
