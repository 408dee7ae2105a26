// TSATPB: the SAT engine. Holds one satisfiability instance over Boolean
// variables 1..n with plain, cardinality and pseudo-Boolean clauses, and
// decides it by propagation and search.
//
// Clause encodings (a clause is a TVector<int32_t>, told apart by element 0):
//   [k, l1..lj]                      k >= 1: at least k of the literals are true
//   [-1, K, l1..lm, w1..wm, g1..gm]  sum of wi over the true li is at most K;
//                                    runs of equal gi are groups of which
//                                    exactly one literal will be true
//   [0]                              inactive slot
// A literal +v / -v has its occurrence list at 2v-2 / 2v-1.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/TEngine.h"
#include "engine/TSetOfSets.h"
#include "engine/TVector.h"

// A store of owned integer sets; entries may be null. Copies are deep.
class TSetOfSetsSAT {
public:
    TVector<TVector<int32_t>*> sets;

    TSetOfSetsSAT() = default;
    TSetOfSetsSAT(const TSetOfSetsSAT& other);
    TSetOfSetsSAT& operator=(const TSetOfSetsSAT& other);
    virtual ~TSetOfSetsSAT();

    TVector<int32_t>* NewSet();
    void AddSets(int32_t n);
    // Deletes every set; the pointer array stays for the next load.
    void Clear();
    // Clear, and gives back the pointer array too.
    void Free();

    int32_t Count() const { return sets.count; }

    // Set i, created empty when its entry is null; an index past the end
    // grows the store as TVector's index access does.
    TVector<int32_t>& operator[](int32_t i);

    // Set i as stored: null for a null entry or an index outside the store.
    TVector<int32_t>* At(int32_t i) const { return i >= 0 && i < sets.count ? sets.items[i] : nullptr; }
};

class TSATPB : public TEngine {
public:
    // Clause store and its indexes.
    TSetOfSetsSAT clauses;      // slot index = clause index; removed slots stay as [0]
    TSetOfSetsSAT occurrences;  // 2n lists of clause indices, one per literal
    TVector<int32_t> active;    // clauses open on the current search path, ascending
    TVector<int32_t> visit;     // clauses waiting for a propagation visit
    TVector<int32_t> queue;     // literals assigned during propagation, LIFO
    TVector<int32_t> freeSlots; // freed clause slots, reused LIFO

    // Assignment: n+1 bits each, bit 0 unused. The saved rows hold level 0.
    BMatrix* value = nullptr;
    BMatrix* savedValue = nullptr;
    BMatrix* assigned = nullptr;
    BMatrix* savedAssigned = nullptr;

    TSetOfSetsSAT learned;      // merged into clauses by the next RunTest
    // The pseudo-Boolean clauses as read, before any simplification.
    // Propagation takes every group for "exactly one" and retires a clause
    // once its groups can add no more than its bound; a second true literal
    // of one group is then never weighed. These copies keep the sum itself.
    TSetOfSetsSAT pbRead;
    bool contradiction = false;
    bool inPropagation = false;

    // Search path.
    TVector<int32_t> trail;     // literals in order of assignment
    TVector<int32_t> decisions; // entry L-1: decision literal of level L
    int32_t level = 0;
    TVector<int32_t> levelOf;   // per variable
    TVector<int32_t> reasonOf;  // per variable: clause index, -1 decision/outside, -2 flipped
    TVector<int32_t> pbScore;   // per variable 0..n

    // Expansion into plain clauses.
    bool writePlain = false;
    TVector<int32_t> pbCopy;
    TVector<int64_t> suffixMax;  // sums of weights: 64 bits, weights may each use 32
    TVector<int64_t> suffixMin;
    TVector<int32_t> selection;

    // Search settings and state.
    int32_t learningLevel = 3;
    int32_t learningMode = 0;
    int32_t conflictLevel = 0;
    float blend = 0.0f;

    TSATPB();
    TSATPB(const TSATPB& other);
    TSATPB& operator=(const TSATPB& other);
    ~TSATPB() override;

    // Reset, like the destructor, needs no memory: it runs after memory ran
    // out too.
    void Reset() override;
    // Reset, and gives back the storage Reset keeps for the next load: after
    // memory ran out it may hold what the next instance needs. The engine
    // then holds no more than a new one.
    void ResetAndFreeStorage();
    int32_t Indicator(int32_t index) override;
    void RunTest() override;
    void LoadInstance(FILE* file) override;
    void SaveInstance(FILE* file) override;
    void ReadInput(FILE* file) override;
    void PrintSolution(FILE* file) override;
    char const* Information(int32_t type) override;

    // The most variables an engine takes. Instances of this system have one
    // variable per activity mode, far fewer; a larger count in a damaged file
    // would overflow the 2n occurrence lists or exhaust memory.
    static constexpr int32_t maxVariables = 1 << 20;

