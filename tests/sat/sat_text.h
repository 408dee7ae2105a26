// Helpers shared by the SAT engine tests: loading texts, writing them back
// into a string, and reading the store as plain vectors.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sat/TSATPB.h"

namespace sat_test {

inline TVector<int32_t> Values(const std::vector<int32_t>& values)
{
    TVector<int32_t> v;
    for (int32_t x : values) v.Add(x);
    return v;
}

inline std::vector<int32_t> Vector(const TVector<int32_t>& v) { return std::vector<int32_t>(v.items, v.items + v.count); }

// LoadText on a copy of the text (the engine changes its buffer).
inline bool Load(TSATPB& sat, const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return sat.LoadText(buffer.data());
}

inline std::string Saved(TSATPB& sat)
{
    char* data = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&data, &size);
    sat.SaveInstance(file);
    std::fclose(file);
    std::string text(data, size);
    std::free(data);
    return text;
}

inline std::vector<int32_t> Slot(TSATPB& sat, int32_t index)
{
    const TVector<int32_t>* clause = sat.clauses.At(index);
    return clause ? Vector(*clause) : std::vector<int32_t>();
}

// The active clauses of the store, in slot order.
inline std::vector<std::vector<int32_t>> Stored(TSATPB& sat)
{
    std::vector<std::vector<int32_t>> out;
    for (int32_t s = 0; s < sat.clauses.Count(); ++s) {
        std::vector<int32_t> c = Slot(sat, s);
        if (!c.empty() && c[0] != 0) out.push_back(c);
    }
    return out;
}

// 1 true, 0 false, -1 unassigned.
inline int State(TSATPB& sat, int32_t v) { return sat.LiteralState(v); }

}  // namespace sat_test
