/*
 * Builds, copies, resets and sizes the SAT engine, and answers its information and indicator
 * queries. The four bit rows are raw pointers the engine owns: CopyRowsFrom deep-copies them and
 * DeleteRows frees and nulls them. Copy assignment, Reset and SetVariables therefore delete the
 * current rows before new ones take their place. VariableCount is derived from the occurrence
 * lists that SetVariables adds.
 */
#include "sat/TSATPB.h"

#include <memory>
#include <new>

TVector<int32_t> g_variableOrder;
int32_t g_satBacktracks = 0;
int32_t g_satLearnedCount = 0;
int32_t g_satLastLearnLevel = 0;
int32_t g_gsatRestartMode = 0;

TSATPB::TSATPB()
{
    // Names and descriptions are added in pairs, in the order of Indicator's indices 0 to 2.
    verboseText.Add("None");
    verboseText.Add("Show time used during execution");
    verboseText.Add("Show marks in loops");
    verboseText.Add("Show detailed information");
    verbose = 0;
    indicatorName.Add("Value");
    indicatorDescription.Add("State of the instance: -1 UNSAT; 0 unknown; 1 SAT.");
    indicatorName.Add("Variables");
    indicatorDescription.Add("Number of variables in the instance");
    indicatorName.Add("Clauses");
    indicatorDescription.Add("Number of active clauses in the instance");
    // The qualified call runs this class's Reset without virtual dispatch. It leaves blend at 1
    // rather than the member's default of 0.
    TSATPB::Reset();
}

// Copies are deep: each engine owns its bit rows and clause sets, so the
// results upload can keep a copy aside while it simplifies the original.
TSATPB::TSATPB(const TSATPB& other)
    : TEngine(other),
      clauses(other.clauses),
      occurrences(other.occurrences),
      active(other.active),
      visit(other.visit),
      queue(other.queue),
      freeSlots(other.freeSlots),
      learned(other.learned),
      pbRead(other.pbRead),
      contradiction(other.contradiction),
      inPropagation(other.inPropagation),
      trail(other.trail),
      decisions(other.decisions),
      level(other.level),
      levelOf(other.levelOf),
      reasonOf(other.reasonOf),
      pbScore(other.pbScore),
      writePlain(other.writePlain),
      pbCopy(other.pbCopy),
      suffixMax(other.suffixMax),
      suffixMin(other.suffixMin),
      selection(other.selection),
      learningLevel(other.learningLevel),
      learningMode(other.learningMode),
      conflictLevel(other.conflictLevel),
      blend(other.blend)
{
    // The rows are still null from their member initializers here. A failed copy therefore deletes
    // only the rows it made.
    CopyRowsFrom(other);
}

TSATPB& TSATPB::operator=(const TSATPB& other)
{
    if (this == &other) return *this;
    TEngine::operator=(other);
    clauses = other.clauses;
    occurrences = other.occurrences;
    active = other.active;
    visit = other.visit;
    queue = other.queue;
    freeSlots = other.freeSlots;
    learned = other.learned;
    pbRead = other.pbRead;
    contradiction = other.contradiction;
    inPropagation = other.inPropagation;
    trail = other.trail;
    decisions = other.decisions;
    level = other.level;
    levelOf = other.levelOf;
    reasonOf = other.reasonOf;
    pbScore = other.pbScore;
    writePlain = other.writePlain;
    pbCopy = other.pbCopy;
    suffixMax = other.suffixMax;
    suffixMin = other.suffixMin;
    selection = other.selection;
    learningLevel = other.learningLevel;
    learningMode = other.learningMode;
    conflictLevel = other.conflictLevel;
    blend = other.blend;
    // Without this the rows held before the assignment would leak, since CopyRowsFrom overwrites
    // the pointers.
    DeleteRows();
    CopyRowsFrom(other);
    return *this;
}

TSATPB::~TSATPB() { TSATPB::Reset(); }

// A null row stays null in the copy.
static BMatrix* CopyRow(const BMatrix* row) { return row ? new BMatrix(*row) : nullptr; }

// A row whose words could not be had would read every variable as open:
// that is memory run out, not a smaller instance.
static BMatrix* NewRow(int32_t bits)
{
    auto row = std::make_unique<BMatrix>(bits);
    // make_unique already throws when the object itself cannot be had; this check catches a row
    // that was built with fewer bits than asked.
    if (row->bits != bits) throw std::bad_alloc();
    return row.release();
}

