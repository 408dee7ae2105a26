// CRCPSP: the engine that holds one resource-constrained project scheduling
// instance, single-mode or multi-mode, with its bounds, time windows and the
// work tables of its lower bounds.
//
// Activities are 0..N+1: 0 is the dummy source, N+1 the dummy sink, both of
// duration 0. Resources are 1..R; in a multi-mode instance 1..renewableCount
// are renewable and the rest nonrenewable. Arcs only run from a lower to a
// higher index, so index order is a topological order.
//
// Index guards: an activity outside 1..N, a resource outside 1..R or a mode
// outside the activity's modes reads as 0 and a write to one does nothing.
//
// The members are public: the other engine files and the dataset operations
// read and write them directly. Their order is part of the design and kept.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/TEngine.h"
#include "engine/TSetOfSets.h"
#include "engine/TVector.h"
#include "sat/TSATPB.h"

class CSchedule;

// Credit every bound of the lower-bound chain starts with (Reset copies it)
// and the largest credit a bound can reach. Shared by every engine.
extern int g_initialCredit;
extern int g_creditCap;
// Activity of the most recent placement made by any schedule.
extern int32_t g_lastScheduled;

// The transitive closure of the precedence relation over n activities as the
// upper triangle of a bit matrix, row after row: the pair e < f has bit
// e(2n - e - 3)/2 + f - 1. A triangle too large to allocate has 0 bits.
struct TClosureTriangle {
    int32_t n;
    BMatrix bits;

    explicit TClosureTriangle(int32_t activities);

    // Bit number of the pair e < f.
    int64_t Bit(int32_t e, int32_t f) const
    {
        return static_cast<int64_t>(e) * (2 * static_cast<int64_t>(n) - e - 3) / 2 + f - 1;
    }
};

// Where the requirement of mode m on resource k stands in an activity's
// modeRequirement row, for an activity with the given number of modes: the
// row is resource-major, the modes of one resource side by side.
inline int32_t ModeRequirementIndex(int32_t modes, int32_t k, int32_t m) { return (k - 1) * modes + m - 1; }

class CRCPSP : public TEngine {
public:
    // Instance.
    TVector<int> duration;                // activity 0..N+1; count N+2 once set up
    TSetOfSets<int> predecessors;         // row i: direct predecessors of i
    TSetOfSets<int> successors;           // row i: direct successors of i
    TVector<int> capacity;                // entry k-1: capacity of resource k
    TSetOfSets<int> requirement;          // row i, entry k-1: current requirement
    // Time windows.
    TVector<int> earliestStart;
    TVector<int> latestStart;
    TVector<int> cpmEarliestStart;        // critical path, shortest modes
    TVector<int> cpmLatestStart;          // horizon: the critical-path length
    TSetOfSets<int> minWork;              // row i, entry k-1: least duration x requirement
    TVector<int> maxRequirement;          // entry k-1: largest requirement on renewable k
    CSchedule* bestSchedule;              // owned, or null
    int32_t lowerBound;
    int32_t upperBound;                   // -1: none
    // Modes.
    int32_t multiMode;
    int32_t renewableCount;               // at most the resource count
    TVector<int> selectedMode;            // 1-based, per activity
    TSetOfSets<int> modeDuration;         // row i, entry m-1; the row's count is the mode count
    TSetOfSets<int> modeRequirement;      // row i, entry ModeRequirementIndex(modes, k, m)
    // SAT-based format.
    TVector<int> labelIndex;
    int32_t timeFactor;
    TVector<char*> labels;                // owned texts made by NewText; entry 0 is "0|0"
    TSATPB sat;                           // feasible mode combinations; variable = activity + 1
    // Precedence structure and summary values.
    // The two lists below are built by their first reader after Preprocess
    // or an edit (UpdateParallelLists), not by Preprocess itself: most
    // callers, as the check of a submitted schedule, ask for no bound that
    // reads them. They are private so that nothing reads them unbuilt:
    // callers outside the engine go through ParallelRows and
    // IncompatibleRows, which build them first.
private:
    TSetOfSets<int> parallel;             // row i: activities unrelated to i by precedence
    TSetOfSets<int> incompatible;         // row i: parallel activities that cannot run with i
public:
    int32_t cpmLength;
    int32_t durationSum;                  // longest modes
    // Stop test.
    int64_t stopDeadline;
    int64_t stopCountdown;
    int64_t stopMarker;
    TVector<bool> boundEnabled;
    // Parallel-machine bound cache.
    TSetOfSets<int> pmSets;               // suffix sums, #ES rows of #LF entries
    TSetOfSetsOfSets pmWindows;           // [distinct start][distinct finish]: activities
    TVector<int> pmEarliestStart;         // the earliest starts of the last call
    TVector<int> pmTails;                 // tails at the last rebuild
    TVector<int> distinctStarts;
    TVector<int> distinctFinishes;
    TVector<int> pmSpare;                 // not used
    TVector<int> pmBuiltStarts;           // distinct starts at the last rebuild
    // Incompatibility bounds. The triplets and the transitive lists are
    // built by their first reader and forgotten by every edit that changes
    // what they were built from (see ForgetResourceValues).
    TSetOfSets<int> triplets;
    int32_t tripletCount;                 // -1: not built
    TSetOfSets<int> transitiveSuccessors;
    TSetOfSets<int> transitivePredecessors;
    int32_t executionsPerSecond;          // negative: Indicator(4) computes a rate
    int32_t maxDuration;                  // longest modes
    int32_t capacityBound;
    // Lower-bound chain, per quarter of the schedule and bound.
    TVector<int> boundPeriod[4];
    TVector<int> boundCountdown[4];
    TVector<int> boundUseful[4];
    TVector<int> boundCredit[4];
    int32_t chainCalls[4];
    // Indicators.
    TVector<int> levelTables[4];          // PL, RL, W, AL of NetworkIndicators
    TVector<double> networkIndicators;    // OS, CNC, SP/I2, AD/I3, LA/I4, I5, TF/I6
    TClosureTriangle* closureTriangle;    // owned, or null

