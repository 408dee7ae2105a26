// Storing clauses and keeping the assignment consistent with them.
//
// The same operations serve two modes. At level 0 (the reader, the results
// upload) a clause is simplified for good: assigned literals leave it, its
// bound drops, and a clause that can no longer be violated leaves the store.
// Above level 0 (the search) clauses are never changed; a satisfied clause
// only leaves the sorted list of active clauses, which the search restores on
// backtracking. Both modes must reach the same verdict on every clause.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "sat/TSATPB.h"

namespace {

int32_t VariableOf(int32_t literal) { return literal > 0 ? literal : -literal; }

// +v has its occurrence list at 2v-2, -v at 2v-1.
int32_t OccurrenceIndex(int32_t literal) { return literal > 0 ? 2 * literal - 2 : -2 * literal - 1; }

// Positions of the literals of a clause: [begin, end).
void LiteralRange(const TVector<int32_t>& clause, int32_t& begin, int32_t& end)
{
    begin = end = 0;
    if (clause.count == 0) return;
    const int32_t first = clause.items[0];
    if (first == -1) {
        begin = 2;
        end = 2 + (clause.count - 2) / 3;
    } else if (first >= 0) {
        begin = 1;
        end = clause.count;
    }
}

void EraseAt(TVector<int32_t>& v, int32_t pos)
{
    for (int32_t k = pos + 1; k < v.count; ++k) v.items[k - 1] = v.items[k];
    --v.count;
}

}  // namespace

bool TSATPB::IsLiteral(int32_t literal) const
{
    if (literal == 0 || literal == INT32_MIN) return false;
    const int32_t v = VariableOf(literal);
    // Rows that lost their words hold no variable at all.
    return v <= VariableCount() && value && assigned && v < value->bits && v < assigned->bits;
}

int TSATPB::LiteralState(int32_t literal) const
{
    if (!IsLiteral(literal)) return -1;
    const int32_t v = VariableOf(literal);
    if (!assigned->Test(v)) return -1;
    return value->Test(v) == (literal > 0) ? 1 : 0;
}

int32_t TSATPB::AddClause(const TVector<int32_t>& clause)
{
    if (clause.count == 0 || clause.items[0] == 0) return -1;
    ShowClause(4, clause, "a");
    int32_t index;
    if (freeSlots.count == 0) {
        *clauses.NewSet() = clause;
        index = clauses.Count() - 1;
    } else {
        index = freeSlots.items[--freeSlots.count];
        clauses[index] = clause;
    }
    int32_t begin, end;
    LiteralRange(clause, begin, end);
    for (int32_t p = begin; p < end; ++p)
        if (IsLiteral(clause.items[p])) occurrences[OccurrenceIndex(clause.items[p])].Add(index);
    return index;
}

void TSATPB::Assign(int32_t literal, int32_t reason)
{
    if (verbose >= 4) printf("<%d:", literal);
    if (!IsLiteral(literal)) {
        // A variable the instance does not have cannot take a value.
        Conflict(reason);
    } else {
        bool known = false;
        for (int32_t k = 0; k < trail.count && !known; ++k) known = trail.items[k] == literal || trail.items[k] == -literal;
        if (!known) trail.Add(literal);
        const int32_t v = VariableOf(literal);
        if (assigned->Test(v)) {
            if (value->Test(v) != (literal > 0)) Conflict(reason);
        } else {
            levelOf[v] = level;
            reasonOf[v] = reason;
            assigned->Set(v, 1);
            value->Set(v, literal > 0);
            if (inPropagation) queue.Add(literal);
            else Propagate(literal);
        }
    }
    if (verbose >= 4) printf(":%d>", literal);
}

// Newly forced literals interrupt the clause visits: their clauses join the
// visit list first, and clauses are always visited from the highest index
// down.
void TSATPB::Propagate(int32_t literal)
{
    inPropagation = true;
    if (verbose >= 4) printf("{%d:", literal);
    queue.Add(literal);
    while (queue.count > 0) {
        while (queue.count > 0) {
            const int32_t l = queue.items[--queue.count];
            for (const int32_t side : {l, -l}) {
                TVector<int32_t>& list = occurrences[OccurrenceIndex(side)];
                visit += list;
                // The variable is fixed for good and every clause holding it
                // is about to be simplified.
                if (level == 0) list.Count(0);
            }
        }
        visit.RemoveDuplicates();
        if (level > 0) visit.Intersection(active);
        while (!contradiction && queue.count == 0 && visit.count > 0) {
            const int32_t c = visit.items[--visit.count];
            if (TVector<int32_t>* clause = clauses.At(c)) PropagateClause(*clause, c);
        }
        if (contradiction) break;
    }
    // What is left belongs to an abandoned propagation and must not leak
    // into the next one.
    queue.Count(0);
    visit.Count(0);
    if (verbose >= 4) printf("}");
    inPropagation = false;
}

