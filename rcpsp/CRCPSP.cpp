// The engine object: construction, reset with the tables it declares, the
// indicators, the stop test and the information texts.
#include "rcpsp/CRCPSP.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "rcpsp/CSchedule.h"

int g_initialCredit = 2;
int g_creditCap = 10;

TClosureTriangle::TClosureTriangle(int32_t activities)
    : n(activities),
      bits([activities] {
          // A bit count past 32 bits cannot be held; such a triangle stays empty.
          int64_t pairs = activities > 1 ? static_cast<int64_t>(activities) * (activities - 1) / 2 : 0;
          return pairs <= INT32_MAX ? static_cast<int32_t>(pairs) : 0;
      }())
{
}

namespace {

struct ParameterRow {
    int32_t value, min, max;
    const char* name;
    const char* description;
};

constexpr ParameterRow kParameters[] = {
    {0, 0, 7, "LoadFormat",
     "Load format: 0 - PSPLIB format (default); 1 - Patterson format; 2 - Binpacking instance; 3 - Jobshop or "
     "Flowshop instance; 4 - DIMACs graph format (only the network); 5 - Openshop instance;6 - Boctor format."},
    {0, 0, 2, "SaveFormat",
     "Save format: 0 - PSPLIB format (default); 1 - Patterson format; 2 - DIMACs graph format (only the network)."},
    {4, 0, 10, "TestType",
     "TestType: 0 - lower bound; 1 - heuristics; 2 - branch-and-bound; 3 - min/max bound algorithm;4 - all bounds "
     "test;5 - minimum bound algorithm;6 - dynamic algorithm (min bound);7 - dynamic algorithm;8 - tunning;"},
    {1, 1, 1000000, "Simulations",
     "Simulations: number of times the test is repeated, to increase precision on CPU time."},
    {0, 0, 1000000, "Parameter A", "Parameter A: generic parameter, to be used in the tests."},
    {0, 0, 1000000, "Parameter B", "Parameter B: generic parameter, to be used in the tests."},
    {0, 0, 1000000, "Parameter C", "Parameter C: generic parameter, to be used in the tests."},
    {4, 0, 1000000, "Parameter D", "Parameter D: generic parameter, to be used in the tests."},
    {100, 0, 1000000, "Parameter E", "Parameter E: generic parameter, to be used in the tests."},
    {0, 0, 4, "Branch order",
     "Branch order: 0 - sum of time windows; 1 - LB order; 2 - random; 3 - activity number; 4 - lowest time "
     "windows high resource incompatibilities."},
};

struct IndicatorRow {
    const char* name;
    const char* description;
};

// Indicators 0..12; the thirteen useful counts and "T2E" follow.
constexpr IndicatorRow kIndicators[] = {
    {"UB", "UB - Returns the best upper bound found in tests (or sum of processing times UB). "},
    {"LB", "LB - Returns the best lower bound found in tests (or CPM LB). "},
    {"N", "N - Returns the number of activities. "},
    {"R", "R - Returns the number of resources. "},
    {"Executions/sec", "Executions/sec - Returns the number of executions per second, on the last LB tested. "},
    {"#ES", "#ES - number of distint ES times (used in LBpm). "},
    {"#LF", "#LF - number of distint LF times (used in LBpm). "},
    {"#IP", "#IP - number of incompatible pairs (used in LBip). "},
    {"#IT", "#IT - number of incompatible triplets (used in LBit). "},
    {"max PT", "max PT - maximal processing time of the jobs in the instance. "},
    {"Del past CT", "Del past CT - number of times past CT data was deleted"},
    {"Del past cutset", "Del past cutset - number of times past cutset data was deleted"},
    {"Del past non dominated sets",
     "Del past non dominated sets - number of times past non dominated sets data was deleted"},
};

constexpr int32_t kUsefulFirst = 13;
constexpr int32_t kUsefulCount = 13;
constexpr IndicatorRow kTimeToEnd = {
    "T2E", "T2E - estimation on the time to end of the search (1000 mean it will the same time already taken)."};

constexpr const char* kVerboseTexts[] = {
    "None",
    "Minimal - new UBs and minimal final resume",
    "Moderate - search tree minimal information",
    ("High - search tree moderate information, lower bounds minimal information, non dominated sets in parallel "
     "branching"),
};

// Entries per quarter of the bound tables; bounds 13 to 15 are never used.
constexpr int32_t kBoundSlots = 16;

}  // namespace