    // Sizes the engine for variables 1..n. False, with no variables set up,
    // when n is above maxVariables: the reader must then give up on the text.
    bool SetVariables(int32_t n);

    // Prints the clause, its size or only the tag on stdout, by how far the
    // verbose level reaches past the threshold.
    void ShowClause(int32_t threshold, const TVector<int32_t>& clause, const char* tag);

    int32_t VariableCount() const { return occurrences.Count() / 2; }

    // Text formats. LoadText is false when the text is malformed (a number
    // beyond 32 bits, a literal outside -n..n, a pseudo-Boolean clause whose
    // numbers do not form literals, weights and groups, a variable count the
    // engine cannot hold): the engine is then left empty.
    bool LoadText(char* text);

    // Assignment and propagation. Literals outside -n..n are never stored or
    // indexed; assigning one is a contradiction.
    int32_t AddClause(const TVector<int32_t>& clause);
    void Assign(int32_t literal, int32_t reason);
    void Propagate(int32_t literal);
    void PropagateClause(TVector<int32_t>& clause, int32_t reason);
    void Conflict(int32_t reason);
    void RemoveClause(int32_t index);
    void ClauseVariables(const TVector<int32_t>& clause, TVector<int32_t>& list);

    // True when the true literals of every pseudo-Boolean clause as read
    // weigh at most its bound; otherwise sets contradiction. Unassigned
    // literals weigh nothing, so a violation found is one of every
    // completion. Checked when an assignment is complete: at the end of a
    // load, of a search path, of the local search and after each literal
    // the results upload assigns.
    bool WeightSumsHold();
    // The first pseudo-Boolean clause as read that its true literals
    // outweigh, or null.
    const TVector<int32_t>* OutweighedClause() const;

    // Expansion into plain clauses, for the plain text form.
    void ExpandToCNF();
    void ExpandPB(int64_t capacity, int32_t position);

    // True when the literal names one of the variables 1..n.
    bool IsLiteral(int32_t literal) const;
    // 1 true, 0 false, -1 open (also for a number that names no variable).
    int LiteralState(int32_t literal) const;

    // Local search over the pseudo-Boolean groups, the fallback of the search
    // once its flip budget is spent. It sets variables on the bit rows alone
    // and leaves its verdict in contradiction.
    void GSAT();
    void GSATRestart();
    int32_t LocalCheck(const TVector<int32_t>& clause);
    void LocalPropagate(int32_t literal);
    int32_t Violations(bool pbOnly);

    // DPLL search one level below the current one; true when no
    // contradiction is left. RunTest prepares and runs it.
    bool Search();
    // Branching score of variable v from its occurrence lists and pbScore.
    int32_t BranchScore(int32_t v);

private:
    void PropagateCardinality(TVector<int32_t>& clause, int32_t reason, bool levelZero);
    void PropagatePseudoBoolean(TVector<int32_t>& clause, int32_t reason, bool levelZero);
    int64_t DropAssignedPB(TVector<int32_t>& clause, bool onlyFalse);
    void Satisfied(TVector<int32_t>& clause, int32_t reason);
    void SimplifyAndStore(TVector<int32_t>& clause);
    void SaveLevelZero();
    bool ClauseFits(const TVector<int32_t>& clause) const;
    bool ReadClauses(const char* text, bool kFormat);
    void ComputeScores();
    void ExpandCardinality(int32_t slot);
    void ExpandPseudoBoolean(int32_t slot);
    bool expansionCut = false;  // the expansion of one clause stopped early

    void DeleteRows();
    void CopyRowsFrom(const TSATPB& other);

    // Search helpers. decideEveryOpenVariable: the text has pseudo-Boolean
    // clauses, so the search decides every variable of an open clause.
    bool decideEveryOpenVariable = false;
    bool VariableAssigned(int32_t v) const;
    bool BothSigns(int32_t v);
    int32_t BestCandidate(int32_t* best);
    int32_t OpenClauseVariable();
    int32_t ChooseLiteral(int32_t& position);
    bool LearningRuleHolds(int32_t L) const;
    void Learn(int32_t L, int32_t e);
    void MergeLearned();

    // Local search helpers.
    bool LiteralTrue(int32_t literal) const;
    void SetLiteral(int32_t literal);
    int32_t CheckClause(const TVector<int32_t>& clause, bool& tight);
    void ForceClosure(const TVector<int32_t>* tightClause, int32_t literal);
    bool CardinalityClausesHold();
    int32_t GSATPass(int32_t cost);
    void LocalCheckAll();
};

// Process-wide state of the SAT search, shared by every TSATPB.
extern TVector<int32_t> g_variableOrder; // entry x names the literal x + 1
extern int32_t g_satBacktracks;
extern int32_t g_satLearnedCount;
extern int32_t g_satLastLearnLevel;
extern int32_t g_gsatRestartMode;        // 0 none, 1 random polarities, 2 shuffled order
