// Time windows and the precedence structure every bound rests on: the
// critical-path passes, the incremental propagation of a changed window, the
// transitive closure, and the lists of activities that may run in parallel.
//
// Arcs run from lower to higher indices, so every pass below is a plain loop
// in index order.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "rcpsp/BitRows.h"
#include "rcpsp/CRCPSP.h"

namespace {

// An activity of a SAT-based instance is carried out only when its variable
// (index + 1) is assigned true; without SAT variables every activity is.
bool Realized(const TSATPB& sat, int32_t i)
{
    if (sat.VariableCount() < 1) return true;
    const int32_t v = i + 1;
    if (!sat.assigned || !sat.value) return false;
    if (v < 0 || v >= sat.assigned->bits || v >= sat.value->bits) return false;
    return sat.assigned->Test(v) && sat.value->Test(v);
}

// Makes sure v holds at least n entries; new entries read 0.
void AtLeast(TVector<int>& v, int32_t n)
{
    if (v.count < n) v.Count(n);
}

// The worklist of the propagation: a bit per activity and the range in which
// set bits may lie. Popping the smallest (or largest) bit gives the order a
// sorted list would give, without sorting: each activity is handled after
// all of its changed neighbours on that side. Each phase pops until empty,
// so the shared bit store is clean again when a call returns.
class Worklist {
public:
    Worklist(std::vector<uint64_t>& store, int32_t n) : bits(store)
    {
        const size_t words = (static_cast<size_t>(n) + 63) / 64;
        if (bits.size() < words) bits.resize(words, 0);
    }

    void Push(int32_t i)
    {
        bits[static_cast<size_t>(i) >> 6] |= uint64_t{1} << (i & 63);
        if (empty) {
            lo = hi = i;
            empty = false;
        } else {
            if (i < lo) lo = i;
            if (i > hi) hi = i;
        }
    }

    bool PopSmallest(int32_t& g)
    {
        if (empty) return false;
        for (int32_t x = lo >> 6; x <= hi >> 6; ++x) {
            uint64_t& word = bits[static_cast<size_t>(x)];
            if (!word) continue;
            g = x * 64 + std::countr_zero(word);
            word &= word - 1;
            lo = g;
            return true;
        }
        empty = true;
        return false;
    }

    bool PopLargest(int32_t& g)
    {
        if (empty) return false;
        for (int32_t x = hi >> 6; x >= lo >> 6; --x) {
            uint64_t& word = bits[static_cast<size_t>(x)];
            if (!word) continue;
            const int32_t bit = 63 - std::countl_zero(word);
            g = x * 64 + bit;
            word &= ~(uint64_t{1} << bit);
            hi = g;
            return true;
        }
        empty = true;
        return false;
    }

private:
    std::vector<uint64_t>& bits;
    int32_t lo = 0;
    int32_t hi = 0;
    bool empty = true;
};


// The requirements the clash tests read, need[i * R + k - 1] for activity i
// and resource k: those of the real activities that have a parallel one.
// The others (the source and the sink among them) and the entries past a
// short requirement row read 0; only the rows read here are created.
std::vector<int32_t> ParallelNeeds(CRCPSP& engine, BitRows& unrelated)
{
    const int32_t n = engine.duration.count;
    const int32_t resources = engine.ResourceCount();
    const size_t stride = static_cast<size_t>(resources > 0 ? resources : 0);
    std::vector<int32_t> need(static_cast<size_t>(n) * stride, 0);
    for (int32_t i = 0; i < n && resources > 0; ++i) {
        const uint64_t* others = unrelated.Row(i);
        bool alone = true;
        for (int32_t w = 0; w < unrelated.words && alone; ++w) alone = others[w] == 0;
        if (!engine.IsActivity(i) || alone) continue;
        const TVector<int>& row = engine.requirement[i];
        for (int32_t k = 1; k <= resources && k - 1 < row.count; ++k) need[i * stride + k - 1] = row.items[k - 1];
    }
    return need;
}

// Which activities clash with which: g clashes with j when some resource k
// lacks room for both, r(j, k) + r(g, k) > C(k), that is when r(g, k) lies
// above the bound C(k) - r(j, k). The activities are ranked by requirement
// once per resource; the rows of j then come in blocks of 64. Within a
// block, its bounds taken in rising order, the activities above the bound
// only shrink, from all of them, one removal at a time, and each j takes the
// set that is left as a whole row of words.
class ClashSweep {
public:
    ClashSweep(std::vector<int32_t> needs, const TVector<int>& capacities, int32_t activities)
        : need(std::move(needs)), capacity(capacities), n(activities),
          resources(activities > 0 ? static_cast<int32_t>(need.size() / static_cast<size_t>(activities)) : 0),
          words((activities + 63) / 64), ranked(need.size()), clash(static_cast<size_t>(64) * static_cast<size_t>(words)),
          exceeding(static_cast<size_t>(words))
    {
        Rank();
    }

