// GSAT: the local search the DPLL search falls back on once its flip budget
// is spent. It completes tight cardinality clauses and then swaps the true
// literal of a group in a violated pseudo-Boolean clause, one best swap per
// pass, measured by the pseudo-Boolean cost. It works on the bit rows only:
// trail, decisions, levels, reasons and the active list stay as the search
// left them.
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/Numbers.h"
#include "engine/Random.h"
#include "sat/TSATPB.h"

namespace {

// Entry x of the variable order names the literal x + 1; widened so that the
// extreme entries do not overflow.
int64_t OrderVariable(int32_t x) { return std::llabs(static_cast<int64_t>(x) + 1); }

constexpr int32_t kMaxPasses = 4;

} // namespace

// Direct assignment: nothing but the two bits is recorded.
void TSATPB::SetLiteral(int32_t literal)
{
    if (!IsLiteral(literal)) return;
    const int32_t v = literal > 0 ? literal : -literal;
    assigned->Set(v, 1);
    value->Set(v, literal > 0);
}

bool TSATPB::LiteralTrue(int32_t literal) const { return LiteralState(literal) == 1; }

// The verdict of LocalCheck without its side effect: tight is set when a
// cardinality clause has exactly k literals left that are not false, so that
// its open literals must all become true.
int32_t TSATPB::CheckClause(const TVector<int32_t>& clause, bool& tight)
{
    tight = false;
    if (clause.count < 1) return 1;
    const int32_t* c = clause.items;
    const int32_t n = VariableCount();
    if (c[0] == -1) {
        if (clause.count < 2) return 1;
        const int32_t m = (clause.count - 2) / 3;
        int64_t sum = 0;
        for (int32_t i = 0; i < m; ++i) {
            const int32_t l = c[2 + i];
            if (l >= 1 && l <= n && LiteralTrue(l)) sum += c[2 + m + i];
        }
        const int64_t K = c[1];
        return sum <= K ? 1 : ClampToInt32(K - sum);
    }
    if (c[0] <= 0) return 1;
    const int32_t k = c[0];
    int32_t possible = clause.count - 1;
    int32_t t = 0;
    for (int32_t i = 1; i < clause.count; ++i) {
        if (LiteralTrue(c[i])) {
            if (++t >= k) return 1;
        } else if (LiteralState(c[i]) == 0) {
            if (--possible < k) return 0;
        }
    }
    tight = possible == k;
    return 1;
}

// The forcing of LocalCheck and LocalPropagate, without recursion: a forced
// literal re-checks the clauses of its variable, and a tight clause found
// there forces its own literals before the one that found it goes on. Every
// forced literal replaces the visit list with its own, as a nested call
// would: the clauses an outer visit had not reached are not checked. The
// frames keep the depth off the call stack, which a long chain of forcings
// in a large text would otherwise exhaust.
void TSATPB::ForceClosure(const TVector<int32_t>* tightClause, int32_t literal)
{
    struct Frame {
        const TVector<int32_t>* clause;
        int32_t position;
    };
    std::vector<Frame> frames;
    const int32_t n = VariableCount();

    auto fillVisit = [&](int32_t l) {
        visit.Count(0);
        const int64_t v = std::llabs(static_cast<int64_t>(l));
        if (v < 1 || v > n) return;
        const int32_t positive = static_cast<int32_t>(2 * v - 2);
        for (int32_t list : {positive, positive + 1})
            if (const TVector<int32_t>* occurrence = occurrences.At(list)) visit += *occurrence;
        visit.RemoveDuplicates();
    };

    if (tightClause) frames.push_back({tightClause, 1});
    else fillVisit(literal);

    for (;;) {
        if (visit.count > 0) {
            const int32_t index = visit.items[--visit.count];
            const TVector<int32_t>* clause = clauses.At(index);
            if (!clause) continue;
            bool tight = false;
            CheckClause(*clause, tight);
            if (tight) {
                visit.Count(0);
                frames.push_back({clause, 1});
            }
            continue;
        }
        if (frames.empty()) break;
        Frame& frame = frames.back();
        const TVector<int32_t>& clause = *frame.clause;
        int32_t forced = 0;
        while (frame.position < clause.count && forced == 0) {
            const int32_t l = clause.items[frame.position++];
            if (IsLiteral(l) && LiteralState(l) == -1) forced = l;
        }
        if (forced == 0) {
            frames.pop_back();
            continue;
        }
        SetLiteral(forced);
        fillVisit(forced);
    }
}

int32_t TSATPB::LocalCheck(const TVector<int32_t>& clause)
{
    bool tight = false;
    const int32_t rc = CheckClause(clause, tight);
    if (tight) ForceClosure(&clause, 0);
    return rc;
}

void TSATPB::LocalPropagate(int32_t literal) { ForceClosure(nullptr, literal); }

int32_t TSATPB::Violations(bool pbOnly)
{
    int64_t cost = 0;
    for (int32_t k = 0; k < clauses.Count(); ++k) {
        const TVector<int32_t>* clause = clauses.At(k);
        if (!clause) continue;
        if (pbOnly && (clause->count < 1 || clause->items[0] != -1)) continue;
        const int32_t rc = LocalCheck(*clause);
        if (rc < 0) cost += 1 - static_cast<int64_t>(rc);
        else if (rc == 0) cost += 1;
    }
    return ClampToInt32(cost);
}

void TSATPB::LocalCheckAll()
{
    for (int32_t k = 0; k < clauses.Count(); ++k)
        if (const TVector<int32_t>* clause = clauses.At(k)) LocalCheck(*clause);
}

