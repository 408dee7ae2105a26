// The lower-bound chain a partial schedule asks at every placement: the
// windows brought up to date with the upper bound, then up to thirteen
// bounds in a fixed order, each run only while it earns its keep; and the
// operations around it (the best schedule, the bounds that need a schedule
// of their own, the maximum of the cheaper bounds).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "rcpsp/CRCPSP.h"
#include "rcpsp/CSchedule.h"

namespace {

// Smallest level at which each bound of the chain may run.
constexpr int kFromLevel[13] = {0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 7, 8, 8};
// Last bound that may run at each level 0..8.
constexpr int kLastBound[9] = {0, 1, 2, 4, 5, 6, 8, 10, 12};

int StartOf(const TVector<int>& starts, int32_t i) { return i < starts.count ? starts.items[i] : -1; }

}  // namespace

int CRCPSP::ApplyPartialSchedule(TVector<int>& es, TVector<int>& ls, TVector<int>& starts)
{
    const int32_t n = duration.count;
    if (n < 1) return 0;
    if (es.count < n) es.Count(n);
    if (ls.count < n) ls.Count(n);
    if (ls.items[n - 1] < upperBound) return 0;
    for (int32_t i = 0; i < n; ++i) {
        es.items[i] = i < earliestStart.count ? earliestStart.items[i] : 0;
        ls.items[i] = i < latestStart.count ? latestStart.items[i] : 0;
        const int s = StartOf(starts, i);
        if (s >= 0 && ls.items[i] < s) return upperBound;
    }
    const bool fixLatest = parameterValue[4] != 2;
    for (int32_t i = 0; i < n; ++i) {
        const int s = StartOf(starts, i);
        if (s < 0) continue;
        es.items[i] = s;
        if (fixLatest) ls.items[i] = s;
        if (PropagateWindows(es, ls, i, -1, 0)) return upperBound;
    }
    return 0;
}

// True when es and ls are exactly what ApplyPartialSchedule makes of the
// engine's windows for these starts, and would make again of these windows
// with one more placement fixed and propagated: the engine's windows are a
// fixpoint of the precedences, and es and ls are the one fixpoint inside
// them with every placed activity at its start, none of them pushed by its
// predecessors or successors. In index order each value follows from those
// before it, so one pass each way decides.
static bool WindowsSettled(CRCPSP& engine, TVector<int>& es, TVector<int>& ls, TVector<int>& starts)
{
    const int32_t n = engine.duration.count;
    if (n < 1 || es.count < n || ls.count < n || engine.earliestStart.count < n || engine.latestStart.count < n)
        return false;
    const int* e0 = engine.earliestStart.items;
    const int* l0 = engine.latestStart.items;
    const int* e = es.items;
    const int* l = ls.items;
    const int32_t N = engine.ActivityCount();
    const int* dur = engine.duration.items;
    auto d = [&](int32_t i) -> int64_t { return i >= 1 && i <= N ? dur[i] : 0; };
    for (int32_t i = 0; i < n; ++i) {
        int64_t reach = e0[i], own = e0[i];
        const TVector<int>& before = engine.predecessors[i];
        for (int32_t x = 0; x < before.count; ++x) {
            const int32_t p = before.items[x];
            if (p < 0 || p >= n) continue;
            const int64_t dp = d(p);
            reach = std::max<int64_t>(reach, e[p] + dp);
            own = std::max<int64_t>(own, e0[p] + dp);
        }
        if (own != e0[i]) return false;
        const int s = StartOf(starts, i);
        if (s >= 0 ? (reach > s || e[i] != s) : e[i] != reach) return false;
    }
    for (int32_t i = n - 1; i >= 0; --i) {
        int64_t reach = l0[i], own = l0[i];
        const int64_t di = d(i);
        const TVector<int>& after = engine.successors[i];
        for (int32_t x = 0; x < after.count; ++x) {
            const int32_t v = after.items[x];
            if (v < 0 || v >= n) continue;
            reach = std::min<int64_t>(reach, l[v] - di);
            own = std::min<int64_t>(own, l0[v] - di);
        }
        if (own != l0[i]) return false;
        const int s = StartOf(starts, i);
        if (s >= 0 ? (reach < s || l[i] != s) : l[i] != reach) return false;
        if (l[i] < e[i]) return false;
    }
    return true;
}

int CRCPSP::LowerBound(int level, TVector<int>& es, TVector<int>& ls, TVector<int>& starts)
{
    return LowerBound(level, es, ls, starts, nullptr);
}

