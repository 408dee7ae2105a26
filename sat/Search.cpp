// The DPLL search: one recursive call per decision level, branching on the
// variable with the best occurrence score, flipping a failed decision at the
// same level, learning the current decisions as a clause at shallow levels,
// and handing the reached assignment to the local search once the
// process-wide flip budget is spent.
#include <cstdio>
#include <cstdlib>

#include "engine/Numbers.h"
#include "sat/TSATPB.h"

namespace {

// The search stops at the first failed branch once this many flips are done.
constexpr int32_t kFlipBudget = 10000;

// Entry x of the variable order names the literal x + 1.
int64_t OrderLiteral(int32_t x) { return static_cast<int64_t>(x) + 1; }

} // namespace

bool TSATPB::VariableAssigned(int32_t v) const { return assigned && assigned->Test(v); }

// (p*q + p + q) * 10 / (pbScore + 1) over the lengths p, q of the two
// occurrence lists. A pseudo-Boolean score of -1 or less (a weight above its
// bound) would divide by zero or turn the score round; it counts as 0.
int32_t TSATPB::BranchScore(int32_t v)
{
    const TVector<int32_t>* positive = occurrences.At(2 * v - 2);
    const TVector<int32_t>* negative = occurrences.At(2 * v - 1);
    const int64_t p = positive ? positive->count : 0;
    const int64_t q = negative ? negative->count : 0;
    const int64_t score = v < pbScore.count ? pbScore.items[v] : 0;
    const int64_t divisor = score + 1 >= 1 ? score + 1 : 1;
    return ClampToInt32((p * q + p + q) * 10 / divisor);
}

bool TSATPB::BothSigns(int32_t v)
{
    const TVector<int32_t>* positive = occurrences.At(2 * v - 2);
    const TVector<int32_t>* negative = occurrences.At(2 * v - 1);
    return positive && negative && positive->count > 0 && negative->count > 0;
}

// The unassigned variable with both signs and the highest score, the lowest
// number among equals; 0 when there is none. Its score goes to *best.
int32_t TSATPB::BestCandidate(int32_t* best)
{
    const int32_t n = VariableCount();
    int32_t chosen = 0, top = -1;
    for (int32_t v = 1; v <= n; ++v) {
        if (VariableAssigned(v) || !BothSigns(v)) continue;
        const int32_t score = BranchScore(v);
        if (chosen == 0 || score > top) {
            chosen = v;
            top = score;
        }
    }
    if (best) *best = top;
    return chosen;
}

// With pseudo-Boolean clauses the rule "no variable of both signs left, so
// the rest can take its one sign" does not hold: a group must still make
// one literal true while the clause wants its literals false. The search
// then decides any open variable of an open clause.
int32_t TSATPB::OpenClauseVariable()
{
    for (int32_t a = 0; a < active.count; ++a) {
        const TVector<int32_t>* clause = clauses.At(active.items[a]);
        if (!clause || clause->count < 1 || clause->items[0] == 0) continue;
        const bool pb = clause->items[0] == -1;
        const int32_t m = (clause->count - 2) / 3;
        const int32_t from = pb ? 2 : 1, to = pb ? 2 + m : clause->count;
        for (int32_t i = from; i < to; ++i) {
            const int64_t v = std::llabs(static_cast<int64_t>(clause->items[i]));
            if (v >= 1 && v <= VariableCount() && !VariableAssigned(static_cast<int32_t>(v)))
                return static_cast<int32_t>(v);
        }
    }
    return 0;
}

int32_t TSATPB::ChooseLiteral(int32_t& position)
{
    const int32_t n = VariableCount();
    auto openOrderLiteral = [&](int32_t x) -> int32_t {
        const int64_t l = OrderLiteral(x);
        const int64_t v = std::llabs(l);
        if (v < 1 || v > n || VariableAssigned(static_cast<int32_t>(v))) return 0;
        return static_cast<int32_t>(l);
    };
    int32_t e = 0;
    if (g_variableOrder.count == 0) {
        e = BestCandidate(nullptr);
    } else if (blend > 0) {
        int32_t best = -1;
        BestCandidate(&best);
        const int32_t threshold = static_cast<int32_t>(static_cast<float>(best) * blend);
        for (int32_t k = 0; k < g_variableOrder.count && e == 0; ++k) {
            const int32_t l = openOrderLiteral(g_variableOrder.items[k]);
            if (l != 0 && BranchScore(std::abs(l)) >= threshold) e = l;
        }
    } else {
        while (position < g_variableOrder.count && e == 0) e = openOrderLiteral(g_variableOrder.items[position++]);
    }
    if (e == 0 && decideEveryOpenVariable) e = OpenClauseVariable();
    return e;
}