    // The clash rows of the block of activities first..last-1 (at most 64):
    // row j - first, of `words` words, holds the activities that clash with j.
    // Valid until the next call.
    const uint64_t* Block(int32_t first, int32_t last)
    {
        std::fill(clash.begin(), clash.end(), 0);
        for (int32_t k = 0; k < resources; ++k) SweepResource(k, first, last);
        return clash.data();
    }

private:
    int32_t Need(int32_t g, int32_t k) const { return need[static_cast<size_t>(g) * static_cast<size_t>(resources) + k]; }
    int32_t* Order(int32_t k) { return ranked.data() + static_cast<size_t>(k) * static_cast<size_t>(n); }

    // Per resource, the activities in ascending order of their requirement.
    // Each sort key packs a requirement above its activity. Flipping the
    // sign bit (^ INT32_MIN) maps the signed requirements in order onto
    // unsigned 32-bit values, INT32_MIN to 0 and INT32_MAX to the largest, so
    // that the keys sort as the requirements do. The order among equal
    // requirements does not matter: the sweep drops all of them at once.
    void Rank()
    {
        std::vector<uint64_t> keys(static_cast<size_t>(n));
        for (int32_t k = 0; k < resources; ++k) {
            for (int32_t g = 0; g < n; ++g) {
                const uint64_t level = static_cast<uint32_t>(Need(g, k) ^ INT32_MIN);
                keys[static_cast<size_t>(g)] = level << 32 | static_cast<uint32_t>(g);
            }
            std::sort(keys.begin(), keys.end());
            int32_t* order = Order(k);
            for (int32_t g = 0; g < n; ++g) order[g] = static_cast<int32_t>(keys[static_cast<size_t>(g)] & 0xFFFFFFFFu);
        }
    }

    // Adds to the block's rows the activities that clash with its members on
    // resource k.
    void SweepResource(int32_t k, int32_t first, int32_t last)
    {
        const int32_t* order = Order(k);
        // The block's bounds, each packed with its activity's place in the
        // block (6 bits) over the bound moved above 0 (it lies within 2^33
        // of 0), so that they sort by bound.
        bounds.clear();
        for (int32_t j = first; j < last; ++j) {
            const int64_t bound = static_cast<int64_t>(capacity.items[k]) - Need(j, k);
            bounds.push_back(static_cast<uint64_t>(bound + (int64_t{1} << 33)) << 6 | static_cast<uint64_t>(j - first));
        }
        std::sort(bounds.begin(), bounds.end());
        std::fill(exceeding.begin(), exceeding.end(), ~uint64_t{0});
        if (n & 63) exceeding.back() = (uint64_t{1} << (n & 63)) - 1;
        int32_t dropped = 0;
        for (const uint64_t key : bounds) {
            const int64_t bound = static_cast<int64_t>(key >> 6) - (int64_t{1} << 33);
            for (; dropped < n && Need(order[dropped], k) <= bound; ++dropped)
                exceeding[static_cast<size_t>(order[dropped] >> 6)] &= ~(uint64_t{1} << (order[dropped] & 63));
            if (dropped == n) break;  // nothing exceeds the rest of the bounds
            uint64_t* row = clash.data() + static_cast<size_t>(key & 63) * static_cast<size_t>(words);
            for (int32_t w = 0; w < words; ++w) row[w] |= exceeding[static_cast<size_t>(w)];
        }
    }

