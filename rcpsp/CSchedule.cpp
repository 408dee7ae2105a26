// The partial schedule: placing and removing activities on the resource
// profile, the checked placement of submitted start times, and the window
// update with the chain's bound after every placement.
#include "rcpsp/CSchedule.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "rcpsp/CRCPSP.h"

int32_t g_lastScheduled = 0;

namespace {

constexpr int64_t kMaxProfileCells = int64_t{1} << 28;

// Sets every cell of a profile row to c: the first cell, then copies of the
// part already set, doubling (a row is refilled at every reset).
void FillRow(int* row, int32_t count, int c)
{
    if (count <= 0) return;
    row[0] = c;
    for (int32_t done = 1; done < count; done *= 2)
        std::memcpy(row + done, row, sizeof(int) * static_cast<size_t>(std::min(done, count - done)));
}

// Deletes rows from..count-1 outright and shortens the table to them. A
// table keeps the rows it drops, with their storage, for the rows it makes
// next; a profile takes its rows itself, so kept ones would only hold an
// old horizon beside the live one.
void DropRows(TSetOfSets<int>& table, int32_t from)
{
    for (int32_t k = from; k < table.count; ++k) {
        delete table.items[k];
        table.items[k] = nullptr;
    }
    if (from < table.count) table.Count(from, 0);
}

}  // namespace

CSchedule::CSchedule(CRCPSP* owner, bool noReset)
    : bound(0), scheduledCount(0), engine(owner), placed(nullptr)
{
    placed = new (std::nothrow) BMatrix(engine ? engine->duration.count : 0);
    // No destructor runs for a constructor that fails.
    try {
        if (!noReset) CSchedule::Reset();
    } catch (...) {
        delete placed;
        throw;
    }
}

// The profile's rows go with it, kept for no reuse: nothing here needs
// memory.
CSchedule::~CSchedule() { delete placed; }

CSchedule* CSchedule::Create(CRCPSP* owner)
{
    std::unique_ptr<CSchedule> schedule(new (std::nothrow) CSchedule(owner, false));
    if (schedule && (!schedule->profileHeld || !schedule->PlacedHeld())) return nullptr;
    return schedule.release();
}

// The bit row of the placed activities has a bit for every activity; one
// whose words could not be had has none.
bool CSchedule::PlacedHeld() const
{
    return placed && placed->words && placed->bits == std::max(ActivityCount(), 0);
}

int32_t CSchedule::ActivityCount() const { return engine ? engine->duration.count : 0; }

// Every row of the profile is taken without throwing: a horizon too long to
// hold leaves an empty profile and profileHeld false, which the caller of
// Create turns into its out-of-memory message. Past 2^28 cells (a gigabyte) the
// horizon counts as one that cannot be held even where the system would
// promise the memory: filling it would exhaust the machine instead. The
// profile holds the memory of the live one and no more: a row of the right
// length is kept, any other row gives its cells back before new ones are
// taken, rows past the resources go, and a failure part-way drops every row.
bool CSchedule::AllocateProfile(int32_t resources, int32_t length)
{
    if (resources < 0) resources = 0;
    if (length < 0) length = 0;
    if (static_cast<int64_t>(resources) * length > kMaxProfileCells) {
        DropRows(profile, 0);
        return false;
    }
    DropRows(profile, resources);
    profile.Count(resources, 0);
    for (int32_t k = 0; k < resources; ++k) {
        TVector<int>*& row = profile.items[k];
        if (!row) row = new (std::nothrow) TVector<int>();
        if (row && row->allocated != length) {
            delete[] row->items;
            row->items = length > 0 ? new (std::nothrow) int[static_cast<size_t>(length)] : nullptr;
            row->allocated = row->items ? length : 0;
        }
        if (!row || row->allocated != length) {
            DropRows(profile, 0);
            return false;
        }
        row->count = length;
    }
    return true;
}

void CSchedule::Reset()
{
    const int32_t n = ActivityCount();
    starts.Count(0);
    starts.Count(n);
    std::fill(starts.items, starts.items + starts.count, -1);
    if (placed) std::fill(placed->words, placed->words + BMatrix::WordCount(placed->bits), 0u);
    scheduledCount = 0;
    placedReal = 0;
    windowsSettled = false;
    windowsBehind = false;
    inPrefix = true;
    lagging = false;
    prefix = 0;
    pushed = 0;
    tailState = 0;

    // The profile reaches the engine's upper bound even when that lies past
    // the sum of durations, so that no check in front of it reads missing
    // instants as free or as missing.
    const int32_t resources = engine ? engine->ResourceCount() : 0;
    int32_t length = engine ? engine->durationSum : 0;
    if (engine && engine->upperBound > length) length = engine->upperBound;
    // A reset of the same shape (the profile test resets once per pass)
    // refills the rows it has.
    profileHeld = AllocateProfile(resources, length);
    overbooked = false;
    for (int32_t k = 0; k < profile.count; ++k) {
        TVector<int>& row = *profile.items[k];
        const int c = engine->Capacity(k + 1);
        if (c < 0) overbooked = true;
        FillRow(row.items, row.count, c);
    }

    earliestStart.Count(0);
    latestStart.Count(0);
    bound = engine ? engine->lowerBound : 0;
}

