// The modes of one activity read straight from the engine's rows. The
// reductions, the mode selections and the resource indicators look at every
// mode of every activity on every resource, several times per instance; the
// guarded accessors check the indices and the growth of the rows on every
// value, so these loops make an activity's rows whole once and then read
// them directly.
#pragma once

#include <cstdint>
#include <vector>

#include "rcpsp/CRCPSP.h"

struct ModeRows {
    int32_t modes;
    const int* duration;     // entry m-1: the duration of mode m
    const int* requirement;  // as the modeRequirement row: ModeRequirementIndex(modes, k, m)
    const int* current;      // entry k-1: the requirement of the selected mode

    int32_t Duration(int32_t m) const { return duration[m - 1]; }
    int32_t Requirement(int32_t k, int32_t m) const { return requirement[ModeRequirementIndex(modes, k, m)]; }
    // Whether some mode needs resource k: the activity uses it.
    bool Uses(int32_t k) const
    {
        for (int32_t m = 1; m <= modes; ++m)
            if (Requirement(k, m) > 0) return true;
        return false;
    }
};

// Row i of a table, without the growth test of the index when the row is
// there already.
inline TVector<int>& RowOf(TSetOfSets<int>& table, int32_t i)
{
    return i >= 0 && i < table.count && table.items[i] ? *table.items[i] : table[i];
}

// Makes row of v at least n entries long, the new ones 0, as a guarded read
// of entry n-1 would.
inline int* WholeRow(TVector<int>& v, int64_t n)
{
    if (v.count < n) static_cast<void>(v[static_cast<int32_t>(n - 1)]);
    return v.items;
}

// The modes of activity i (1..N) as CRCPSP::ModeDuration,
// CRCPSP::Requirement and CRCPSP::CurrentRequirement read them: a
// single-mode activity is one mode of its current duration and
// requirements. The pointers stay valid until the activity's modes or
// requirements are edited.
inline ModeRows ModeRowsOf(CRCPSP& engine, int32_t i)
{
    const int32_t resources = engine.ResourceCount();
    const int* current = WholeRow(RowOf(engine.requirement, i), resources);
    if (!engine.multiMode) return {1, engine.duration.items + i, current, current};
    const TVector<int>& durations = RowOf(engine.modeDuration, i);
    const int* requirement = WholeRow(RowOf(engine.modeRequirement, i), int64_t{durations.count} * resources);
    return {durations.count, durations.items, requirement, current};
}

// The modes of every activity, entry i for activity i (entry 0 unused): read
// once for loops over all activities and resources. An edit of an activity's
// modes needs its entry read again.
inline std::vector<ModeRows> ModeRowsOfAll(CRCPSP& engine)
{
    const int32_t n = engine.ActivityCount();
    std::vector<ModeRows> rows(static_cast<size_t>(n > 0 ? n : 0) + 1, ModeRows{0, nullptr, nullptr, nullptr});
    for (int32_t i = 1; i <= n; ++i) rows[static_cast<size_t>(i)] = ModeRowsOf(engine, i);
    return rows;
}