    std::vector<int32_t> need;
    const TVector<int>& capacity;
    int32_t n;
    int32_t resources;
    int32_t words;
    std::vector<int32_t> ranked;     // per resource, n activities
    std::vector<uint64_t> clash;     // 64 rows of `words` words
    std::vector<uint64_t> exceeding; // the activities above the bound at hand
    std::vector<uint64_t> bounds;
};

}  // namespace

int CRCPSP::CriticalPath(TVector<int>& es, TVector<int>* ls, int horizon, TVector<int>* subset,
                         TVector<int>* durations)
{
    const int32_t n = duration.count;
    const bool plain = !subset && !durations;
    if (n <= 2) {
        // A project without real activities takes no time. Its windows are
        // sized to it and its length is 0, so that nothing of an earlier
        // instance stays behind for the bounds and the set file to read.
        es.Count(0);
        es.Count(n);
        if (plain) {
            if (ls) {
                ls->Count(0);
                ls->Count(n);
            }
            cpmLength = 0;
        }
        return 0;
    }
    const int32_t sink = n - 1;
    es.Count(n);
    int* e = es.items;

    // How long each activity counts in the forward pass. Plain: its duration
    // when it is realized. Subset form: only the listed activities take time,
    // with the given durations when there are any; the sink is nobody's
    // predecessor, so its entry is never needed.
    std::vector<char> realized(static_cast<size_t>(n), 1);
    std::vector<int> took(static_cast<size_t>(n), 0);
    if (plain) {
        for (int32_t j = 0; j < n; ++j) {
            realized[static_cast<size_t>(j)] = Realized(sat, j);
            took[static_cast<size_t>(j)] = realized[static_cast<size_t>(j)] ? Duration(j) : 0;
        }
    } else {
        std::vector<char> counted(static_cast<size_t>(n), subset ? 0 : 1);
        if (subset)
            for (int32_t x = 0; x < subset->count; ++x) {
                const int32_t m = subset->items[x];
                if (m >= 0 && m < n) counted[static_cast<size_t>(m)] = 1;
            }
        for (int32_t j = 0; j < sink; ++j)
            if (counted[static_cast<size_t>(j)]) took[static_cast<size_t>(j)] = durations ? (*durations)[j] : Duration(j);
    }

    for (int32_t j = 0; j < n; ++j) {
        int start = 0;
        const TVector<int>& before = predecessors[j];
        for (int32_t p = 0; p < before.count; ++p) {
            const int32_t m = before.items[p];
            if (m < 0 || m >= n) continue;
            const int candidate = e[m] + took[static_cast<size_t>(m)];
            if (candidate > start) start = candidate;
        }
        e[j] = start;
    }
    if (!plain) return e[sink];

    cpmLength = e[sink];
    if (ls) {
        const int h = horizon > e[sink] ? horizon : e[sink];
        ls->Count(0);
        ls->Count(n);
        int* l = ls->items;
        for (int32_t k = n - 1; k >= 0; --k) {
            // The realized test is made on the successor, while the
            // duration taken off is the activity's own.
            const int own = Duration(k);
            int latest = h - own;
            const TVector<int>& after = successors[k];
            for (int32_t s = 0; s < after.count; ++s) {
                const int32_t v = after.items[s];
                if (v < 0 || v >= n) continue;
                const int candidate = realized[static_cast<size_t>(v)] ? l[v] - own : l[v];
                if (candidate < latest) latest = candidate;
            }
            l[k] = latest;
        }
    }
    return e[sink];
}

