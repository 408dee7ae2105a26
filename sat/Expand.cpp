// Rewrites cardinality clauses (k >= 2) and pseudo-Boolean clauses as plain
// clauses, for the plain "p sat" text.
#include <algorithm>
#include <vector>

#include "sat/TSATPB.h"

namespace {

// The store never grows past this many slots through an expansion, and no
// single clause is expanded beyond it either.
constexpr int32_t kExpansionCap = 1000000;
// Deepest recursion of one pseudo-Boolean expansion (one level per group).
constexpr int32_t kExpansionDepth = 10000;

// C(n, r), or more than cap when it exceeds cap.
int64_t Binomial(int64_t n, int64_t r, int64_t cap)
{
    if (r < 0 || r > n) return 0;
    r = std::min(r, n - r);
    int64_t c = 1;
    for (int64_t i = 0; i < r; ++i) {
        c = c * (n - i) / (i + 1);
        if (c > cap) return cap + 1;
    }
    return c;
}

}  // namespace

void TSATPB::ExpandToCNF()
{
    if (clauses.Count() == 0) return;
    // The walk reaches the clauses it adds too; they are plain and stay.
    for (int32_t s = 0; s < clauses.Count() && clauses.Count() < kExpansionCap; ++s) {
        const TVector<int32_t>* clause = clauses.At(s);
        if (!clause || clause->count == 0) continue;
        if (clause->items[0] >= 2) ExpandCardinality(s);
        else if (clause->items[0] == -1) ExpandPseudoBoolean(s);
    }
    // The new clauses fixed literals at level 0 for good.
    SaveLevelZero();
}

// At least k of j literals are true exactly when every j - k + 1 of them
// hold a true one.
void TSATPB::ExpandCardinality(int32_t slot)
{
    TVector<int32_t> copy = clauses[slot];
    const int32_t k = copy.items[0];
    const int32_t j = copy.count - 1;
    const int32_t r = j - k + 1;
    const int64_t count = k > j ? 1 : Binomial(j, r, kExpansionCap);
    // A clause whose expansion would cross the cap stays as it is.
    if (clauses.Count() + count > kExpansionCap) return;
    RemoveClause(slot);
    std::sort(copy.items + 1, copy.items + copy.count);
    if (k > j) {
        // No choice exists: the empty plain clause, which cannot be satisfied.
        TVector<int32_t> empty;
        empty.Add(1);
        SimplifyAndStore(empty);
        return;
    }
    std::vector<int32_t> pick(static_cast<size_t>(r));
    for (int32_t i = 0; i < r; ++i) pick[i] = i;
    TVector<int32_t> plain;
    for (;;) {
        plain.Count(0);
        plain.Add(1);
        for (int32_t i = 0; i < r; ++i) plain.Add(copy.items[1 + pick[i]]);
        SimplifyAndStore(plain);
        int32_t i = r - 1;
        while (i >= 0 && pick[i] == j - r + i) --i;
        if (i < 0) break;
        ++pick[i];
        for (int32_t q = i + 1; q < r; ++q) pick[q] = pick[q - 1] + 1;
    }
}

void TSATPB::ExpandPseudoBoolean(int32_t slot)
{
    pbCopy = clauses[slot];
    RemoveClause(slot);
    const int32_t m = (pbCopy.count - 2) / 3;
    const int32_t* weight = pbCopy.items + 2 + m;
    const int32_t* group = weight + m;
    suffixMax.Count(0);
    suffixMin.Count(0);
    for (int32_t e = m; e > 0;) {
        int32_t s = e - 1;
        while (s > 0 && group[s - 1] == group[e - 1]) --s;
        int64_t largest = weight[s], least = weight[s];
        for (int32_t i = s; i < e; ++i) {
            largest = std::max<int64_t>(largest, weight[i]);
            least = std::min<int64_t>(least, weight[i]);
        }
        suffixMax.Add(largest + (suffixMax.count > 0 ? suffixMax.Last() : 0));
        suffixMin.Add(least + (suffixMin.count > 0 ? suffixMin.Last() : 0));
        e = s;
    }
    std::reverse(suffixMax.items, suffixMax.items + suffixMax.count);
    std::reverse(suffixMin.items, suffixMin.items + suffixMin.count);
    // A clause kept because the literals fixed true outweigh it (two of
    // one group among them, which no choice of one literal per group
    // shows): those literals must not all be true.
    int64_t fixedWeight = 0;
    TVector<int32_t> notAll;
    notAll.Add(1);
    for (int32_t i = 0; i < m; ++i) {
        if (LiteralState(pbCopy.items[2 + i]) != 1) continue;
        fixedWeight += weight[i];
        notAll.Add(-pbCopy.items[2 + i]);
    }
    if (pbCopy.count > 1 && fixedWeight > pbCopy.items[1]) SimplifyAndStore(notAll);
    selection.Count(0);
    expansionCut = false;
    ExpandPB(pbCopy.count > 1 ? pbCopy.items[1] : 0, 2);
    if (expansionCut) {
        // The plain clauses stored so far do not say all the clause says:
        // it stays beside them.
        TVector<int32_t> original = pbCopy;
        SimplifyAndStore(original);
    }
}

// One step over the groups of pbCopy: every completion of the literals chosen
// so far (their negations are in selection) either fits the capacity, or
// cannot, or the next group is tried literal by literal.
void TSATPB::ExpandPB(int64_t capacity, int32_t position)
{
    if (clauses.Count() >= kExpansionCap || selection.count >= kExpansionDepth) {
        expansionCut = true;
        return;
    }
    const int32_t g = selection.count;
    const int64_t most = g < suffixMax.count ? suffixMax.items[g] : 0;
    const int64_t least = g < suffixMin.count ? suffixMin.items[g] : 0;
    if (capacity >= most) return;
    if (capacity < least) {
        TVector<int32_t> plain;
        plain.Add(1);
        plain += selection;
        SimplifyAndStore(plain);
        return;
    }
    const int32_t m = (pbCopy.count - 2) / 3;
    if (position < 2 || position >= 2 + m) return;
    int32_t end = position;
    while (end < 2 + m && pbCopy.items[end + 2 * m] == pbCopy.items[position + 2 * m]) ++end;
    for (int32_t p = position; p < end; ++p) {
        selection.Add(-pbCopy.items[p]);
        ExpandPB(capacity - pbCopy.items[p + m], end);
        --selection.count;
    }
}
