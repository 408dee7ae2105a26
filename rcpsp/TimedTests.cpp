// The engine's own test: how many computations of one lower bound fit in a
// second on a partial schedule, and the values of every bound configuration
// over a few benchmark instances at four depths of a partial schedule. No
// command runs it; it measures the bounds while they are tuned.
#include <cstdio>
#include <memory>

#include "engine/Host.h"
#include "rcpsp/CRCPSP.h"
#include "rcpsp/CSchedule.h"

namespace {

// Engine parameter numbers.
enum : int32_t {
    kTestType = 2,
    kSimulations = 3,
    kParameterA = 4,
    kParameterB = 5,
    kParameterC = 6,
    kParameterD = 7,
    kParameterE = 8,
};

constexpr int32_t kBoundCount = 13;
constexpr int64_t kMinimumTime = 100;   // ms
constexpr int64_t kMaximumTime = 10000; // ms

// The benchmark instances of the all-bounds test, read from the current
// folder; the first is not public and is skipped like any missing file.
constexpr const char* kBenchmarkFiles[] = {"Mirdex99.sm", "j309_1.sm", "j6029_8.sm", "j9025_9.sm", "j12013_10.sm"};

struct Configuration {
    int32_t bound;       // Parameter A
    int32_t simulations;
    int32_t level;       // Parameter B
};

// The chain at every level but 7, then the max bound of level 9 and the full
// bound.
constexpr Configuration kConfigurations[] = {
    {8, 25000, 0}, {8, 25000, 1}, {8, 20000, 2}, {8, 2000, 3}, {8, 1000, 4},  {8, 1000, 5},
    {8, 1000, 6},  {8, 500, 8},   {8, 200, 9},   {14, 1000, 9}, {9, 1000000, 0},
};

// Copies of the partial schedule the timed runs work on.
struct ScheduleCopies {
    TVector<int> es, ls, starts;
};

// Raises the sink's earliest start by one while the reasoning test refutes
// the bound; the raised entry stays for the later runs.
template <class Test>
int ReasoningLoop(ScheduleCopies& copies, int32_t sink, Test test)
{
    TVector<int> es(copies.es), ls(copies.ls);
    int bound = es[sink];
    while (test(es, ls) > 0) {
        ++copies.es[sink];
        es = copies.es;
        ls = copies.ls;
        bound = es[sink];
    }
    return bound;
}

} // namespace

// One run of the bound "Parameter A" names, its value left in lowerBound.
static void TimedRun(CRCPSP& engine, ScheduleCopies& copies, int32_t bound, int32_t level)
{
    const int32_t sink = engine.ActivityCount() + 1;
    int32_t& lb = engine.lowerBound;
    switch (bound) {
    case 1: lb = copies.es[sink]; break;
    case 2: lb = engine.CapacityLowerBound(nullptr, nullptr); break;
    case 3: lb = engine.CriticalProfileBound(level + 3, copies.es, copies.ls, &copies.starts); break;
    case 4: lb = engine.ParallelMachineBound(level + 3, copies.es); break;
    case 5: lb = engine.IncompatibleSetBound(level + 3, copies.es, copies.ls); break;
    case 6: lb = engine.IncompatiblePairsBound(level + 3, copies.es, copies.ls); break;
    case 7: lb = engine.EnergySweepBound(&copies.es); break;
    case 8: {
        TVector<int> es(copies.es), ls(copies.ls);
        lb = es[sink];
        lb = engine.LowerBound(level, es, ls, copies.starts);
        break;
    }
    case 9: lb = engine.FullLowerBound(); break;
    case 10: {
        TVector<int> es(engine.earliestStart), ls(engine.latestStart);
        lb = es[sink];
        while (engine.SubProjectBound(lb, es, ls)) {
            ++engine.earliestStart[sink];
            es = engine.earliestStart;
            ls = engine.latestStart;
            lb = es[sink];
        }
        break;
    }
    case 11:
        lb = ReasoningLoop(copies, sink, [&](TVector<int>& es, TVector<int>& ls) { return engine.PairReasoningTest(es, ls); });
        break;
    case 12:
        lb = ReasoningLoop(copies, sink,
                           [&](TVector<int>& es, TVector<int>& ls) { return engine.ProfileReasoningTest(es, ls); });
        break;
    case 13:
        lb = ReasoningLoop(copies, sink,
                           [&](TVector<int>& es, TVector<int>& ls) { return engine.EnergeticReasoningTest(es, ls); });
        break;
    case 14: lb = engine.MaxLowerBound(copies.es, copies.ls, &copies.starts); break;
    default: break;
    }
}