void TSATPB::PropagateClause(TVector<int32_t>& clause, int32_t reason)
{
    ShowClause(4, clause, "~");
    if (clause.count == 0) return;
    const bool levelZero = level == 0 || reason < 0;
    if (clause.items[0] > 0) PropagateCardinality(clause, reason, levelZero);
    else if (clause.items[0] == -1) PropagatePseudoBoolean(clause, reason, levelZero);
}

void TSATPB::Satisfied(TVector<int32_t>& clause, int32_t reason)
{
    if (reason < 0) {
        clause.items[0] = 0;
    } else if (level == 0) {
        RemoveClause(reason);
    } else {
        int32_t k = 0;
        while (k < active.count && active.items[k] < reason) ++k;
        if (k < active.count && active.items[k] == reason) EraseAt(active, k);
    }
}

// At least k of the literals are true. At level 0 the assigned literals are
// deleted as they are counted and k drops by the true ones, so the clause
// afterwards holds only open literals.
void TSATPB::PropagateCardinality(TVector<int32_t>& clause, int32_t reason, bool levelZero)
{
    const int64_t k = clause.items[0];
    int64_t t = 0, f = 0;
    int32_t pos = 1;
    while (pos < clause.count) {
        const int state = LiteralState(clause.items[pos]);
        if (state < 0) {
            ++pos;
            continue;
        }
        if (state == 1) {
            if (++t >= k) {
                Satisfied(clause, reason);
                return;
            }
        } else {
            ++f;
            const int64_t possible = levelZero ? (clause.count - 2) + t : (clause.count - 1) - f;
            if (possible < k) {
                Conflict(reason);
                return;
            }
        }
        if (!levelZero) {
            ++pos;
            continue;
        }
        EraseAt(clause, pos);
        // k drops with every true literal deleted, so that a clause left by a
        // conflict further on still says what it said.
        if (state == 1) clause.items[0] = static_cast<int32_t>(k - t);
    }
    const int64_t need = levelZero ? k - t : k;
    if (levelZero) clause.items[0] = static_cast<int32_t>(need);
    const int64_t possible = levelZero ? clause.count - 1 : (clause.count - 1) - f;
    // A clause that can no longer reach its bound is violated, whether or
    // not a literal has just become false: true literals alone can leave it
    // short.
    if (possible < need) {
        Conflict(reason);
        return;
    }
    if (possible > need) return;
    std::vector<int32_t> forced;
    for (int32_t p = 1; p < clause.count; ++p)
        if (LiteralState(clause.items[p]) < 0) forced.push_back(clause.items[p]);
    for (const int32_t l : forced) {
        Assign(l, reason);
        if (contradiction) return;
    }
    Satisfied(clause, reason);
}

// Deletes assigned literals (weights and group numbers with them) from a
// pseudo-Boolean clause and returns the weight of the true ones deleted.
// A true literal stays while its group still has an open literal: the group
// then holds its true literal and must add nothing more, which it could not
// show once the literal is gone. A group emptied this way could let its two
// neighbours, when they carry one number, run together into one group; the
// later one then takes another number.
int64_t TSATPB::DropAssignedPB(TVector<int32_t>& clause, bool onlyFalse)
{
    const int32_t m = (clause.count - 2) / 3;
    int32_t* lit = clause.items + 2;
    int32_t* weight = lit + m;
    int32_t* group = weight + m;
    std::vector<int32_t> keptLit, keptWeight, keptGroup;
    int64_t dropped = 0;
    int32_t lastRun = -1, lastGroup = 0, run = -1;
    bool changed = false;
    for (int32_t s = 0, e = 0; s < m; s = e) {
        ++run;
        bool open = false;
        for (e = s; e < m && group[e] == group[s]; ++e) open = open || LiteralState(lit[e]) < 0;
        for (int32_t i = s; i < e; ++i) {
            const int state = LiteralState(lit[i]);
            const bool drop = state == 0 || (state == 1 && !onlyFalse && !open);
            if (drop) {
                if (state == 1) dropped += weight[i];
                changed = true;
                continue;
            }
            int32_t g = group[i];
            if (run == lastRun) {
                g = lastGroup;
            } else if (lastRun >= 0 && g == lastGroup) {
                g = lastGroup == 1 ? 2 : 1;
            }
            lastRun = run;
            lastGroup = g;
            if (g != group[i]) changed = true;
            keptLit.push_back(lit[i]);
            keptWeight.push_back(weight[i]);
            keptGroup.push_back(g);
        }
    }
    if (!changed && clause.count == 2 + 3 * m) return 0;
    const int32_t kept = static_cast<int32_t>(keptLit.size());
    clause.Count(2 + 3 * kept);
    for (int32_t i = 0; i < kept; ++i) {
        clause.items[2 + i] = keptLit[i];
        clause.items[2 + kept + i] = keptWeight[i];
        clause.items[2 + 2 * kept + i] = keptGroup[i];
    }
    return dropped;
}