// The pseudo-Boolean cost alone would let a violated cardinality clause
// through, and LocalCheck passes a clause whose open literals could still
// satisfy it: a satisfying verdict needs k literals that are true now.
bool TSATPB::CardinalityClausesHold()
{
    for (int32_t k = 0; k < clauses.Count(); ++k) {
        const TVector<int32_t>* clause = clauses.At(k);
        if (!clause || clause->count < 1 || clause->items[0] < 1) continue;
        int32_t t = 0;
        for (int32_t i = 1; i < clause->count; ++i)
            if (LiteralTrue(clause->items[i])) ++t;
        if (t < clause->items[0]) return false;
    }
    return true;
}

// One pass: tries every swap inside a group of a violated pseudo-Boolean
// clause (a literal once per pass, whichever clause it is met in) and applies
// the one that lowers the cost most. Returns the new cost.
int32_t TSATPB::GSATPass(int32_t cost)
{
    const int32_t n = VariableCount();
    BMatrix tried(n + 1);
    int32_t best = -1, bestLiteral = 0, bestPartner = 0;
    auto valueSet = [&](int32_t l) { return value && value->Test(l); };

    for (int32_t k = 0; k < clauses.Count(); ++k) {
        const TVector<int32_t>* clause = clauses.At(k);
        if (!clause || clause->count < 2 || clause->items[0] != -1) continue;
        if (LocalCheck(*clause) >= 0) continue;
        const int32_t* c = clause->items;
        const int32_t m = (clause->count - 2) / 3;
        const int32_t* group = c + 2 + 2 * m;
        for (int32_t i = 0; i < m; ++i) {
            const int32_t l = c[2 + i];
            if (l < 1 || l > n || valueSet(l) || tried.Test(l)) continue;
            tried.Set(l, 1);
            int32_t partner = 0;
            for (int32_t j = i - 1; j >= 0 && group[j] == group[i] && partner == 0; --j)
                if (c[2 + j] >= 1 && c[2 + j] <= n && valueSet(c[2 + j])) partner = c[2 + j];
            for (int32_t j = i + 1; j < m && group[j] == group[i] && partner == 0; ++j)
                if (c[2 + j] >= 1 && c[2 + j] <= n && valueSet(c[2 + j])) partner = c[2 + j];
            if (partner == 0) continue;
            SetLiteral(l);
            SetLiteral(-partner);
            const int32_t trial = Violations(true);
            if (trial < cost && (best == -1 || trial < best)) {
                best = trial;
                bestLiteral = l;
                bestPartner = partner;
            }
            SetLiteral(-l);
            SetLiteral(partner);
        }
    }
    if (best == -1) return cost;
    SetLiteral(bestLiteral);
    SetLiteral(-bestPartner);
    const int32_t d = Violations(true);
    if (verbose >= 2) printf("%d ", d);
    return d;
}

void TSATPB::GSAT()
{
    if (verbose >= 1) printf("\nGSAT: ");
    LocalCheckAll();
    const int32_t n = VariableCount();
    for (int32_t p = 0; p < g_variableOrder.count; ++p) {
        const int64_t v = OrderVariable(g_variableOrder.items[p]);
        if (v < 1 || v > n || LiteralState(static_cast<int32_t>(v)) != -1) continue;
        SetLiteral(static_cast<int32_t>(v));
        LocalPropagate(static_cast<int32_t>(v));
    }
    int32_t e = Violations(true);
    if (verbose >= 1) printf("Initial: %d. ", e);

    // j counts passes and restarts together, so restarts leave at most
    // kMaxPasses passes in all.
    int32_t j = 0;
    int32_t f = e + 1;
    for (;;) {
        if (j > 0) {
            if (g_gsatRestartMode == 0) break;
            if (verbose >= 2) printf("|");
            GSATRestart();
            e = Violations(true);
            f = e + 1;
        }
        while (j < kMaxPasses && e > 0 && e < f) {
            const int32_t d = GSATPass(e);
            f = e;
            e = d;
            ++j;
        }
        ++j;
        if (j >= kMaxPasses || e <= 0) break;
    }

    // The last forcing can make literals true that a pseudo-Boolean clause
    // counts, so the cost is taken again after it.
    LocalCheckAll();
    e = Violations(true);
    contradiction = e > 0 || !CardinalityClausesHold();
    if (!contradiction) WeightSumsHold();
    if (verbose >= 1) printf("Final: %d ", e);
}

void TSATPB::GSATRestart()
{
    const int32_t n = VariableCount();
    if (!assigned || !value) return;
    for (int32_t v = 1; v <= n; ++v) assigned->Set(v, 0);
    LocalCheckAll();
    auto unassignedVariable = [&](int32_t x) -> int32_t {
        const int64_t v = OrderVariable(x);
        if (v < 1 || v > n || assigned->Test(static_cast<int32_t>(v))) return 0;
        return static_cast<int32_t>(v);
    };
    if (g_gsatRestartMode == 2) {
        TVector<int32_t> order(g_variableOrder);
        for (int32_t i = order.count - 1; i >= 1; --i) {
            const uint32_t r = NextRandom() % (static_cast<uint32_t>(i) + 1u);
            std::swap(order.items[i], order.items[r]);
        }
        for (int32_t p = 0; p < order.count; ++p) {
            if (const int32_t v = unassignedVariable(order.items[p])) {
                SetLiteral(v);
                LocalPropagate(v);
            }
        }
    } else if (g_gsatRestartMode == 1) {
        for (int32_t p = 0; p < g_variableOrder.count; ++p) {
            if (const int32_t v = unassignedVariable(g_variableOrder.items[p])) {
                const int32_t l = (NextRandom() & 1u) ? v : -v;
                SetLiteral(l);
                LocalPropagate(l);
            }
        }
    }
}