int CRCPSP::LowerBound(int level, TVector<int>& es, TVector<int>& ls, TVector<int>& starts, PartialState* state)
{
    const int32_t n = duration.count;
    if (n < 1) return 0;
    const int32_t sink = n - 1;
    const bool fixLatest = parameterValue[4] != 2;
    // Settled windows are the fixpoint ApplyPartialSchedule would rebuild
    // from the engine's windows; skipping it then changes nothing but the
    // cost of every placement.
    const bool trusted = state && state->windowsSettled && fixLatest;
    if (!trusted) {
        if (state) state->windowsSettled = false;
        if (ApplyPartialSchedule(es, ls, starts) >= 1) return upperBound;
        if (state && fixLatest) state->windowsSettled = WindowsSettled(*this, es, ls, starts);
    }
    if (es.count < n) es.Count(n);
    if (ls.count < n) ls.Count(n);

    // Only the sink's entry of the working windows ever changes, so the
    // chain keeps that entry alone and copies the windows only for the
    // reasoning loops.
    int current = es.items[sink];
    const int entry = current;
    int improving = 0;

    const bool adaptive = boundEnabled.count == 0;
    int q = 0;
    if (adaptive) {
        const int32_t N = ActivityCount();
        int64_t placedCount = 0;
        if (state) placedCount = state->placedReal;
        else
            for (int32_t i = 1; i <= N; ++i) placedCount += StartOf(starts, i) >= 0;
        // The quarter of the activities placed, 4 * placed / N held at 3,
        // by comparisons: the chain is asked at every placement.
        if (N > 0) q = (4 * placedCount >= N) + (4 * placedCount >= 2 * int64_t{N}) + (4 * placedCount >= 3 * int64_t{N});
        ++chainCalls[q];
    }
    TVector<int>& credit = boundCredit[q];
    TVector<int>& countdown = boundCountdown[q];
    auto runs = [&](int k) {
        if (level < kFromLevel[k]) return false;
        const bool allowed = adaptive ? credit[k] > 0 || countdown[k] == 0
                                      : k < boundEnabled.count && boundEnabled.items[k];
        if (!allowed) return false;
        return k != 6 || static_cast<int64_t>(current) < static_cast<int64_t>(entry) + maxDuration;
    };

    const int lastBound = level < 0 ? 0 : kLastBound[std::min(level, 8)];
    for (int k = 1; k <= 9 && k <= lastBound; ++k) {
        if (!runs(k)) continue;
        int v = 0;
        switch (k) {
        case 1: v = IncompatiblePairsBound(3, es, ls); break;
        case 2: v = EnergySweepBound(&es); break;
        case 3: v = IncompatibleSetBound(5, es, ls); break;
        case 4: v = IncompatibleSetBound(3, es, ls); break;
        case 5: v = IncompatiblePairsBound(4, es, ls); break;
        case 6: v = CriticalProfileBound(3, es, ls, &starts); break;
        case 7: v = ParallelMachineBound(4, es); break;
        case 8: v = IncompatibleSetBound(4, es, ls); break;
        case 9: v = ParallelMachineBound(5, es); break;
        }
        if (v > current) {
            current = v;
            improving = k;
        } else {
            --credit[k];
        }
    }

    TVector<int> trialES, trialLS;
    auto fresh = [&] {
        trialES = es;
        trialES.items[sink] = current;
        trialLS = ls;
    };

    if (runs(10)) {
        fresh();
        int v = PairReasoningTest(trialES, trialLS);
        while (v != 0) {
            if (v > 0) {
                current += v;
                improving = 10;
                fresh();
            } else {
                if (level < 9) break;
                const int s = trialES.items[sink];
                const int m = MaxLowerBound(trialES, trialLS, &starts);
                if (m > trialES.items[sink]) {
                    current = s + 1;
                    improving = 10;
                    fresh();
                } else {
                    current = s;
                    break;
                }
            }
            v = PairReasoningTest(trialES, trialLS);
        }
        if (improving != 10) --credit[10];
    }
    if (runs(11)) {
        fresh();
        while (ProfileReasoningTest(trialES, trialLS) > 0) {
            ++current;
            improving = 11;
            fresh();
        }
        if (improving != 11) --credit[11];
    }
    if (runs(12)) {
        fresh();
        if (EnergeticReasoningTest(trialES, trialLS) == 0) {
            --credit[12];
        } else {
            improving = 12;
            do {
                ++current;
                fresh();
            } while (EnergeticReasoningTest(trialES, trialLS) > 0);
        }
    }

    if (adaptive) {
        TVector<int>& period = boundPeriod[q];
        TVector<int>& useful = boundUseful[q];
        const int last = kLastBound[std::clamp(level, 0, 8)];
        // The countdown of the improving bound moves first, its credit is
        // restored afterwards.
        for (int i = 0; i <= last; ++i) {
            if (credit[i] >= 1) continue;
            if (--countdown[i] < 0) {
                countdown[i] = period[i];
                period[i] = period[i] == 0 ? 1 : 2 * period[i];
            }
        }
        ++useful[improving];
        if (credit[improving] <= 0) credit[improving] = 0;
        credit[improving] += useful[improving];
        if (credit[improving] > g_creditCap) credit[improving] = g_creditCap;
    }
    return current;
}

