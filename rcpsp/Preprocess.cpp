// Preprocessing turns a loaded or edited instance into a ready one (bounds,
// windows, work tables; the parallel lists on first use); the reductions
// simplify an instance for the set initiation: resources that never bind,
// dominated modes and modes that can never be used.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/Numbers.h"
#include "rcpsp/CRCPSP.h"
#include "rcpsp/CSchedule.h"
#include "rcpsp/ModeRows.h"
#include "rcpsp/VectorEdit.h"

namespace {

int32_t Work(int32_t d, int32_t r) { return ClampToInt32(static_cast<int64_t>(d) * r); }

// The largest (or smallest) requirement on resource k of an activity: its
// current one and that of every mode.
int32_t Extreme(const ModeRows& rows, int32_t k, bool largest)
{
    int32_t value = rows.current[k - 1];
    for (int32_t m = 1; m <= rows.modes; ++m) {
        const int32_t q = rows.Requirement(k, m);
        if (largest ? q > value : q < value) value = q;
    }
    return value;
}

// Whether mode b of an activity takes at least as long as mode c and needs
// at least as much of each of the resources.
bool Dominated(const ModeRows& rows, int32_t resources, int32_t b, int32_t c)
{
    if (rows.Duration(b) < rows.Duration(c)) return false;
    for (int32_t k = 1; k <= resources; ++k)
        if (rows.Requirement(k, b) < rows.Requirement(k, c)) return false;
    return true;
}

}  // namespace

void CRCPSP::Preprocess()
{
    int32_t n = ActivityCount();
    if (multiMode) SelectExtremeModes(0);
    lowerBound = 0;

    // The critical path sizes the windows to this instance; the indicator
    // values of an earlier instance must not stay behind either (they are
    // computed only for an instance with activities).
    networkIndicators.Count(0);

    cpmLength = CriticalPath(earliestStart, &latestStart, 0);
    cpmEarliestStart = earliestStart;
    cpmLatestStart = latestStart;
    lowerBound = cpmLength;

    // The sum and the largest of the longest-mode durations, read from the
    // modes instead of selecting the longest modes and then the shortest
    // ones again: the shortest modes stay selected. An activity without
    // modes counts its current duration.
    int64_t sum = 0;
    maxDuration = 0;
    for (int32_t i = 1; i <= n; ++i) {
        const ModeRows rows = ModeRowsOf(*this, i);
        int32_t d = rows.modes >= 1 ? rows.Duration(1) : Duration(i);
        for (int32_t m = 2; m <= rows.modes; ++m) d = std::max(d, rows.Duration(m));
        sum += d;
        if (d > maxDuration) maxDuration = d;
    }
    durationSum = ClampToInt32(sum);
    SetUpperBound(durationSum);

    delete bestSchedule;
    bestSchedule = nullptr;

    int32_t resources = ResourceCount();
    int32_t renewable = RenewableCount();
    for (int32_t k = 1; k <= resources; ++k) maxRequirement[k - 1] = 0;
    for (int32_t j = 1; j <= n; ++j) {
        TVector<int>& work = minWork[j];
        // Entries of resources removed since the last pass must not linger.
        if (work.count > renewable) work.Count(renewable > 0 ? renewable : 0);
        if (renewable < 1) continue;
        int* least = WholeRow(work, renewable);
        // The rows of j read directly: every mode on every resource.
        const ModeRows rows = ModeRowsOf(*this, j);
        for (int32_t k = 1; k <= renewable; ++k) {
            // An activity without modes has no work.
            least[k - 1] = rows.modes > 0 ? Work(rows.Duration(1), rows.Requirement(k, 1)) : 0;
            for (int32_t l = 2; l <= rows.modes; ++l) {
                const int32_t w = Work(rows.Duration(l), rows.Requirement(k, l));
                if (w < least[k - 1]) least[k - 1] = w;
            }
            const int32_t most = Extreme(rows, k, true);
            if (most > maxRequirement.items[k - 1]) maxRequirement.items[k - 1] = most;
        }
    }

    capacityBound = CapacityLowerBound(nullptr, nullptr);
    CriticalPath(earliestStart, &latestStart, upperBound);
    // The instance may have been written directly, as the readers do: what
    // was built from it is built again by its next reader.
    ForgetNetworkValues();
}