int CRCPSP::PropagateWindows(TVector<int>& es, TVector<int>& ls, int a, int b, int lag)
{
    const int32_t n = duration.count;
    if (a < 0 || a >= n || b < -1 || b >= n) return 0;
    AtLeast(es, n);
    AtLeast(ls, n);
    int* e = es.items;
    int* l = ls.items;
    auto d = [this](int32_t i) { return Duration(i); };

    // Scratch kept for the process, whose one thread is the only one to run
    // the engines. Made on first use and never destroyed, so that nothing is
    // registered for the end of the process or of a thread: the C library
    // ends the program when such a registration finds no memory.
    static std::vector<uint64_t>& store = *new std::vector<uint64_t>();
    int result = 0;

    {
        Worklist list(store, n);
        if (b >= 0) {
            const int need = e[a] + d(a) + lag;
            if (e[b] < need) {
                e[b] = need;
                list.Push(b);
            }
        } else {
            list.Push(a);
        }
        int32_t g;
        while (list.PopSmallest(g)) {
            const int finish = e[g] + d(g);
            const TVector<int>& after = successors[g];
            for (int32_t s = 0; s < after.count; ++s) {
                const int32_t v = after.items[s];
                if (v < 0 || v >= n) continue;
                if (e[v] < finish) {
                    e[v] = finish;
                    list.Push(v);
                }
            }
            if (l[g] < e[g]) result = 1;
        }
    }

    {
        Worklist list(store, n);
        if (b >= 0) {
            if (l[b] - d(a) - lag < l[a]) {
                l[a] = l[b] - lag - d(a);
                list.Push(a);
            }
        } else {
            list.Push(a);
        }
        int32_t g;
        while (list.PopLargest(g)) {
            const TVector<int>& before = predecessors[g];
            for (int32_t p = 0; p < before.count; ++p) {
                const int32_t v = before.items[p];
                if (v < 0 || v >= n) continue;
                if (l[g] - d(v) < l[v]) {
                    l[v] = l[g] - d(v);
                    list.Push(v);
                }
            }
            if (l[g] < e[g]) result = 1;
        }
    }
    return result;
}

void CRCPSP::PrecedenceClosure(TSetOfSets<int>& successorTable, TSetOfSets<int>* predecessorTable)
{
    const int32_t n = duration.count;
    successorTable.Count(n, 0);
    {
        BitRows later(n);
        ReachableLater(successors, n, later);
        for (int32_t i = 0; i < n; ++i) later.Write(i, successorTable[i]);
    }
    if (!predecessorTable) return;
    predecessorTable->Count(n, 0);
    // The mirror of the pass above, in ascending order over the predecessor
    // lists: rows below i are complete when i takes them over.
    BitRows earlier(n);
    for (int32_t i = 0; i < n; ++i) {
        uint64_t* row = earlier.Row(i);
        const TVector<int>& direct = predecessors[i];
        for (int32_t p = 0; p < direct.count; ++p) {
            const int32_t c = direct.items[p];
            if (c < 0 || c >= i) continue;
            row[c >> 6] |= uint64_t{1} << (c & 63);
            const uint64_t* from = earlier.Row(c);
            for (int32_t w = 0; w <= c >> 6; ++w) row[w] |= from[w];
        }
    }
    for (int32_t i = 0; i < n; ++i) earlier.Write(i, (*predecessorTable)[i]);
}

void CRCPSP::ParallelActivities(TSetOfSets<int>& parallelTable, TSetOfSets<int>* incompatibleTable)
{
    const int32_t n = duration.count;
    parallelTable.Count(0, 0);
    if (incompatibleTable) incompatibleTable->Count(0, 0);

    // Row i of unrelated: the activities not related to i by precedence.
    BitRows unrelated(n);
    UnrelatedRows(successors, n, unrelated);
    parallelTable.Count(n, 0);
    if (!incompatibleTable) {
        for (int32_t i = 0; i < n; ++i) unrelated.Write(i, parallelTable[i]);
        return;
    }

    incompatibleTable->Count(n, 0);
    ClashSweep sweep(ParallelNeeds(*this, unrelated), capacity, n);
    const int32_t words = unrelated.words;
    std::vector<uint64_t> apart(static_cast<size_t>(words));
    for (int32_t first = 0; first < n; first += 64) {
        const int32_t last = std::min(n, first + 64);
        const uint64_t* clash = sweep.Block(first, last);
        // The parallel activities that clash with j move to its incompatible
        // row; both rows stay ascending.
        for (int32_t j = first; j < last; ++j) {
            uint64_t* row = unrelated.Row(j);
            const uint64_t* against = clash + static_cast<size_t>(j - first) * static_cast<size_t>(words);
            for (int32_t w = 0; w < words; ++w) {
                apart[static_cast<size_t>(w)] = row[w] & against[w];
                row[w] &= ~against[w];
            }
            unrelated.Write(j, parallelTable[j]);
            BitRows::WriteBits(apart.data(), words, (*incompatibleTable)[j]);
        }
    }
}