    CRCPSP();
    // The engine owns its schedule, closure and label texts through raw
    // pointers; a copy would free them twice.
    CRCPSP(const CRCPSP&) = delete;
    CRCPSP& operator=(const CRCPSP&) = delete;
    ~CRCPSP() override;

    // Engine operations.
    bool Stop() override;
    void Reset() override;
    // Reset, and gives back the rows Reset keeps for the next instance, the
    // mode rows and the SAT part. After memory ran out they may hold what
    // the next instance needs: one that fits alone must fit after it. Like
    // Reset and the destructor, it needs no memory.
    void ResetAndFreeKeptRows();
    int32_t Indicator(int32_t index) override;
    void RunTest() override;
    void LoadInstance(FILE* file) override;
    void SaveInstance(FILE* file) override;
    void ReadInput(FILE* file) override;
    void PrintSolution(FILE* file) override;
    char const* Information(int32_t type) override;

    // A copy of text for the labels table, freed by Reset with delete[].
    static char* NewText(const char* text);

    int32_t LatestFinish(int32_t i);

    // Guarded accessors.
    int32_t ActivityCount() const { return duration.count - 2; }
    int32_t ResourceCount() const { return capacity.count; }
    bool IsActivity(int32_t i) const { return i >= 1 && i <= ActivityCount(); }
    bool IsResource(int32_t k) const { return k >= 1 && k <= ResourceCount(); }

    int32_t Capacity(int32_t k) { return IsResource(k) ? capacity[k - 1] : 0; }
    void SetCapacity(int32_t k, int32_t v)
    {
        if (!IsResource(k)) return;
        capacity[k - 1] = v;
        ForgetResourceValues();
    }
    int32_t CurrentRequirement(int32_t i, int32_t k)
    {
        return IsActivity(i) && IsResource(k) ? requirement[i][k - 1] : 0;
    }
    void SetCurrentRequirement(int32_t i, int32_t k, int32_t v)
    {
        if (!IsActivity(i) || !IsResource(k)) return;
        requirement[i][k - 1] = v;
        ForgetResourceValues();
    }
    int32_t PredecessorCount(int32_t i)
    {
        return i >= 0 && i <= ActivityCount() + 1 ? predecessors[i].count : 0;
    }
    int32_t SuccessorCount(int32_t i)
    {
        return i >= 0 && i <= ActivityCount() + 1 ? successors[i].count : 0;
    }
    int32_t Predecessor(int32_t i, int32_t j)
    {
        return j >= 1 && j <= PredecessorCount(i) ? predecessors[i][j - 1] : 0;
    }
    int32_t Successor(int32_t i, int32_t j)
    {
        return j >= 1 && j <= SuccessorCount(i) ? successors[i][j - 1] : ActivityCount() + 1;
    }
    int32_t ModeCount(int32_t i) { return multiMode && IsActivity(i) ? modeDuration[i].count : 1; }
    int32_t ModeDuration(int32_t i, int32_t m)
    {
        if (!IsActivity(i)) return 0;
        if (!multiMode) return duration[i];
        return m >= 1 && m <= ModeCount(i) ? modeDuration[i][m - 1] : 0;
    }
    TSATPB& SATPart() { return sat; }