// Repeats one bound on a partial schedule of "Parameter C" activities until
// "Simulations" runs and the minimum time are both reached, or the maximum
// time is, and keeps the rate in executionsPerSecond.
static void TimedLowerBoundTest(CRCPSP& engine)
{
    const int32_t N = engine.ActivityCount();
    if (N < 0) return;
    for (int32_t k = 0; k < kBoundCount; ++k) engine.boundEnabled.Add(true);

    std::unique_ptr<CSchedule> schedule(CSchedule::Create(&engine));
    if (!schedule) {
        engine.boundEnabled.Count(0);
        return;
    }
    schedule->Schedule(0, 0, true, -1, -1);
    const int32_t placed = engine.GetParameter(kParameterC);
    for (int32_t j = 1; j <= placed && j < N; ++j) schedule->ScheduleEarliest(j);
    ScheduleCopies copies{schedule->earliestStart, schedule->latestStart, schedule->starts};
    schedule.reset();

    const int32_t bound = engine.GetParameter(kParameterA);
    const int32_t level = engine.GetParameter(kParameterB);
    const int32_t simulations = engine.GetParameter(kSimulations);
    engine.StartClock();
    engine.StopClock();
    int64_t runs = 0;
    while (!((runs >= simulations && engine.ElapsedTime() >= kMinimumTime) || engine.ElapsedTime() >= kMaximumTime)) {
        TimedRun(engine, copies, bound, level);
        engine.StopClock();
        ++runs;
    }
    if (runs > 1 && engine.ElapsedTime() > 0) {
        engine.executionsPerSecond =
            static_cast<int32_t>(static_cast<double>(runs) * 1000.0 / static_cast<double>(engine.ElapsedTime()));
        if (engine.Verbose() >= 1) printf("\n %d executions / second", engine.executionsPerSecond);
    }
    engine.boundEnabled.Count(0);
}

// Every configuration on every benchmark instance at four depths of one
// partial schedule, each printed with its value.
static void AllBoundsTest(CRCPSP& engine)
{
    for (const char* name : kBenchmarkFiles) {
        printf("\n-------------------------------------\n%s:", name);
        FILE* file = HostOpen(name, "rt");
        if (!file) continue;
        engine.LoadInstance(file);
        fclose(file);
        const int32_t N = engine.ActivityCount();
        // A file that loaded no instance has nothing to schedule.
        if (N < 0) continue;

        const std::unique_ptr<CSchedule> schedule(CSchedule::Create(&engine));
        if (!schedule) continue;
        engine.SetParameter(kParameterB, 0);
        schedule->Schedule(0, 0, true, -1, -1);
        const int32_t quarter = N / 4;
        for (int32_t depth = 0; depth < 4; ++depth) {
            engine.SetParameter(kParameterB, 0);
            if (depth > 0 && quarter > 0)
                for (int32_t i = (depth - 1) * quarter; i < depth * quarter; ++i) schedule->ScheduleEarliest(i);
            printf("\n\nScheduled activities: %d\n", schedule->scheduledCount);
            engine.SetParameter(kTestType, 0);
            for (const Configuration& row : kConfigurations) {
                engine.SetParameter(kParameterA, row.bound);
                engine.SetParameter(kSimulations, row.simulations);
                engine.SetParameter(kParameterB, row.level);
                engine.earliestStart = schedule->earliestStart;
                engine.latestStart = schedule->latestStart;
                engine.lowerBound = engine.earliestStart[N + 1];
                engine.RunTest();
                printf(" LB%dM%d: %d.", row.bound, row.level, engine.lowerBound);
            }
        }
    }
}

// The credits of the chain follow "Parameter D" and "Parameter E" during the
// test only: bounds computed later in the process must not depend on whether
// a test ran before them.
void CRCPSP::RunTest()
{
    const int savedInitialCredit = g_initialCredit;
    const int savedCreditCap = g_creditCap;
    g_initialCredit = GetParameter(kParameterD);
    g_creditCap = GetParameter(kParameterE);
    boundEnabled.Count(0);
    StartClock();
    const int32_t type = GetParameter(kTestType);
    if (type == 0) TimedLowerBoundTest(*this);
    StopClock();
    if (type == 4) AllBoundsTest(*this);
    g_initialCredit = savedInitialCredit;
    g_creditCap = savedCreditCap;
}