bool TSATPB::LearningRuleHolds(int32_t L) const
{
    const bool byLevel = learningLevel < 0 || L <= learningLevel;
    const bool byLast = g_satLastLearnLevel == 0 || L <= g_satLastLearnLevel;
    switch (learningMode) {
    case 0: return byLevel;
    case 1: return byLast;
    case 2: return byLevel && byLast;
    case 3: return byLevel || byLast;
    case 4:
        return byLevel ||
               (byLast && (g_satLearnedCount == 0 || 2 * static_cast<int64_t>(g_satLearnedCount) < clauses.Count() ||
                           5000 * static_cast<int64_t>(g_satLearnedCount) < g_satBacktracks));
    default: return false;
    }
}

// The failed decision e and the decisions below it are not all true.
void TSATPB::Learn(int32_t L, int32_t e)
{
    TVector<int32_t>& clause = *learned.NewSet();
    clause.Add(1);
    for (int32_t k = 0; k < decisions.count; ++k) clause.Add(-decisions.items[k]);
    clause.Add(-e);
    ShowClause(1, clause, "@");
    ++g_satLearnedCount;
    g_satLastLearnLevel = L;
}

bool TSATPB::Search()
{
    const int32_t L = level + 1;
    level = L;
    const bool trace = L + 1 < verbose;
    if (trace) printf("[%d: ", L);
    int32_t position = 0;

    for (;;) {
        const int32_t e = ChooseLiteral(position);
        if (e == 0) {
            // Nothing is left to decide, but the clauses retired by the
            // groups' meaning may still be outweighed on this path.
            WeightSumsHold();
            break;
        }
        if (L > maxLevel) maxLevel = L;
        if (verbose >= 4) printf("%d ", e);
        ++stateCount;

        // A flip at this level assigned its literal and consequences at L;
        // they now belong below the new decision.
        for (int32_t t = trail.count - 1; t >= 0; --t) {
            const int32_t v = std::abs(trail.items[t]);
            if (levelOf[v] != L) break;
            levelOf[v] = L - 1;
        }

        const TVector<int32_t> savedActive(active);
        const int32_t savedTrail = trail.count;
        const BMatrix savedBits(*assigned);
        decisions.Count(L);
        decisions[L - 1] = e;

        Assign(e, -1);
        if (!contradiction) {
            Search();
            if (!contradiction) break;
        }
        if (g_satBacktracks >= kFlipBudget) break;

        if (trace) printf("|%d| ", L);
        ++g_satBacktracks;
        active = savedActive;
        *assigned = savedBits;
        trail.Count(savedTrail);
        decisions.Count(L - 1);
        contradiction = false;
        Assign(-e, -2);
        if (contradiction) break;
        if (LearningRuleHolds(L)) Learn(L, e);
    }

    if (trace) printf(" %d]", L);
    level = L - 1;
    if (L == 1 && contradiction && g_satBacktracks >= kFlipBudget) GSAT();
    return !contradiction;
}

// Learned clauses are implied by the text, so a contradiction they reveal at
// level 0 is final, as is one the load found: the violated clause of a load
// was never stored, so a search would only see the clauses before it.
void TSATPB::MergeLearned()
{
    if (learned.Count() == 0) return;
    if (assigned && savedAssigned) *assigned = *savedAssigned;
    if (value && savedValue) *value = *savedValue;
    for (int32_t k = learned.Count() - 1; k >= 0; --k) {
        TVector<int32_t>* clause = learned.At(k);
        if (!clause) continue;
        TVector<int32_t> working(*clause);
        PropagateClause(working, -1);
        if (working.count > 0 && working.items[0] != 0) AddClause(working);
    }
    learned.Clear();
    if (assigned && savedAssigned) *savedAssigned = *assigned;
    if (value && savedValue) *savedValue = *value;
}

void TSATPB::RunTest()
{
    level = 0;
    stateCount = 0;
    g_satLastLearnLevel = 0;

    // A verdict proved within the budget stands, and so does a contradiction
    // of level 0 (the load's, or an outside assignment's), whatever the
    // budget: no search may reach past the clause it violated.
    const bool final = contradiction && (g_satBacktracks < kFlipBudget || conflictLevel == 0);
    if (!final) {
        contradiction = false;
        g_satBacktracks = 0;
    }
    MergeLearned();

    active.Count(0);
    decideEveryOpenVariable = false;
    for (int32_t k = 0; k < clauses.Count(); ++k) {
        const TVector<int32_t>* clause = clauses.At(k);
        if (!clause || clause->count < 1 || clause->items[0] == 0) continue;
        active.Add(k);
        if (clause->items[0] == -1) decideEveryOpenVariable = true;
    }
    if (assigned && savedAssigned) *assigned = *savedAssigned;
    if (value && savedValue) *value = *savedValue;
    trail.Count(0);
    decisions.Count(0);
    const int32_t n = VariableCount();
    levelOf.Count(n + 1);
    reasonOf.Count(n + 1);

    // The flip that would clear a contradiction found before the search
    // lets the search succeed past a clause it never visits again.
    if (!contradiction && assigned && value) Search();

    if (blend > 0) {
        const double decayed = static_cast<double>(blend) * 0.9;
        blend = decayed < 0.1 ? 0.0f : static_cast<float>(decayed);
    }
}
