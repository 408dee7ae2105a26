// CSchedule: a partial schedule of the instance held by a CRCPSP, with a
// resource profile that checks and places start times, its own time windows
// and a lower bound on the makespan of any completion.
//
// Placements with window update propagate the new start and ask the engine's
// lower-bound chain for the bound; a complete schedule that beats the
// engine's upper bound is handed to the engine as its best schedule. Checked
// placements in index order push their starts on in one sweep instead, with
// the same answers and bounds (see deferPushes). Placements without window
// update leave the windows and the bound behind the starts; whatever reads
// them next brings them up to every placed start first (see Settle).
#pragma once

#include <cstdint>

#include "engine/TSetOfSets.h"
#include "engine/TVector.h"

class CRCPSP;

class CSchedule {
public:
    int32_t bound;
    int32_t scheduledCount;      // placements made minus removals
    TSetOfSets<int> profile;     // row k-1: free capacity of resource k per instant
    TVector<int> earliestStart;  // the schedule's own windows
    TVector<int> latestStart;
    TVector<int> starts;         // -1: not placed
    CRCPSP* engine;              // not owned
    BMatrix* placed;             // owned; bit i while activity i is placed

    CSchedule(CRCPSP* engine, bool noReset = false);
    CSchedule(const CSchedule&) = delete;
    CSchedule& operator=(const CSchedule&) = delete;
    virtual ~CSchedule();

    // A new schedule for the engine (reset), or null when it, or the resource
    // profile the engine's horizon needs, cannot be allocated.
    static CSchedule* Create(CRCPSP* engine);

    virtual CSchedule* Clone();
    virtual void Reset();
    virtual void Schedule(int activity, int time, bool update, int advance, int givenBound);
    virtual int StartTime(int activity);
    virtual void Unschedule(int activity, int start, bool warn);

    int ScheduleEarliest(int activity);
    int CheckAndSchedule(int activity, int time);
    // The checks of CheckAndSchedule, with the same answers and messages,
    // but a start that fits is placed without window update: neither the
    // windows nor the bound follow it until something reads them. For a
    // caller that asks no more than whether each start fits, as the check
    // of a submitted schedule without a SAT part.
    int CheckAndScheduleWithoutWindows(int activity, int time);
    int LowerBoundLevel();

    // Checked placements in index order push each start on to the later
    // activities only when the next one is placed: the windows of the
    // activities not yet placed may then lag behind (the sink's never does;
    // the next one's is brought up to date when it is placed). Settle brings
    // every window up to date, also after placements without window update,
    // whose bound it then makes the one placements with window update give;
    // every other operation that reads the windows settles first, and a
    // caller reads the bound after it. False: every placement pushes at
    // once.
    bool deferPushes = true;
    void Settle();

    // False when the last Reset could not allocate the whole profile; the
    // profile then has no rows and every instant reads as having no capacity.
    bool ProfileHeld() const { return profileHeld; }
    // Free capacity of resource k at instant u: none before 0, at or after
    // the engine's upper bound, or past the profile.
    int Free(int k, int u) const;

private:
    int32_t ActivityCount() const;
    bool WindowsLoaded() const;
    void LoadWindows();
    void Take(int activity, int time, int sign);
    int Check(int activity, int time);
    void AskBound(bool settled);
    void CompletionTest();
    void FixWindow(int activity, int time, bool settled);
    bool SettledStillHolds();
    void Record(int activity, int time);
    bool AllocateProfile(int32_t resources, int32_t length);
    bool PlacedHeld() const;
    bool FitsPlainly(int activity, int time) const;
    bool PlaceDeferred(int activity, int time);
    bool TailsReady();
    void PushThrough(int32_t end);

    bool profileHeld = false;
    bool overbooked = false;  // some free capacity below 0
    // Some activity was placed without window update since the windows were
    // loaded: they do not yet hold its start.
    bool windowsBehind = false;
    // The windows are what the chain's ApplyPartialSchedule would make of
    // them for the placed activities, as of this upper bound and these
    // engine windows of the sink: the chain then skips that work (see
    // BoundChain.cpp).
    bool windowsSettled = false;
    int32_t settledBound = -1;
    int32_t settledHorizon = -1;
    int32_t settledStart = -1;
    int32_t placedReal = 0;  // real activities placed (by the bits)

    // The deferred pushes: activities 0..prefix-1 are placed and no other
    // (while inPrefix holds); while lagging, those below pushed have pushed
    // their starts on to their successors and the others have not. tails[i] is the longest way from i to the
    // sink (i's duration and those of the activities between), -1 where
    // there is none; tailState 0: not yet known, 1: known, -1: the network
    // does not allow deferring (an arc that does not lead to a higher index).
    bool inPrefix = true;
    bool lagging = false;  // windows of activities not yet placed lag behind
    int32_t prefix = 0;
    int32_t pushed = 0;
    int tailState = 0;
    TVector<int> tails;
};