CRCPSP::CRCPSP()
    : bestSchedule(nullptr),
      lowerBound(0),
      upperBound(-1),
      multiMode(0),
      renewableCount(0),
      timeFactor(0),
      cpmLength(0),
      durationSum(0),
      stopDeadline(-1),
      stopCountdown(0),
      stopMarker(-1),
      tripletCount(0),
      executionsPerSecond(0),
      maxDuration(0),
      capacityBound(0),
      chainCalls{0, 0, 0, 0},
      closureTriangle(nullptr),
      usefulName{},
      usefulDescription{}
{
    // The first reset makes what later resets only fill again (the label
    // "0|0", the tables of the chain, the parameters); a constructor that
    // fails leaves no text behind, as no destructor runs for it.
    try {
        CRCPSP::Reset();
    } catch (...) {
        FreeLabels();
        throw;
    }
}

// Everything else goes with the members; nothing here may need memory, as
// an engine may be destroyed while memory is out.
CRCPSP::~CRCPSP()
{
    delete bestSchedule;
    delete closureTriangle;
    FreeLabels();
}

char* CRCPSP::NewText(const char* text)
{
    size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

void CRCPSP::FreeLabels()
{
    for (int32_t k = 0; k < labels.count; ++k) delete[] labels.items[k];
    labels.Count(0);
}

void CRCPSP::Reset()
{
    delete bestSchedule;
    bestSchedule = nullptr;

    duration.Count(0);
    capacity.Count(0);
    maxRequirement.Count(0);
    labelIndex.Count(0);
    pmEarliestStart.Count(0);
    pmTails.Count(0);
    distinctStarts.Count(0);
    distinctFinishes.Count(0);
    pmSpare.Count(0);
    pmBuiltStarts.Count(0);
    boundEnabled.Count(0);
    predecessors.Count(0, 0);
    successors.Count(0, 0);
    requirement.Count(0, 0);
    minWork.Count(0, 0);
    parallel.Count(0, 0);
    incompatible.Count(0, 0);
    parallelListsCurrent = false;
    pmSets.Count(0, 0);
    triplets.Count(0, 0);
    transitiveSuccessors.Count(0, 0);
    transitivePredecessors.Count(0, 0);
    pmWindows.Count(0, 0);

    delete closureTriangle;
    closureTriangle = nullptr;

    multiMode = 0;
    tripletCount = -1;
    timeFactor = 1;

    // Entry 0 stays from the first reset on: a reset may run while memory
    // is out, and must then not need any.
    for (int32_t k = 1; k < labels.count; ++k) delete[] labels.items[k];
    if (labels.count > 1) labels.Count(1);
    if (labels.count == 0) {
        std::unique_ptr<char[]> first(NewText("0|0"));
        labels.Add(first.get());
        first.release();
    }

    // The tables of the chain keep their storage: after the first reset
    // these additions need none.
    for (int32_t q = 0; q < 4; ++q) {
        boundPeriod[q].Count(0);
        boundCountdown[q].Count(0);
        boundUseful[q].Count(0);
        boundCredit[q].Count(0);
        for (int32_t k = 0; k < kBoundSlots; ++k) {
            boundPeriod[q].Add(0);
            boundCountdown[q].Add(0);
            boundUseful[q].Add(0);
            boundCredit[q].Add(g_initialCredit);
        }
        chainCalls[q] = 0;
    }

    // Parameters, limits and the verbose level survive every later reset:
    // the caller sets the load format before loading, and the load resets.
    if (parameterValue.count == 0) {
        TEngine::Reset();
        DeclareTables();
    }
}

// Nothing here needs memory: it runs when memory ran out. The mode rows,
// which Reset leaves to the next multi-mode load, and the SAT part, which
// Reset leaves to the load that follows, go too: the engine is left as a
// new one, whatever the step that failed had built.
void CRCPSP::ResetAndFreeKeptRows()
{
    Reset();
    modeDuration.Count(0, 0);
    modeRequirement.Count(0, 0);
    selectedMode.Size(0);
    sat.ResetAndFreeStorage();
    for (TSetOfSets<int>* table : {&predecessors, &successors, &requirement, &minWork, &modeDuration,
                                   &modeRequirement, &parallel, &incompatible, &pmSets, &triplets,
                                   &transitiveSuccessors, &transitivePredecessors})
        table->FreeSpare();
}

void CRCPSP::DeclareTables()
{
    for (const ParameterRow& p : kParameters) {
        parameterValue.Add(p.value);
        parameterMin.Add(p.min);
        parameterMax.Add(p.max);
        parameterName.Add(p.name);
        parameterDescription.Add(p.description);
    }
    for (const IndicatorRow& row : kIndicators) {
        indicatorName.Add(row.name);
        indicatorDescription.Add(row.description);
    }
    for (int32_t k = 0; k < kUsefulCount; ++k) {
        std::snprintf(usefulName[k], sizeof usefulName[k], "uLB%d", k);
        std::snprintf(usefulDescription[k], sizeof usefulDescription[k],
                      "uLB%d - number of times this LB was usefull", k);
        indicatorName.Add(usefulName[k]);
        indicatorDescription.Add(usefulDescription[k]);
    }
    indicatorName.Add(kTimeToEnd.name);
    indicatorDescription.Add(kTimeToEnd.description);
    for (const char* text : kVerboseTexts) verboseText.Add(text);
}

char const* CRCPSP::Information(int32_t type)
{
    switch (type) {
    case 1: return "RCPSP";
    case 2: return "1.0";
    case 3: return "2014/11/03";
    case 4: return "Quandrel project scheduling team";
    case 5: return "See the Quandrel documentation";
    case 6: return "Base RCPSP engine.";
    default: return "Information not available";
    }
}

int32_t CRCPSP::Indicator(int32_t index)
{
    if (duration.count == 2) return 0;
    switch (index) {
    case 0: return upperBound;
    case 1: return lowerBound;
    case 2: return duration.count - 2;
    case 3: return capacity.count;
    case 4: {
        if (executionsPerSecond >= 0) return executionsPerSecond;
        int64_t spent = ElapsedTime();
        if (spent < 1) return 0;
        // A rate past the 32-bit range cannot be converted; it reads as the
        // largest rate instead of an arbitrary one.
        double rate = static_cast<double>(StateCount()) * 1000.0 / static_cast<double>(spent) + 0.5;
        if (rate >= static_cast<double>(INT32_MAX)) return INT32_MAX;
        return static_cast<int32_t>(rate);
    }
    case 5: return distinctStarts.count;
    case 6: return distinctFinishes.count;
    case 7: {
        UpdateParallelLists();
        int32_t pairs = 0;
        for (int32_t i = 1; i <= ActivityCount(); ++i) pairs += incompatible[i].count;
        return pairs;
    }
    case 8: return tripletCount;
    case 9: return maxDuration;
    default: break;
    }
    if (index >= kUsefulFirst && index < kUsefulFirst + kUsefulCount) {
        int32_t k = index - kUsefulFirst;
        int32_t sum = 0;
        for (int32_t q = 0; q < 4; ++q) sum += boundUseful[q][k];
        return sum;
    }
    return 0;
}

bool CRCPSP::Stop()
{
    if (stopMarker >= 0) return true;
    if (stopDeadline >= 0 && stopCountdown-- == 0) {
        int64_t now = TEngine::clock();
        if (now >= stopDeadline) {
            if (stopMarker < 0) stopMarker = 0;
            return true;
        }
        // Read the clock again after about half the states the observed rate
        // would still process before the deadline.
        StopClock();
        int64_t spent = ElapsedTime();
        double countdown = 10;
        if (spent > 1000)
            countdown = static_cast<double>(StateCount()) * 0.5 * static_cast<double>(stopDeadline - now) *
                        1000.0 / (static_cast<double>(spent) * 1000.0);
        // Clamped before the conversion: a far deadline with many states
        // gives a value no 64-bit integer holds.
        if (countdown < 5) countdown = 5;
        if (countdown > 100) countdown = 100;
        stopCountdown = static_cast<int64_t>(countdown);
    }
    if (StateLimit() > 0 && StateCount() >= StateLimit()) return true;
    return false;
}

int32_t CRCPSP::LatestFinish(int32_t i) { return LatestStart(i) + Duration(i); }