    // Instance model and editing. The counts given to SetActivityCount and
    // SetModeCount are allocated at once; callers that take them from a file
    // bound them first.
    // On an engine that holds an instance, SetActivityCount keeps the
    // activities up to the new count with their values and the arcs among
    // them, and SetResourceCount the resources up to the new count (the
    // renewable count cut with them): either leaves what a fresh copy of
    // the instance so cut, and grown by empty activities or resources,
    // would hold.
    void SetActivityCount(int32_t n);
    void SetResourceCount(int32_t r);
    int32_t Duration(int32_t i) { return IsActivity(i) ? duration[i] : 0; }
    void SetDuration(int32_t i, int32_t d)
    {
        if (!IsActivity(i)) return;
        duration[i] = d;
        // The triplets pass over activities of duration 0.
        ForgetTriplets();
    }
    // Mode m of activity i in a multi-mode instance, after SetModeCount.
    void SetModeDuration(int32_t i, int32_t m, int32_t d)
    {
        if (multiMode && IsActivity(i) && m >= 1 && m <= modeDuration[i].count) modeDuration[i][m - 1] = d;
    }
    void AddPrecedence(int32_t a, int32_t b);
    // AddPrecedence for every arc in turn, with the same lists as a result,
    // but the long lists of the source and the sink are edited once.
    void AddPrecedences(const std::vector<std::pair<int32_t, int32_t>>& arcs);
    int32_t LatestStart(int32_t i) { return i >= 0 ? latestStart[i] : 0; }
    void SetUpperBound(int32_t ub);
    void RemoveResource(int32_t k);
    void RemoveActivity(int32_t a);
    void SetMultiMode(int32_t flag);
    void SetModeCount(int32_t i, int32_t m);
    void SelectMode(int32_t i, int32_t m);
    int32_t RenewableCount() const { return multiMode ? renewableCount : ResourceCount(); }
    // Inline: the reductions and indicators of a multi-mode instance ask for
    // every mode of every activity on every resource, many times over.
    int32_t Requirement(int32_t i, int32_t k, int32_t m)
    {
        if (!IsActivity(i) || !IsResource(k)) return 0;
        if (!multiMode) return requirement[i][k - 1];
        const int32_t modes = ModeCount(i);
        if (m < 1 || m > modes) return 0;
        return modeRequirement[i][ModeRequirementIndex(modes, k, m)];
    }
    void SetRequirement(int32_t i, int32_t k, int32_t m, int32_t v);

    // Preprocessing and reductions.
    void Preprocess();
    void SelectExtremeModes(int32_t kind);
    int32_t MaxRequirement(int32_t i, int32_t k);
    int32_t MinRequirement(int32_t i, int32_t k);
    // Builds `parallel` and `incompatible` (in a multi-mode instance only
    // `parallel`; `incompatible` is then empty) for the instance as it
    // stands, unless they are already built for it. Every reader of the two
    // lists calls it first.
    void UpdateParallelLists();
    // The two lists, built for the instance as it stands.
    TSetOfSets<int>& ParallelRows()
    {
        UpdateParallelLists();
        return parallel;
    }
    TSetOfSets<int>& IncompatibleRows()
    {
        UpdateParallelLists();
        return incompatible;
    }
    // Whether the lists are built for the instance as it stands: false
    // after Reset, Preprocess and every edit until their next reader.
    bool ParallelListsCurrent() const { return parallelListsCurrent; }
    int32_t RemoveIrrelevantResources();
    // The same with the activities parallel to each activity given, as
    // ParallelActivities lists them for the current network: row i of
    // parallelTo, together with row i of incompatibleWith when there is one.
    int32_t RemoveIrrelevantResources(TSetOfSets<int>& parallelTo, TSetOfSets<int>* incompatibleWith);
    int32_t ReduceModes();
    bool ModeDominated(int32_t i, int32_t b, int32_t c);
    void RemoveMode(int32_t i, int32_t m);