namespace {

struct Run {
    int32_t begin, end;
    bool holdsTrue, open;
    int64_t least, largest;  // over the open literals; 0 for a run holding a true literal
};

}  // namespace

// The weights of the true literals sum to at most K. Groups (runs of one
// group number) are alternatives of which exactly one will be true, so an
// open group will add at least its least weight and at most its largest.
void TSATPB::PropagatePseudoBoolean(TVector<int32_t>& clause, int32_t reason, bool levelZero)
{
    if (clause.count < 2) return;
    int64_t bound = clause.items[1];
    int64_t sum = 0, total = 0, most = 0;
    std::vector<Run> runs;
    // Reads the clause: the true weights, and per group what it will add.
    // False when the clause is violated.
    auto measure = [&]() {
        const int32_t m = (clause.count - 2) / 3;
        const int32_t* lit = clause.items + 2;
        const int32_t* weight = lit + m;
        const int32_t* group = weight + m;
        sum = total = most = 0;
        runs.clear();
        for (int32_t i = 0; i < m; ++i) {
            if (LiteralState(lit[i]) != 1) continue;
            sum += weight[i];
            if (sum > bound) return false;
        }
        for (int32_t s = 0, e = 0; s < m; s = e) {
            Run run{s, s, false, false, 0, 0};
            for (e = s; e < m && group[e] == group[s]; ++e) {
                const int state = LiteralState(lit[e]);
                if (state == 1) run.holdsTrue = true;
                if (state >= 0) continue;
                run.least = run.open ? std::min<int64_t>(run.least, weight[e]) : weight[e];
                run.largest = run.open ? std::max<int64_t>(run.largest, weight[e]) : weight[e];
                run.open = true;
            }
            run.end = e;
            if (run.holdsTrue) run.least = run.largest = 0;
            runs.push_back(run);
            if (run.holdsTrue || !run.open) continue;
            if (run.least > 0 && bound < sum + total + run.least) return false;
            total += run.least;
            most += run.largest;
        }
        return true;
    };
    // A violated clause is left as it is: simplified first, its bound could
    // reach 0, which no text can hold.
    if (!measure()) {
        Conflict(reason);
        return;
    }
    if (levelZero) {
        // Deleted literals are true ones whose group adds nothing more and
        // false ones: K - sum and every group's part stay as they were.
        bound -= DropAssignedPB(clause, false);
        clause.items[1] = static_cast<int32_t>(bound);
        measure();
    }
    if (bound - sum >= most) {
        // Even the heaviest choices fit.
        Satisfied(clause, reason);
        return;
    }
    const int32_t m = (clause.count - 2) / 3;
    const int32_t* lit = clause.items + 2;
    const int32_t* weight = lit + m;
    const int64_t slack = bound - total - sum;
    std::vector<int32_t> forbidden;
    for (const Run& run : runs)
        for (int32_t i = run.begin; i < run.end; ++i)
            if (LiteralState(lit[i]) < 0 && weight[i] - run.least > slack) forbidden.push_back(lit[i]);
    for (const int32_t l : forbidden) {
        Assign(-l, reason);
        if (contradiction) return;
    }
    if (levelZero && !forbidden.empty()) DropAssignedPB(clause, true);
}

namespace {

// True when a clause holds a literal that its level-0 simplification
// deletes: any assigned literal of a cardinality clause; a false literal of a
// pseudo-Boolean clause, or a true one whose group has no open literal left.
bool HoldsFixedLiteral(const TSATPB& sat, const TVector<int32_t>& clause)
{
    if (clause.count == 0 || clause.items[0] == 0) return false;
    if (clause.items[0] > 0) {
        for (int32_t i = 1; i < clause.count; ++i)
            if (sat.LiteralState(clause.items[i]) >= 0) return true;
        return false;
    }
    if (clause.items[0] != -1 || clause.count < 2) return false;
    const int32_t m = (clause.count - 2) / 3;
    const int32_t* lit = clause.items + 2;
    const int32_t* group = lit + 2 * m;
    for (int32_t s = 0, e = 0; s < m; s = e) {
        bool open = false, holdsFalse = false, holdsTrue = false;
        for (e = s; e < m && group[e] == group[s]; ++e) {
            const int state = sat.LiteralState(lit[e]);
            open = open || state < 0;
            holdsFalse = holdsFalse || state == 0;
            holdsTrue = holdsTrue || state == 1;
        }
        if (holdsFalse || (holdsTrue && !open)) return true;
    }
    return false;
}

}  // namespace

