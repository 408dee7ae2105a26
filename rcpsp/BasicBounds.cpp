// The two basic makespan bounds: resource work over capacity, and the
// parallel-machine energy bound over windows of earliest starts and tails.
//
// A resource without positive capacity is left out of both: dividing by it
// means nothing, and such an instance is infeasible anyway.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/Numbers.h"
#include "rcpsp/CRCPSP.h"

namespace {

// Entry k-1 of a row, 0 where the row is short; reading never grows it.
int64_t Entry(const TVector<int>& row, int32_t k)
{
    return k >= 1 && k <= row.count ? row.items[k - 1] : 0;
}

int32_t Position(const TVector<int>& sorted, int value)
{
    return static_cast<int32_t>(std::lower_bound(sorted.items, sorted.items + sorted.count, value) - sorted.items);
}

}  // namespace

int CRCPSP::CapacityLowerBound(TVector<int>* activities, TVector<int>* durations)
{
    const int32_t n = ActivityCount();
    const int32_t renewable = std::min(RenewableCount(), ResourceCount());
    int result = 0;
    for (int32_t k = 1; k <= renewable; ++k) {
        const int64_t c = capacity.items[k - 1];
        if (c <= 0) continue;
        int64_t work = 0;
        if (!activities) {
            for (int32_t i = 1; i <= n; ++i) work += Entry(minWork[i], k);
        } else {
            for (int32_t x = 0; x < activities->count; ++x) {
                const int32_t i = activities->items[x];
                if (!IsActivity(i)) continue;
                if (durations) work += Entry(requirement[i], k) * (*durations)[i];
                else work += Entry(minWork[i], k);
            }
        }
        if (work > 0) result = std::max(result, ClampToInt32((work - 1) / c + 1));
    }
    if (result > lowerBound) lowerBound = result;
    return result;
}

int CRCPSP::ParallelMachineBound(int a, TVector<int>& es)
{
    const int32_t n = duration.count;
    TVector<int> own;
    TVector<int>& starts = a < 3 ? own : es;
    if (a < 3) CriticalPath(own, nullptr, 0);
    if (starts.count < n) starts.Count(n);

    // The table is rebuilt whenever any earliest start or tail differs from
    // what it was built with: activities sit in cells by their own start, so a
    // table kept for the same set of distinct values but other activities
    // would overstate the energy of a window.
    const int sinkLatest = n >= 1 ? cpmLatestStart[n - 1] : 0;
    auto tail = [&](int32_t i) { return sinkLatest - cpmLatestStart[i] - Duration(i); };
    bool rebuild = pmEarliestStart.count != n || pmTails.count != n || pmWindows.count != distinctStarts.count;
    for (int32_t i = 0; i < n && !rebuild; ++i)
        rebuild = pmEarliestStart.items[i] != starts.items[i] || pmTails.items[i] != tail(i);

    if (rebuild) {
        pmEarliestStart.Count(n);
        pmTails.Count(n);
        for (int32_t i = 0; i < n; ++i) {
            pmEarliestStart.items[i] = starts.items[i];
            pmTails.items[i] = tail(i);
        }
        distinctStarts = pmEarliestStart;
        distinctStarts.RemoveDuplicates();
        pmBuiltStarts = distinctStarts;
        distinctFinishes = pmTails;
        distinctFinishes.RemoveDuplicates();
        const int32_t rows = distinctStarts.count;
        const int32_t columns = distinctFinishes.count;
        pmWindows.Count(rows, columns);
        for (int32_t x = 0; x < rows; ++x) {
            TSetOfSets<int>& cells = *pmWindows.items[x];
            cells.Count(columns, 0);
            for (int32_t y = 0; y < columns; ++y) cells[y].Count(0);
        }
        for (int32_t i = 0; i < n; ++i) {
            const int32_t x = Position(distinctStarts, pmEarliestStart.items[i]);
            const int32_t y = Position(distinctFinishes, pmTails.items[i]);
            (*pmWindows.items[x])[y].Add(i);
        }
        pmSets.Count(rows, columns);
    }

    const int32_t rows = distinctStarts.count;
    const int32_t columns = distinctFinishes.count;
    const int variant = a % 3;
    std::vector<int64_t> below(static_cast<size_t>(columns) + 1);  // S(x + 1, .)
    std::vector<int64_t> here(static_cast<size_t>(columns) + 1);   // S(x, .)
    int64_t best = 0;

    // Energy of every window [x-th start, y-th tail] with activities needing
    // at least t counted as r / t jobs on m machines, in one backward sweep
    // of suffix sums.
    auto evaluate = [&](int32_t k, int64_t t, int64_t m) {
        std::fill(below.begin(), below.end(), 0);
        for (int32_t x = rows - 1; x >= 0; --x) {
            TSetOfSets<int>& cells = *pmWindows.items[x];
            TVector<int>& sums = pmSets[x];
            here[static_cast<size_t>(columns)] = 0;
            for (int32_t y = columns - 1; y >= 0; --y) {
                int64_t e = 0;
                const TVector<int>& cell = cells[y];
                for (int32_t z = 0; z < cell.count; ++z) {
                    const int32_t i = cell.items[z];
                    if (!IsActivity(i)) continue;
                    const int64_t r = Entry(requirement[i], k);
                    if (r >= t) e += static_cast<int64_t>(duration.items[i]) * (r / t);
                }
                const size_t yy = static_cast<size_t>(y);
                const int64_t s = e + below[yy] + here[yy + 1] - below[yy + 1];
                here[yy] = s;
                sums[y] = ClampToInt32(s);
                if (s > 0) {
                    const int64_t bound =
                        static_cast<int64_t>(distinctStarts.items[x]) + distinctFinishes.items[y] + (s + m - 1) / m;
                    best = std::max(best, bound);
                }
            }
            std::swap(below, here);
        }
    };

    const int32_t resources = ResourceCount();
    for (int32_t k = 1; k <= resources; ++k) {
        const int64_t c = capacity.items[k - 1];
        if (c <= 0) continue;
        const int64_t most = k <= maxRequirement.count ? maxRequirement.items[k - 1] : 0;
        int64_t m = c;
        int32_t passes = 0;
        for (;;) {
            ++passes;
            // m + 1 activities that need t each cannot run together, so one
            // needing r occupies r / t of m machines.
            int64_t t = c / (m + 1) + 1;
            if (most >= t && m > 0) evaluate(k, t, m);
            if (variant == 1) break;
            ++t;
            if (t >= c) break;
            if (variant == 2) {
                if (passes == 1) t = 2;
                else if (passes == 2) t = c / 3 + 1;
                else if (passes == 3) t = c / 2 + 1;
            }
            // The smallest g >= 2 with c / g + 1 <= t.
            const int64_t g = std::max<int64_t>(2, c / t + 1);
            m = c / g + 1 == t ? g - 1 : g - 2;
        }
    }

    const int result = ClampToInt32(best);
    if (a < 3 && result > lowerBound) lowerBound = result;
    return result;
}