    // Network and resource indicators.
    void OrderStrength();
    void NetworkIndicators();
    double ResourceUse(bool renewable);
    // The pairs (resource of the kind, activity 1..N) in which some mode of
    // the activity needs the resource: ResourceUse per activity, the set
    // initiation's resource factor per pair.
    int64_t UsedResourcePairs(bool renewable);
    double ResourceConstrainedness(bool renewable);
    double ResourceStrength(bool renewable);

    // Instance writers and solution print.
    // SaveInstance writes in the format of engine parameter 1 ("SaveFormat"):
    // 0 PSPLIB (every multi-mode activity is left in its longest mode), 1
    // Patterson, 2 DIMACS graph (only the network); nothing for N < 1.
    void SavePSPLIB(FILE* file);
    void WritePSPLIBRequests(FILE* file, int32_t activity);
    void SavePatterson(FILE* file);
    void SaveGraph(FILE* file);
    // "  R 1  R 2  N 1": one name per resource, renewable ones first.
    std::string ResourceNameText();
    // The best schedule in tab-separated text, appended to text: the content
    // of PrintSolution for the desktop program's reports.
    void PrintSolutionText(std::string& text);
    std::string SolutionLists(bool tabs);
    std::string SolutionTable(bool tabs);
    // The start of activity in the best schedule: -1 when it is not placed,
    // 0 when there is no best schedule.
    int32_t BestStart(int32_t activity);
    // The instance came in the SAT-based format: one SAT variable per
    // activity (variable activity + 1), true when the activity is realized.
    bool HasSATPart();
    bool SATRealized(int32_t activity);
    // An activity of a SAT-based instance named by its group: "3/2" (group
    // 3, second in it) or "3[label]"; the plain file number otherwise. Held
    // whole, however long the label.
    std::string ActivityLabel(int32_t index);
    // The position of the activity within its group, counted from 1.
    int32_t ExpandedMode(int32_t index);

    // Time windows.
    int CriticalPath(TVector<int>& es, TVector<int>* ls, int horizon, TVector<int>* subset = nullptr,
                     TVector<int>* durations = nullptr);
    int PropagateWindows(TVector<int>& es, TVector<int>& ls, int a, int b, int lag);
    void PrecedenceClosure(TSetOfSets<int>& successorTable, TSetOfSets<int>* predecessorTable);
    void ParallelActivities(TSetOfSets<int>& parallelTable, TSetOfSets<int>* incompatibleTable);

    // Sub-project and full lower bounds, timed tests.
    // A new preprocessed engine (owned by the caller, null when it cannot be
    // made) with the listed activities, the first and last of the list
    // becoming its source and sink; the whole instance without a list.
    CRCPSP* CreateSubProject(TVector<int>* list);
    // The chain at its deepest level for the schedule that holds the source.
    int FullLowerBound();
    // True, with lowerBound raised, when the least times between activities
    // that their sub-projects need make the trial windows of bound a
    // infeasible. es takes the propagated lags; ls is only read.
    bool SubProjectBound(int a, TVector<int>& es, TVector<int>& ls);

    // Basic lower bounds.
    int CapacityLowerBound(TVector<int>* activities = nullptr, TVector<int>* durations = nullptr);
    int ParallelMachineBound(int a, TVector<int>& es);