CSchedule* CSchedule::Clone()
{
    // Windows and a bound left behind by placements without window update
    // stay behind in the copy, which settles them when it is read: settling
    // costs a propagation per placed activity, which the check of a
    // submitted schedule would pay for every best copy it makes and never
    // read.
    if (!windowsBehind) Settle();
    // Held until it is whole: the copies of the windows and starts below
    // may run out of memory.
    std::unique_ptr<CSchedule> copy(new (std::nothrow) CSchedule(engine, true));
    if (!copy) return nullptr;
    const int32_t length = profile.count > 0 ? profile.items[0]->count : 0;
    if (!copy->PlacedHeld() || !copy->AllocateProfile(profile.count, length)) return nullptr;
    for (int32_t k = 0; k < profile.count; ++k) {
        const TVector<int>& from = *profile.items[k];
        TVector<int>& to = *copy->profile.items[k];
        std::copy(from.items, from.items + std::min(from.count, to.count), to.items);
    }
    copy->profileHeld = profileHeld;
    copy->overbooked = overbooked;
    copy->starts = starts;
    copy->earliestStart = earliestStart;
    copy->latestStart = latestStart;
    if (placed) *copy->placed = *placed;
    copy->bound = bound;
    copy->scheduledCount = scheduledCount;
    copy->placedReal = placedReal;
    copy->deferPushes = deferPushes;
    copy->windowsBehind = windowsBehind;
    copy->inPrefix = inPrefix;
    copy->prefix = prefix;
    return copy.release();
}

int CSchedule::StartTime(int activity)
{
    if (activity < 0 || activity >= ActivityCount() || activity >= starts.count) return -1;
    return starts.items[activity];
}

int CSchedule::Free(int k, int u) const
{
    if (!engine || k < 1 || k > profile.count || u < 0 || u >= engine->upperBound) return 0;
    const TVector<int>& row = *profile.items[k - 1];
    return u < row.count ? row.items[u] : 0;
}

// Takes sign x the requirement of the activity from the profile over its
// execution (-1 gives it back); instants outside the profile are left alone.
void CSchedule::Take(int activity, int time, int sign)
{
    if (!engine->IsActivity(activity)) return;
    const int d = engine->duration.items[activity];
    const TVector<int>& need = engine->requirement[activity];
    for (int32_t k = 1; k <= profile.count && k <= need.count; ++k) {
        const int r = need.items[k - 1];
        if (r == 0) continue;
        TVector<int>& row = *profile.items[k - 1];
        int64_t first = time < 0 ? 0 : time;
        int64_t last = static_cast<int64_t>(time) + d;
        if (last > row.count) last = row.count;
        int* cell = row.items;
        for (int64_t u = first; u < last; ++u) {
            cell[u] -= sign * r;
            if (cell[u] < 0) overbooked = true;
        }
    }
}

// True when the activity fits at t on every resource it needs, read
// straight from the rows. Only an overbooked profile (a cell below 0, which
// even a resource the activity does not use would report as short) needs
// the ordered scan of CheckAndSchedule to decide.
bool CSchedule::FitsPlainly(int i, int t) const
{
    if (overbooked || !engine->IsActivity(i)) return !overbooked;
    const int64_t d = engine->duration.items[i];
    if (d <= 0) return true;
    const TVector<int>& need = engine->requirement[i];
    for (int32_t k = 1; k <= need.count; ++k) {
        const int r = need.items[k - 1];
        if (r <= 0) continue;
        if (k > profile.count || t < 0) return false;
        const TVector<int>& row = *profile.items[k - 1];
        const int64_t limit = std::min<int64_t>(engine->upperBound, row.count);
        if (t + d > limit) return false;
        const int* cell = row.items;
        for (int64_t u = t; u < t + d; ++u)
            if (cell[u] < r) return false;
    }
    return true;
}