void CRCPSP::UpdateParallelLists()
{
    if (parallelListsCurrent) return;
    // A multi-mode instance gets no incompatible lists: whether two of its
    // activities clash depends on modes not yet chosen.
    ParallelActivities(parallel, multiMode ? nullptr : &incompatible);
    // Rows of a single-mode build must not stay behind for the multi-mode
    // bounds to read.
    if (multiMode) incompatible.Count(0, 0);
    parallelListsCurrent = true;
}

void CRCPSP::SelectExtremeModes(int32_t kind)
{
    if (!multiMode || kind > 1) return;
    for (int32_t i = 1; i <= ActivityCount(); ++i) {
        // From the highest mode down with strict comparisons: ties go to the
        // higher mode number. An activity without modes keeps its values.
        const ModeRows rows = ModeRowsOf(*this, i);
        if (rows.modes < 1) continue;
        int32_t best = rows.modes;
        int32_t value = rows.Duration(best);
        for (int32_t m = best - 1; m >= 1; --m) {
            const int32_t d = rows.Duration(m);
            if (kind <= 0 ? d < value : d > value) {
                value = d;
                best = m;
            }
        }
        SelectMode(i, best);
    }
}

int32_t CRCPSP::MaxRequirement(int32_t i, int32_t k)
{
    return IsActivity(i) && IsResource(k) ? Extreme(ModeRowsOf(*this, i), k, true) : 0;
}

int32_t CRCPSP::MinRequirement(int32_t i, int32_t k)
{
    return IsActivity(i) && IsResource(k) ? Extreme(ModeRowsOf(*this, i), k, false) : 0;
}

int32_t CRCPSP::RemoveIrrelevantResources()
{
    TSetOfSets<int> parallelTo;
    ParallelActivities(parallelTo, nullptr);
    return RemoveIrrelevantResources(parallelTo, nullptr);
}

int32_t CRCPSP::RemoveIrrelevantResources(TSetOfSets<int>& parallelTo, TSetOfSets<int>* incompatibleWith)
{
    const int32_t n = ActivityCount();
    int32_t removed = 0;
    // The largest requirement of every activity on the resource at hand,
    // read once per resource; the dummies need nothing.
    std::vector<int64_t> most(static_cast<size_t>(n > 0 ? n : 0) + 2, 0);
    // From the highest resource down: a removal renumbers only the resources
    // above it, which are done. It moves the entries of those resources down
    // within the rows, so the rows read here still hold the lower ones where
    // they were.
    const std::vector<ModeRows> rowsOf = ModeRowsOfAll(*this);
    for (int32_t k = ResourceCount(); k >= 1; --k) {
        int64_t total = 0;
        for (int32_t i = 1; i <= n; ++i) {
            most[static_cast<size_t>(i)] = Extreme(rowsOf[static_cast<size_t>(i)], k, true);
            total += most[static_cast<size_t>(i)];
        }
        const int32_t c = Capacity(k);
        bool irrelevant = c >= total;
        if (!irrelevant && k <= RenewableCount()) {
            // A renewable resource never binds when no activity together with
            // everything that may run beside it can exceed the capacity.
            irrelevant = true;
            for (int32_t i = 1; i <= n && irrelevant; ++i) {
                int64_t load = most[static_cast<size_t>(i)];
                // The two ascending rows merged: the activities beside i in
                // ascending order, as one list of them would hold them.
                const TVector<int>& a = parallelTo[i];
                const TVector<int>* b = incompatibleWith ? &(*incompatibleWith)[i] : nullptr;
                const int32_t bCount = b ? b->count : 0;
                for (int32_t x = 0, y = 0; (x < a.count || y < bCount) && load <= c;) {
                    const bool fromA = y >= bCount || (x < a.count && a.items[x] < b->items[y]);
                    const int32_t j = fromA ? a.items[x++] : b->items[y++];
                    load += j >= 1 && j <= n ? most[static_cast<size_t>(j)] : 0;
                }
                if (load > c) irrelevant = false;
            }
        }
        if (irrelevant) {
            RemoveResource(k);
            ++removed;
        }
    }
    return removed;
}

