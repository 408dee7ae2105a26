// Destructive tests: assume the project ends at the current bound (the
// sink's earliest start) and try to prove that impossible, from pairs of
// activities that cannot overlap and from the work that must fall into a
// time interval.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "rcpsp/CRCPSP.h"

namespace {

// Distinct values, ascending.
std::vector<int64_t> Distinct(std::vector<int64_t> values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

}  // namespace

void CRCPSP::TrialWindows(TVector<int>& es, TVector<int>& ls, TVector<int>& trialES, TVector<int>& trialLS)
{
    ReducedLatestStarts(es, ls, trialLS);
    trialES = es;
    if (trialES.count < duration.count) trialES.Count(duration.count);
}

bool CRCPSP::ReasoningWindows(TVector<int>& es, TVector<int>& ls, TVector<int>& trialES, TVector<int>& trialLS)
{
    const int32_t n = duration.count;
    if (n < 1) return false;
    if (es.count < n) es.Count(n);
    if (ls.count < n) ls.Count(n);
    if (ls.items[n - 1] < es.items[n - 1]) return false;
    TrialWindows(es, ls, trialES, trialLS);
    return true;
}

int CRCPSP::PairReasoningTest(TVector<int>& es, TVector<int>& ls)
{
    const int32_t n = duration.count;
    TVector<int> e, l;
    if (!ReasoningWindows(es, ls, e, l)) return 0;
    UpdateParallelLists();
    bool derived = false;

    // The scan starts again at activity 1 after every derived precedence
    // that moved a window: the verdict depends on the order pairs are met.
    for (int32_t j = 0; j < n; ++j) {
        if (Duration(j) == 0 || j >= incompatible.count) continue;
        const TVector<int>& apart = incompatible[j];
        for (int32_t x = 0; x < apart.count; ++x) {
            const int32_t t = apart.items[x];
            if (t <= j || t >= n || Duration(t) == 0) continue;
            const int64_t u = static_cast<int64_t>(Duration(j)) + e.items[j] - l.items[t];
            const int64_t w = static_cast<int64_t>(Duration(t)) + e.items[t] - l.items[j];
            if (u > 0 && w > 0) return derived ? 1 : static_cast<int>(std::min<int64_t>(std::min(u, w), INT32_MAX));
            int32_t first, second;
            if (u > 0) first = t, second = j;       // t must precede j
            else if (w > 0) first = j, second = t;  // j must precede t
            else continue;
            derived = true;
            const int lsFirst = l.items[first], esSecond = e.items[second];
            PropagateWindows(e, l, first, second, 0);
            if (l.items[first] != lsFirst || e.items[second] != esSecond) {
                j = 0;  // the loop's increment makes it 1
                break;
            }
        }
    }
    if (!derived) return 0;
    es = e;
    ls = l;
    return -1;
}

int CRCPSP::EnergeticReasoningTest(TVector<int>& es, TVector<int>& ls)
{
    const int32_t n = duration.count;
    TVector<int> e, l;
    if (!ReasoningWindows(es, ls, e, l)) return 0;
    const int32_t resources = ResourceCount();

    std::vector<int64_t> finishes, latest;
    for (int32_t i = 0; i < n; ++i) {
        finishes.push_back(static_cast<int64_t>(e.items[i]) + Duration(i));
        latest.push_back(l.items[i]);
    }
    const std::vector<int64_t> T1 = Distinct(finishes);
    const std::vector<int64_t> T2 = Distinct(latest);

    // Only activities that need something can load an interval; their
    // requirements are read once.
    std::vector<int32_t> users;
    std::vector<int64_t> need;
    for (int32_t i = 1; i < n - 1; ++i) {
        bool any = false;
        for (int32_t k = 1; k <= resources; ++k) any = any || CurrentRequirement(i, k) > 0;
        if (!any || Duration(i) == 0) continue;
        users.push_back(i);
        for (int32_t k = 1; k <= resources; ++k) need.push_back(CurrentRequirement(i, k));
    }
    std::vector<int64_t> W(static_cast<size_t>(resources));
    for (int64_t t1 : T1)
        for (int64_t t2 : T2) {
            if (t1 >= t2) continue;
            std::fill(W.begin(), W.end(), 0);
            for (size_t x = 0; x < users.size(); ++x) {
                const int32_t i = users[x];
                const int64_t d = Duration(i);
                const int64_t finish = e.items[i] + d;
                if (finish <= t1 || l.items[i] >= t2) continue;
                const int64_t f = std::min({d, t2 - t1, finish - t1, t2 - l.items[i]});
                for (int32_t k = 0; k < resources; ++k) W[static_cast<size_t>(k)] += f * need[x * resources + k];
            }
            for (int32_t k = 1; k <= resources; ++k)
                if (W[static_cast<size_t>(k - 1)] > static_cast<int64_t>(Capacity(k)) * (t2 - t1)) return 1;
        }
    return 0;
}