bool CSchedule::WindowsLoaded() const
{
    const int32_t n = ActivityCount();
    return earliestStart.count >= n && latestStart.count >= n;
}

// The engine's windows, with every activity placed so far fixed at its
// start and pushed on, in index order as the chain fixes a partial
// schedule: windows loaded after some placements must hold them too, or an
// activity placed by its window could start before a placed predecessor
// ends. The bound is the one the windows give, the upper bound once one of
// them has emptied.
void CSchedule::LoadWindows()
{
    const int32_t n = ActivityCount();
    earliestStart.Count(n);
    latestStart.Count(n);
    for (int32_t i = 0; i < n; ++i) {
        earliestStart.items[i] = i < engine->earliestStart.count ? engine->earliestStart.items[i] : 0;
        latestStart.items[i] = i < engine->latestStart.count ? engine->latestStart.items[i] : 0;
    }
    windowsSettled = false;
    windowsBehind = false;
    lagging = false;
    tailState = 0;
    bool emptied = false;
    for (int32_t i = 0; i < n && i < starts.count; ++i) {
        const int t = starts.items[i];
        if (t < 0) continue;
        earliestStart.items[i] = t;
        latestStart.items[i] = t;
        if (engine->PropagateWindows(earliestStart, latestStart, i, -1, 0)) emptied = true;
    }
    if (n > 0) bound = emptied ? engine->upperBound : earliestStart.items[n - 1];
}

void CSchedule::AskBound(bool settled)
{
    CRCPSP::PartialState state{settled, placedReal};
    bound = engine->LowerBound(LowerBoundLevel(), earliestStart, latestStart, starts, &state);
    windowsSettled = state.windowsSettled;
    settledBound = engine->upperBound;
    const int32_t n = ActivityCount();
    settledHorizon = n > 0 && n <= engine->latestStart.count ? engine->latestStart.items[n - 1] : -1;
    settledStart = n > 0 && n <= engine->earliestStart.count ? engine->earliestStart.items[n - 1] : -1;
}

void CSchedule::CompletionTest()
{
    const int32_t n = ActivityCount();
    if (scheduledCount == n && StartTime(n - 1) < engine->upperBound) engine->NewBestSchedule(this);
}

// True while the windows are settled for the engine's present upper bound
// and sink windows: the chain would rebuild them as they are.
bool CSchedule::SettledStillHolds()
{
    const int32_t sink = ActivityCount() - 1;
    return windowsSettled && sink >= 0 && settledBound == engine->upperBound &&
           settledHorizon == engine->LatestStart(sink) && settledStart == engine->earliestStart[sink];
}

// The bookkeeping of a placement: the start, the counts, the resources.
// The windows are the caller's.
void CSchedule::Record(int a, int t)
{
    const int32_t n = ActivityCount();
    windowsSettled = false;
    if (starts.count < n) {
        const int32_t old = starts.count;
        starts.Count(n);
        for (int32_t i = old; i < n; ++i) starts.items[i] = -1;
    }
    ++scheduledCount;
    if (starts.items[a] < 0 && engine->IsActivity(a)) ++placedReal;
    if (inPrefix && starts.items[a] < 0 && a == prefix) ++prefix;
    else inPrefix = false;
    starts.items[a] = t;
    g_lastScheduled = a;
    if (placed) placed->Set(a, 1);
    Take(a, t, 1);
}

int CSchedule::LowerBoundLevel() { return engine ? engine->parameterValue[5] : 0; }

void CSchedule::Schedule(int a, int t, bool update, int advance, int givenBound)
{
    if (!engine) return;
    const int32_t n = ActivityCount();
    const bool placement = a >= 0 && a < n && t >= 0;
    if (placement && !update) {
        // Nothing here reads the windows: they catch up when next read.
        Record(a, t);
        windowsBehind = true;
        CompletionTest();
        return;
    }
    Settle();
    if (placement) {
        if ((a == 0 && t == 0) || !WindowsLoaded()) LoadWindows();
        // The windows stay what the chain would recompute when they were so
        // before and the new start lies inside its window.
        const bool settled = SettledStillHolds() && earliestStart.items[a] <= t && t <= latestStart.items[a];
        Record(a, t);
        FixWindow(a, t, settled);
        return;
    }
    if (a == -1) {
        if (!WindowsLoaded()) LoadWindows();
        windowsSettled = false;
        for (int32_t h = 0; h < n; ++h) {
            const bool atT = StartTime(h) == t;
            if (atT && latestStart.items[h] != t) earliestStart.items[h] = t;
            else if (!atT && StartTime(h) < 0 && advance >= 0 && earliestStart.items[h] < advance)
                earliestStart.items[h] = advance;
            else continue;
            if (engine->PropagateWindows(earliestStart, latestStart, h, -1, 0)) bound = engine->upperBound;
        }
        if (givenBound >= 0) bound = givenBound;
        else if (bound < engine->upperBound) AskBound(false);
        return;
    }
    if (a == -2) {
        std::printf("\nERROR: use CScheduleMU class instead.");
        return;
    }
    if (a == -3) {
        const int g = g_lastScheduled;
        if (g < 0 || g >= n) return;
        if (!WindowsLoaded()) LoadWindows();
        windowsSettled = false;
        FixWindow(g, t, false);
    }
}