bool CRCPSP::ModeDominated(int32_t i, int32_t b, int32_t c)
{
    // A mode the activity does not have dominates none and is dominated by
    // none.
    if (!IsActivity(i)) return false;
    const ModeRows rows = ModeRowsOf(*this, i);
    if (b < 1 || b > rows.modes || c < 1 || c > rows.modes) return false;
    return Dominated(rows, ResourceCount(), b, c);
}

int32_t CRCPSP::ReduceModes()
{
    if (!multiMode) return 0;
    const int32_t n = ActivityCount();
    const int32_t resources = ResourceCount();
    int32_t removed = 0;

    // Dominated modes; of two equal modes the higher-numbered one goes. A
    // dominated mode always has another mode beside it, so none is the last.
    // The rows are read directly, and again after every removal.
    std::vector<ModeRows> rowsOf = ModeRowsOfAll(*this);
    for (int32_t i = 1; i <= n; ++i) {
        ModeRows& rows = rowsOf[static_cast<size_t>(i)];
        for (int32_t b = rows.modes; b >= 1; --b)
            for (int32_t c = rows.modes; c >= 1; --c) {
                if (c == b || !Dominated(rows, resources, b, c)) continue;
                RemoveMode(i, b);
                ++removed;
                rows = ModeRowsOf(*this, i);
                break;
            }
    }
    if (removed > 0) return removed;

    // Modes that need more than a renewable capacity. An activity keeps its
    // last mode even then: the instance is infeasible, and an activity
    // without any mode would leave nothing to select or schedule.
    for (int32_t k = RenewableCount(); k >= 1; --k) {
        const int32_t c = Capacity(k);
        for (int32_t i = 1; i <= n; ++i) {
            ModeRows& rows = rowsOf[static_cast<size_t>(i)];
            for (int32_t m = rows.modes; m >= 1 && rows.modes > 1; --m)
                if (rows.Requirement(k, m) > c) {
                    RemoveMode(i, m);
                    ++removed;
                    rows = ModeRowsOf(*this, i);
                }
        }
    }
    if (removed > 0) return removed;

    // Modes that would use more of a nonrenewable resource than its slack
    // over the least use of every other activity allows.
    for (int32_t k = resources; k > RenewableCount(); --k) {
        int64_t slack = Capacity(k);
        for (int32_t j = 1; j <= n; ++j) slack -= Extreme(rowsOf[static_cast<size_t>(j)], k, false);
        // Negative slack: the instance is infeasible whatever modes are
        // chosen; cutting modes on it would only strip activities bare.
        if (slack < 0) continue;
        for (int32_t i = 1; i <= n; ++i) {
            ModeRows& rows = rowsOf[static_cast<size_t>(i)];
            const int64_t least = Extreme(rows, k, false);
            for (int32_t m = rows.modes; m >= 1 && rows.modes > 1; --m)
                if (rows.Requirement(k, m) - least > slack) {
                    RemoveMode(i, m);
                    ++removed;
                    rows = ModeRowsOf(*this, i);
                }
        }
    }
    return removed;
}

void CRCPSP::RemoveMode(int32_t i, int32_t m)
{
    if (!multiMode || !IsActivity(i)) return;
    int32_t modes = ModeCount(i);
    if (m < 1 || m > modes) return;
    int32_t& selected = selectedMode[i];
    if (selected == m)
        selected = 1;
    else if (selected > m)
        --selected;
    // Highest position first, so the lower positions stay valid.
    for (int32_t k = ResourceCount(); k >= 1; --k) RemoveAt(modeRequirement[i], ModeRequirementIndex(modes, k, m));
    RemoveAt(modeDuration[i], m - 1);
}