void CRCPSP::NewBestSchedule(CSchedule* schedule)
{
    if (!schedule) return;
    const int s = schedule->StartTime(ActivityCount() + 1);
    if (s >= 0) SetUpperBound(s);
    if (Verbose() >= 1) {
        std::printf("\nBest: %d (%lld): ", upperBound, static_cast<long long>(StateCount()));
        for (int q = 0; q < 4; ++q) {
            std::printf("\nQuarter %d (%d): ", q, chainCalls[q]);
            for (int j = 0; j < boundUseful[q].count; ++j)
                if (boundCredit[q][j] > 0 && boundUseful[q][j] > 0) std::printf("LB%d: %d; ", j, boundUseful[q][j]);
        }
    }
    // The clone is made before the old best goes: the schedule handed in may
    // be that very one. A copy that memory could not hold is never kept as
    // the best schedule, which would print every start as 0: the old best
    // stays, and the caller's guard says memory as for any other step.
    CSchedule* copy = schedule->Clone();
    if (!copy) throw std::bad_alloc();
    delete bestSchedule;
    bestSchedule = copy;
}

int CRCPSP::CriticalProfileBound(int a, TVector<int>& es, TVector<int>& ls, TVector<int>* starts)
{
    const int variant = a % 3;
    if (variant == 2) return 0;
    const int32_t n = duration.count;
    if (n < 1) return 0;
    if (es.count < n) es.Count(n);
    if (ls.count < n) ls.Count(n);
    const int32_t sink = n - 1;
    if (static_cast<int64_t>(lowerBound) >= static_cast<int64_t>(es.items[sink]) + maxDuration) return 0;
    const std::unique_ptr<CSchedule> schedule(CSchedule::Create(this));
    if (!schedule) return 0;
    TVector<int> ownES, ownLS;
    if (a < 3) CriticalPath(ownES, &ownLS, 0);
    TVector<int>& e = a < 3 ? ownES : es;
    TVector<int>& l = a < 3 ? ownLS : ls;
    if (e.count < n) e.Count(n);
    if (l.count < n) l.Count(n);
    const int64_t s0 = static_cast<int64_t>(l.items[sink]) - e.items[sink];
    TVector<int> reduced;
    ReducedLatestStarts(e, l, reduced);
    const int32_t N = ActivityCount();
    const int32_t resources = ResourceCount();

    // Once a real activity is placed, the placed activities are the fixed
    // ones: an unplaced activity without slack may still move with the
    // completion, and taking it as fixed overstates the bound.
    bool anyPlaced = false;
    if (starts && a >= 3)
        for (int32_t i = 1; i <= N && !anyPlaced; ++i) anyPlaced = StartOf(*starts, i) >= 0;
    std::vector<char> selected(static_cast<size_t>(n), 0);
    int64_t V = 0;
    for (int32_t i = 1; i <= N; ++i) {
        bool take;
        if (anyPlaced) take = StartOf(*starts, i) >= 0;
        else take = (reduced.items[i] == e.items[i] && e.items[i] == V) || (s0 > 0 && l.items[i] == e.items[i]);
        if (!take) continue;
        selected[static_cast<size_t>(i)] = 1;
        const int at = anyPlaced ? StartOf(*starts, i) : e.items[i];
        schedule->Schedule(i, at, false, -1, -1);
        V = static_cast<int64_t>(at) + Duration(i);
    }

    // Longest run of instants in i's window at which it fits beside the
    // fixed activities, on the resources it uses; stops early once the run
    // cannot fall short by more than `enough`.
    auto shortfall = [&](int32_t i, int64_t enough) {
        const int64_t d = Duration(i);
        int64_t best = 0, run = 0;
        const int64_t end = static_cast<int64_t>(reduced.items[i]) + d;
        for (int64_t u = e.items[i]; u < end; ++u) {
            bool fits = true;
            for (int32_t k = 1; k <= resources && fits; ++k) {
                const int r = CurrentRequirement(i, k);
                fits = r <= 0 || schedule->Free(k, static_cast<int>(u)) >= r;
            }
            if (fits) {
                ++run;
            } else {
                best = std::max(best, run);
                run = 0;
            }
            if (enough >= 0 && enough >= d - std::max(best, run)) break;
        }
        return d - std::max(best, run);
    };

    int64_t extra = 0;
    if (variant == 0) {
        for (int32_t i = 1; i <= N; ++i)
            if (!selected[static_cast<size_t>(i)]) extra = std::max(extra, shortfall(i, -1));
    } else {
        TVector<int> key, order;
        key.Count(n);
        order.Count(n);
        for (int32_t i = 0; i < n; ++i) {
            key.items[i] = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(e.items[sink]) + Duration(i), INT32_MAX));
            order.items[i] = i;
        }
        key.sortIndex = &order;
        if (n > 1) key.SortIndex(0, n - 1);
        key.sortIndex = nullptr;
        for (int32_t x = n - 1; x >= 0; --x) {
            const int32_t i = order.items[x];
            if (extra >= Duration(i)) break;
            if (selected[static_cast<size_t>(i)] || !IsActivity(i)) continue;
            extra = std::max(extra, shortfall(i, extra));
        }
    }
    const int result = static_cast<int>(std::min<int64_t>(e.items[sink] + extra, INT32_MAX));
    if (a < 3 && result > lowerBound) lowerBound = result;
    return result;
}