// Activity g's window closed at t and pushed on; then the bound and the
// completion test, unless some window emptied (the bound is then the upper
// bound).
void CSchedule::FixWindow(int g, int t, bool settled)
{
    latestStart.items[g] = t;
    earliestStart.items[g] = t;
    if (engine->PropagateWindows(earliestStart, latestStart, g, -1, 0)) {
        bound = engine->upperBound;
        return;
    }
    AskBound(settled);
    CompletionTest();
}

void CSchedule::Unschedule(int activity, int start, bool warn)
{
    // Only a placed activity has anything to give back; its own start is
    // the one its resources were taken at.
    Settle();
    if (activity >= 0 && StartTime(activity) >= 0) {
        inPrefix = false;
        const int at = starts.items[activity];
        --scheduledCount;
        if (engine->IsActivity(activity)) --placedReal;
        starts.items[activity] = -1;
        if (placed) placed->Set(activity, 0);
        Take(activity, at, -1);
        windowsSettled = false;
    }
    if (warn) std::printf("\nERROR: should be used CScheduleMU");
}

int CSchedule::ScheduleEarliest(int i)
{
    if (!engine || i < 0 || i >= ActivityCount()) return -1;
    Settle();
    if (!WindowsLoaded()) LoadWindows();
    int c = earliestStart.items[i];
    const int last = latestStart.items[i];
    if (last < c) return -1;
    const int d = engine->Duration(i);
    const int32_t resources = engine->ResourceCount();
    // From the last instant backwards: a conflict at offset o moves the start
    // past it at once, since no start up to c + o can avoid it.
    for (int o = d - 1; o >= 0;) {
        bool moved = false;
        for (int32_t k = resources; k >= 1 && !moved; --k) {
            if (Free(k, c + o) < engine->CurrentRequirement(i, k)) {
                c = c + o + 1;
                if (last < c) return -1;
                moved = true;
            }
        }
        o = moved ? d - 1 : o - 1;
    }
    Schedule(i, c, true, -1, -1);
    return c;
}

int CSchedule::CheckAndSchedule(int i, int t)
{
    if (!engine || i < 0 || i >= ActivityCount()) return -1;
    const int result = Check(i, t);
    // A start that fits goes in with the windows following it, deferred
    // where that gives the same result.
    if (result >= 0 && !PlaceDeferred(i, t)) Schedule(i, t, true, -1, -1);
    return result;
}

int CSchedule::CheckAndScheduleWithoutWindows(int i, int t)
{
    if (!engine || i < 0 || i >= ActivityCount()) return -1;
    const int result = Check(i, t);
    if (result >= 0) Schedule(i, t, false, -1, -1);
    return result;
}

// The checks of a submitted start, in their order: t when it fits, else
// the negative answer with its message printed. Only the engine's windows,
// the starts and the profile are read, never the schedule's own windows.
int CSchedule::Check(int i, int t)
{
    const bool inWindow = i < engine->earliestStart.count && i < engine->latestStart.count &&
                          t >= engine->earliestStart.items[i] && t <= engine->latestStart.items[i];
    if (!inWindow) {
        std::printf("\nTime window error.");
        return -1;
    }
    const TVector<int>& before = engine->predecessors[i];
    for (int32_t x = before.count - 1; x >= 0; --x) {
        const int p = before.items[x];
        const int s = p >= 0 && p < starts.count ? starts.items[p] : -1;
        if (s < 0) return -1;
        if (static_cast<int64_t>(t) < static_cast<int64_t>(s) + engine->Duration(p)) {
            std::printf("\nPrecedence violation (%d to %d).", p + 1, i + 1);
            return -1;
        }
    }
    if (FitsPlainly(i, t)) return t;
    const int d = engine->Duration(i);
    const int32_t resources = engine->ResourceCount();
    for (int o = d - 1; o >= 0; --o) {
        const int64_t u = static_cast<int64_t>(t) + o;
        for (int32_t k = resources; k >= 1; --k) {
            const int r = engine->CurrentRequirement(i, k);
            const int free = u > INT32_MAX ? 0 : Free(k, static_cast<int>(u));
            if (free < r) {
                std::printf("\nResource violation (number %d, at instant %lld, needed %d available %d for schedule "
                            "activity %d)",
                            k, static_cast<long long>(u), r, free, i + 1);
                return -(o + 1);
            }
        }
    }
    return t;
}

