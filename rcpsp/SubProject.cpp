// Bounds that run the whole lower-bound chain on a schedule of their own:
// the full bound of the empty schedule, and the sub-project bound, which
// takes the full bound of the part of the network between an activity and a
// later one as the least time between them.
#include <memory>
#include <new>

#include "rcpsp/CRCPSP.h"
#include "rcpsp/CSchedule.h"

namespace {

// The chain level that runs every bound, the max-bound step included.
constexpr int kDeepestLevel = 9;

// Position of activity a in the list, -1 when it is not there.
int32_t PositionIn(const TVector<int>& list, int32_t a)
{
    for (int32_t p = 0; p < list.count; ++p)
        if (list.items[p] == a) return p;
    return -1;
}

} // namespace

CRCPSP* CRCPSP::CreateSubProject(TVector<int>* list)
{
    // Held until it is whole: building it may run out of memory.
    std::unique_ptr<CRCPSP> sub(new (std::nothrow) CRCPSP());
    if (!sub) return nullptr;
    const int32_t n = list ? list->count : ActivityCount() + 2;
    const int32_t resources = ResourceCount();
    sub->SetActivityCount(n - 2);
    sub->SetResourceCount(resources);
    for (int32_t k = 1; k <= resources; ++k) sub->SetCapacity(k, Capacity(k));

    for (int32_t g = 0; g < n; ++g) {
        const int32_t item = list ? list->items[g] : g;
        if (g != 0 && g != n - 1) {
            sub->SetDuration(g, Duration(item));
            for (int32_t k = 1; k <= resources; ++k) sub->SetCurrentRequirement(g, k, CurrentRequirement(item, k));
        }
        for (int32_t j = 1; j <= PredecessorCount(item); ++j) {
            const int32_t p = Predecessor(item, j);
            const int32_t pos = list ? PositionIn(*list, p) : p;
            // AddPrecedence keeps only arcs between two real activities of
            // the new engine, from an earlier to a later position.
            if (pos >= 0) sub->AddPrecedence(pos, g);
        }
    }
    sub->Preprocess();
    return sub.release();
}

int CRCPSP::FullLowerBound()
{
    std::unique_ptr<CSchedule> schedule(CSchedule::Create(this));
    // Without a schedule the engine's own windows are the empty schedule's.
    if (!schedule) return ActivityCount() >= 0 ? earliestStart[ActivityCount() + 1] : 0;
    schedule->Schedule(0, 0, true, -1, -1);
    TVector<int> es(schedule->earliestStart);
    TVector<int> ls(schedule->latestStart);
    TVector<int> starts(schedule->starts);
    schedule.reset();
    return LowerBound(kDeepestLevel, es, ls, starts);
}

bool CRCPSP::SubProjectBound(int a, TVector<int>& ES, TVector<int>& LS)
{
    // A sub-project has the selected modes' durations and requirements,
    // which other schedules need not use, and no SAT part: its bound is a
    // lag of every schedule only in a single-mode instance without one.
    if (multiMode || sat.VariableCount() > 0) return false;
    const int32_t N = ActivityCount();
    if (N < 1) return false;
    const int32_t sink = N + 1;

    TVector<int> unused, trialLS;
    TrialWindows(ES, LS, unused, trialLS);
    // A trial bound that already leaves some activity no room is refuted by
    // nothing this bound adds; raising on it would raise without end once
    // the bound passes the windows' horizon.
    if (LS.items[sink] < ES.items[sink]) return false;
    for (int32_t i = 0; i <= sink; ++i)
        if (trialLS.items[i] < ES.items[i]) return false;

    if (transitiveSuccessors.Count() != duration.count || transitivePredecessors.Count() != duration.count)
        PrecedenceClosure(transitiveSuccessors, &transitivePredecessors);

    for (int32_t i = 0; i <= sink; ++i) {
        if (SuccessorCount(i) <= 1) continue;
        const TVector<int>& later = transitiveSuccessors[i];
        for (int32_t s = 0; s < later.count; ++s) {
            const int32_t g = later.items[s];
            if ((i == 0 && g == sink) || PredecessorCount(g) <= 1) continue;
            TVector<int> between(later);
            between.Intersection(transitivePredecessors[g]);
            if (between.count == 0) continue;
            between.Add(i);
            between.Add(g);
            between.RemoveDuplicates();

            const std::unique_ptr<CRCPSP> sub(CreateSubProject(&between));
            if (!sub) continue;
            const int32_t subSink = sub->ActivityCount() + 1;
            bool raised = false;
            if (sub->SuccessorCount(0) > 1 && sub->PredecessorCount(subSink) > 1) {
                sub->FullLowerBound();
                const int v = sub->lowerBound;
                if (v > 0 && PropagateWindows(ES, trialLS, i, g, v)) {
                    if (a < ES.items[sink]) lowerBound = ES.items[sink];
                    else if (trialLS.items[0] < 0) lowerBound = a - trialLS.items[0];
                    else lowerBound = a + 1;
                    raised = true;
                }
            }
            if (raised) return true;
        }
    }
    return false;
}