int CRCPSP::ProfileReasoningTest(TVector<int>& es, TVector<int>& ls)
{
    TVector<int> e, l;
    if (!ReasoningWindows(es, ls, e, l)) return 0;
    const std::unique_ptr<CSchedule> schedule(CSchedule::Create(this));
    if (!schedule) return 0;
    const int32_t N = ActivityCount();
    const int32_t resources = ResourceCount();
    auto available = [&](int32_t k, int64_t t) {
        return t < 0 || t > INT32_MAX ? 0 : schedule->Free(k, static_cast<int>(t));
    };

    int result = 0;
    for (bool changed = true; changed && !result;) {
        changed = false;
        schedule->Reset();
        // Compulsory parts.
        for (int32_t i = 1; i <= N && !result; ++i) {
            const int64_t end = static_cast<int64_t>(e.items[i]) + Duration(i);
            for (int64_t t = l.items[i]; t < end && !result; ++t)
                for (int32_t k = 1; k <= resources; ++k) {
                    const int r = CurrentRequirement(i, k);
                    if (available(k, t) < r) {
                        result = 1;
                        break;
                    }
                    if (r > 0) schedule->profile.items[k - 1]->items[t] -= r;
                }
        }
        // Window shaving: the first and last starts at which the activity
        // fits beside the compulsory parts of the others.
        for (int32_t i = 1; i <= N && !result && !changed; ++i) {
            if (l.items[i] == e.items[i]) continue;
            const int64_t d = Duration(i);
            const int64_t ownFrom = l.items[i], ownTo = static_cast<int64_t>(e.items[i]) + d;
            int64_t first = -1, last = -1;
            bool found = false;
            for (int64_t s = e.items[i]; s <= l.items[i];) {
                int64_t failedAt = -1;
                if (s >= 0)
                    for (int64_t t = s; t < s + d && failedAt < 0; ++t) {
                        if (t >= ownFrom && t < ownTo) continue;
                        for (int32_t k = 1; k <= resources; ++k)
                            if (available(k, t) < CurrentRequirement(i, k)) {
                                failedAt = t;
                                break;
                            }
                    }
                if (failedAt < 0) {
                    if (!found) first = s;
                    found = true;
                    last = s;
                    ++s;
                } else {
                    s = failedAt + 1;
                }
            }
            if (!found) {
                result = 1;
                break;
            }
            if (first == e.items[i] && last == l.items[i]) continue;
            e.items[i] = static_cast<int>(first);
            l.items[i] = static_cast<int>(last);
            if (PropagateWindows(e, l, i, -1, 0)) result = 1;
            else changed = true;
        }
    }
    return result;
}

int CRCPSP::MaxLowerBound(TVector<int>& es, TVector<int>& ls, TVector<int>* starts)
{
    const int32_t n = duration.count;
    if (n < 1) return 0;
    if (es.count < n) es.Count(n);
    int m = es.items[n - 1];
    m = std::max(m, IncompatiblePairsBound(3, es, ls));
    m = std::max(m, EnergySweepBound(&es));
    m = std::max(m, IncompatibleSetBound(5, es, ls));
    m = std::max(m, IncompatibleSetBound(3, es, ls));
    m = std::max(m, IncompatiblePairsBound(4, es, ls));
    m = std::max(m, CriticalProfileBound(3, es, ls, starts));
    m = std::max(m, ParallelMachineBound(5, es));
    return m;
}