// Simplifies a clause just read against the fixed literals and stores what
// is left of it. Literals the clause forces propagate over the clauses stored
// before, and what that fixes may fall in this clause too: it is simplified
// again until it holds none of them, so a stored clause never keeps a literal
// fixed before it was stored (that literal's clauses are not visited again).
void TSATPB::SimplifyAndStore(TVector<int32_t>& clause)
{
    do PropagateClause(clause, -1);
    while (!contradiction && HoldsFixedLiteral(*this, clause));
    if (clause.count > 0 && clause.items[0] != 0) AddClause(clause);
}

void TSATPB::SaveLevelZero()
{
    if (savedValue && value) *savedValue = *value;
    if (savedAssigned && assigned) *savedAssigned = *assigned;
}

void TSATPB::Conflict(int32_t reason)
{
    conflictLevel = level;
    const TVector<int32_t>* clause = reason > 0 ? clauses.At(reason) : nullptr;
    if (!clause) {
        contradiction = true;
        return;
    }
    if (verbose < 4) {
        ShowClause(3, *clause, "!");
        contradiction = true;
        return;
    }
    printf("\nConflict: ");
    ShowClause(1, *clause, "!");
    TVector<int32_t> list;
    ClauseVariables(*clause, list);
    printf("\nVariables at level %d:", level);
    for (int32_t i = 0; i < list.count; ++i) {
        const int32_t v = list.items[i];
        const int32_t at = v < levelOf.count ? levelOf.items[v] : 0;
        const int32_t why = v < reasonOf.count ? reasonOf.items[v] : -1;
        const TVector<int32_t>* cause = why >= 0 ? clauses.At(why) : nullptr;
        if (at == level && cause) ClauseVariables(*cause, list);
        const int32_t decision = at > 0 && at <= decisions.count ? decisions.items[at - 1] : 0;
        printf("\nv%d=%d@%d (%d) ", v, value->Test(v) ? 1 : 0, at, decision);
        if (cause) ShowClause(3, *cause, "since");
    }
    contradiction = true;
}

void TSATPB::RemoveClause(int32_t index)
{
    TVector<int32_t>* clause = clauses.At(index);
    // An inactive slot is already free: freeing it twice would hand it to
    // two clauses.
    if (!clause || clause->count == 0 || clause->items[0] == 0) return;
    int32_t begin, end;
    LiteralRange(*clause, begin, end);
    for (int32_t p = begin; p < end; ++p) {
        if (!IsLiteral(clause->items[p])) continue;
        TVector<int32_t>& list = occurrences[OccurrenceIndex(clause->items[p])];
        int32_t out = 0;
        for (int32_t k = 0; k < list.count; ++k)
            if (list.items[k] != index) list.items[out++] = list.items[k];
        list.count = out;
    }
    clause->Count(1);
    clause->items[0] = 0;
    freeSlots.Add(index);
}

void TSATPB::ClauseVariables(const TVector<int32_t>& clause, TVector<int32_t>& list)
{
    int32_t begin, end;
    LiteralRange(clause, begin, end);
    for (int32_t p = begin; p < end; ++p) {
        const int32_t l = clause.items[p];
        if (LiteralState(l) < 0) continue;
        const int32_t v = VariableOf(l);
        bool listed = false;
        for (int32_t k = 0; k < list.count && !listed; ++k) listed = list.items[k] == v;
        if (!listed) list.Add(v);
    }
}

const TVector<int32_t>* TSATPB::OutweighedClause() const
{
    for (int32_t s = 0; s < pbRead.Count(); ++s) {
        const TVector<int32_t>* clause = pbRead.At(s);
        if (!clause || clause->count < 2) continue;
        const int32_t m = (clause->count - 2) / 3;
        int64_t sum = 0;
        for (int32_t i = 0; i < m; ++i)
            if (LiteralState(clause->items[2 + i]) == 1) sum += clause->items[2 + m + i];
        if (sum > clause->items[1]) return clause;
    }
    return nullptr;
}

bool TSATPB::WeightSumsHold()
{
    if (!OutweighedClause()) return true;
    Conflict(-1);
    return false;
}