// The longest way from every activity to the sink, once per loaded windows;
// deferring needs every arc to lead to a higher index (so that the
// activities before the next one are all its possible predecessors) and no
// negative duration.
bool CSchedule::TailsReady()
{
    if (tailState != 0) return tailState > 0;
    tailState = -1;
    const int32_t n = ActivityCount();
    tails.Count(n);
    for (int32_t i = n - 1; i >= 0; --i) {
        const int64_t d = engine->Duration(i);
        if (d < 0) return false;
        int64_t longest = i == n - 1 ? 0 : -1;
        const TVector<int>& after = engine->successors[i];
        for (int32_t x = 0; x < after.count; ++x) {
            const int32_t v = after.items[x];
            if (v < 0 || v >= n) continue;
            if (v <= i) return false;
            if (tails.items[v] >= 0 && tails.items[v] + d > longest) longest = tails.items[v] + d;
        }
        if (longest > INT32_MAX) return false;
        tails.items[i] = static_cast<int>(longest);
    }
    tailState = 1;
    return true;
}

// Pushes the windows of activities pushed..end-1 on to their successors,
// in index order: each value is final before it is pushed.
void CSchedule::PushThrough(int32_t end)
{
    const int32_t n = ActivityCount();
    int* e = earliestStart.items;
    for (int32_t g = pushed; g < end && g < n; ++g) {
        const int finish = e[g] + engine->Duration(g);
        const TVector<int>& after = engine->successors[g];
        for (int32_t x = 0; x < after.count; ++x) {
            const int32_t v = after.items[x];
            if (v >= 0 && v < n && e[v] < finish) e[v] = finish;
        }
    }
    if (end > pushed) pushed = end;
}

void CSchedule::Settle()
{
    if (windowsBehind) {
        // Placements without window update left the windows and the bound
        // where they were. They take every start now, loaded or not, as a
        // placement with window update would have loaded them; and the
        // bound is the chain's for those windows, as that placement would
        // have asked it (at level 0 the chain gives the sink's earliest
        // start, which LoadWindows has set).
        windowsBehind = false;
        LoadWindows();
        if (bound < engine->upperBound && LowerBoundLevel() > 0) AskBound(false);
        return;
    }
    if (!lagging) return;
    PushThrough(ActivityCount());
    lagging = false;
}

// A checked placement of the next activity in index order without pushing
// its start on at once. It is taken only where the result is the one of a
// placement with window update: the windows are settled (the fixpoint the
// chain would rebuild, so they already hold every precedence), the start
// lies inside the activity's window, and the chain reads no window but the
// sink's (level 0). The start moves no predecessor's latest start: that of
// a placed activity is its start, and CheckAndSchedule has found every
// predecessor ending by the start. So the push at once would move only
// later activities, none of them past its latest start (the latest starts
// hold every precedence, and the start is at most the activity's own), and
// the sink to the start plus the longest way from the activity to it.
// False leaves the placement to Schedule.
bool CSchedule::PlaceDeferred(int a, int t)
{
    if (!deferPushes || !engine || windowsBehind || !inPrefix || a != prefix || a <= 0) return false;
    const int32_t n = ActivityCount();
    if (a >= n || !WindowsLoaded() || starts.count < n) return false;
    if (LowerBoundLevel() != 0 || engine->parameterValue[4] == 2) return false;
    if (!SettledStillHolds() || !TailsReady()) return false;
    const int32_t sink = n - 1;

    // Everything before a is placed for good: pushing those starts on gives
    // a the window the pushes at once would have given it.
    if (!lagging) pushed = a;
    PushThrough(a);
    lagging = true;
    int* e = earliestStart.items;
    int* l = latestStart.items;
    if (t < e[a] || t > l[a]) return false;
    const int64_t reach = tails.items[a] < 0 ? -1 : static_cast<int64_t>(t) + tails.items[a];
    if (reach > INT32_MAX) return false;

    Record(a, t);
    l[a] = t;
    e[a] = t;
    if (reach > e[sink]) e[sink] = static_cast<int>(reach);
    AskBound(true);
    CompletionTest();
    return true;
}