// A copy that fails part-way keeps none of the rows it made: the copy
// constructor's engine is never destroyed.
void TSATPB::CopyRowsFrom(const TSATPB& other)
{
    try {
        value = CopyRow(other.value);
        savedValue = CopyRow(other.savedValue);
        assigned = CopyRow(other.assigned);
        savedAssigned = CopyRow(other.savedAssigned);
    } catch (...) {
        DeleteRows();
        throw;
    }
}

void TSATPB::DeleteRows()
{
    delete value;
    delete assigned;
    delete savedValue;
    delete savedAssigned;
    // Nulling lets a later DeleteRows, such as the destructor's Reset after an earlier Reset,
    // delete nothing twice.
    value = assigned = savedValue = savedAssigned = nullptr;
}

// freeSlots, visit, queue and the per-variable tables are left alone: the
// next SetVariables empties what must start empty.
void TSATPB::Reset()
{
    contradiction = false;
    // Count(0) empties the list but keeps its storage; ResetAndFreeStorage uses Size(0) to give it
    // back.
    trail.Count(0);
    clauses.Clear();
    occurrences.Clear();
    decisions.Count(0);
    level = 0;
    active.Count(0);
    blend = 1.0f;
    DeleteRows();
    learned.Clear();
    pbRead.Clear();
}

void TSATPB::ResetAndFreeStorage()
{
    Reset();
    for (TSetOfSetsSAT* store : {&clauses, &occurrences, &learned, &pbRead}) store->Free();
    for (TVector<int32_t>* list : {&active, &visit, &queue, &freeSlots, &trail, &decisions, &levelOf, &reasonOf,
                                   &pbScore, &pbCopy, &selection})
        list->Size(0);
    suffixMax.Size(0);
    suffixMin.Size(0);
}

bool TSATPB::SetVariables(int32_t n)
{
    if (n < 0) n = 0;
    const bool fits = n <= maxVariables;
    // A negative count becomes 0. A count above maxVariables, e.g. 2^20+1, also becomes 0 and
    // returns false, leaving rows of one bit and no occurrence lists.
    if (!fits) n = 0;
    // Rows of an earlier call would otherwise be lost.
    DeleteRows();
    // Rows are n+1 bits wide so that variable v is bit v and bit 0 goes unused. For example, n=3
    // gives 4 bits and occurrence lists 0..5, with +2 at list 2 and -2 at list 3.
    value = NewRow(n + 1);
    assigned = NewRow(n + 1);
    savedValue = NewRow(n + 1);
    savedAssigned = NewRow(n + 1);
    occurrences.AddSets(2 * n);
    visit.Count(0);
    queue.Count(0);
    freeSlots.Count(0);
    contradiction = false;
    inPropagation = false;
    return fits;
}

char const* TSATPB::Information(int32_t type)
{
    switch (type) {
    case 1: return "SATPB";
    case 2: return "1.0";
    case 3: return "2007/12/19";
    case 4: return "Quandrel developers";
    case 5: return "quandrel@localhost";
    case 6:
        return "DPLL SAT algorthm that acepts cardinality constraints and pseudo-bolean constraints of the type: "
               "k1*a+k2*b+...<=K, with all k constants natural numbers. This engine is optimized for working in the "
               "Kelvorn.";
    default: return "Information not available";
    }
}

// A row that lost its words (bit count 0) reads as all clear.
static bool RowBit(const BMatrix* row, int32_t b) { return row && b < row->bits && row->Test(b); }

int32_t TSATPB::Indicator(int32_t index)
{
    switch (index) {
    // With no contradiction this reports 1, whether or not a search has run.
    case 0: return contradiction ? -1 : 1;
    case 1: return VariableCount();
    case 2: {
        int32_t open = 0;
        for (int32_t k = 0; k < clauses.Count(); ++k) {
            const TVector<int32_t>* clause = clauses.At(k);
            // Null entries and inactive [0] slots are not counted.
            if (clause && clause->count > 0 && clause->items[0] != 0) ++open;
        }
        return open;
    }
    case 3: {
        if (savedAssigned && savedValue) {
            // The current assignment is replaced by the level-0 one, so the count below describes
            // level 0 and what was assigned since is lost.
            if (assigned) *assigned = *savedAssigned;
            if (value) *value = *savedValue;
        }
        const int32_t n = VariableCount();
        int32_t possible = 0;
        for (int32_t v = 1; v <= n; ++v)
            if (!RowBit(assigned, v) || RowBit(value, v)) ++possible;
        return possible;
    }
    default: return 0;
    }
}