    // Incompatibility bounds, reasoning tests and the bound chain.
    int IncompatibleSetBound(int a, TVector<int>& es, TVector<int>& ls);
    int IncompatiblePairsBound(int a, TVector<int>& es, TVector<int>& ls);
    int EnergySweepBound(TVector<int>* es);
    // The latest starts of a project that must end at the sink's earliest
    // start: ls moved down by the sink's slack (fixed activities kept), no
    // activity ending past the sum of durations.
    void ReducedLatestStarts(TVector<int>& es, TVector<int>& ls, TVector<int>& reduced);
    // es copied, and the reduced latest starts: the trial windows.
    void TrialWindows(TVector<int>& es, TVector<int>& ls, TVector<int>& trialES, TVector<int>& trialLS);
    // Sizes es and ls to every activity and gives the trial windows; false
    // when there are no activities or the sink's window is already empty,
    // so a reasoning test has nothing to refute.
    bool ReasoningWindows(TVector<int>& es, TVector<int>& ls, TVector<int>& trialES, TVector<int>& trialLS);
    int PairReasoningTest(TVector<int>& es, TVector<int>& ls);
    int EnergeticReasoningTest(TVector<int>& es, TVector<int>& ls);
    // starts, when given, are the start times of the partial schedule the
    // windows belong to (-1 = not placed); without them the windows are
    // taken as those of the empty schedule.
    int CriticalProfileBound(int a, TVector<int>& es, TVector<int>& ls, TVector<int>* starts = nullptr);
    int ProfileReasoningTest(TVector<int>& es, TVector<int>& ls);
    int MaxLowerBound(TVector<int>& es, TVector<int>& ls, TVector<int>* starts = nullptr);
    int ApplyPartialSchedule(TVector<int>& es, TVector<int>& ls, TVector<int>& starts);
    int LowerBound(int level, TVector<int>& es, TVector<int>& ls, TVector<int>& starts);
    // What a schedule knows of its own state, so that the chain need not
    // recompute it at every placement: windowsSettled says the windows are
    // already those ApplyPartialSchedule would produce (and is set on return
    // when they are); placedReal counts the real activities placed.
    struct PartialState {
        bool windowsSettled;
        int32_t placedReal;
    };
    int LowerBound(int level, TVector<int>& es, TVector<int>& ls, TVector<int>& starts, PartialState* state);
    // Keeps a copy of schedule as the best schedule, its sink's start as the
    // upper bound. Throws std::bad_alloc, keeping the best schedule it had,
    // when the copy cannot be made.
    void NewBestSchedule(CSchedule* schedule);

    // Further instance formats and the SAT part.
    // Loads the SAT section of an instance in the SAT-based format into
    // `sat`. The lines are texts made by NewText; the call releases them and
    // leaves the list empty. False when the text is malformed: the SAT
    // engine is then left empty. Memory that cannot hold the joined text is
    // std::bad_alloc, as for every other allocation of a load, with the
    // lines released and the SAT engine left empty all the same.
    bool LoadSATPart(TVector<char*>& lines);

    // True when the instance's values are sound: no negative duration,
    // request or capacity, and sums small enough for the engine's 32-bit
    // arithmetic. Run on every load, and again where capacities and demands
    // are replaced afterwards. When it fails on one resource, that resource's
    // number goes to *resource (0 otherwise).
    bool LoadedValuesFit(int32_t* resource = nullptr);

private:
    // Instance readers of LoadInstance; false when the file cannot be read.
    bool ReadPSPLIB(FILE* file);
    bool ReadPatterson(FILE* file);
    bool ReadBinPacking(FILE* file);
    bool ReadJobShop(FILE* file);
    bool ReadGraph(FILE* file);
    bool ReadOpenShop(FILE* file);
    bool ReadBoctor(FILE* file);
    bool ReadSATBased(FILE* file);

    void DeclareTables();
    void FreeLabels();

    // The parallel lists hold what ParallelActivities gives for the instance
    // as it stands: Reset, Preprocess and every editing operation clear it.
    bool parallelListsCurrent = false;

    // Values kept for later readers are forgotten by the edits that change
    // what they were built from, so that the next reader builds them for
    // the instance as it then stands. The triplets read the parallel lists,
    // the current durations (an activity of duration 0 is in none),
    // requirements and capacities.
    void ForgetTriplets()
    {
        if (tripletCount == -1) return;
        triplets.Count(0, 0);
        tripletCount = -1;
    }
    // An edit of capacities, requirements, resources or modes: the parallel
    // lists and the triplets.
    void ForgetResourceValues()
    {
        parallelListsCurrent = false;
        ForgetTriplets();
    }
    // An edit of the activities or the arcs: besides, the transitive lists
    // of the sub-project bound and the closure of the order strength.
    void ForgetNetworkValues();

    // The thirteen "uLB%d" indicator names and descriptions, formed once.
    char usefulName[13][8];
    char usefulDescription[13][48];
};
