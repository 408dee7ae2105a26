// Times the validation of submitted schedules: one serial schedule per
// instance, placed start by start through CSchedule::CheckAndSchedule as the
// upload does, against a plain check of the same schedule (precedences and a
// resource profile) written here. Loading and building the schedules is not
// timed.
//   schedule_check_bench <format> <instance file>...
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/Host.h"
#include "rcpsp/CRCPSP.h"
#include "rcpsp/CSchedule.h"

namespace {

using Clock = std::chrono::steady_clock;

// Serial schedule generation in index order (a topological order), each
// activity at its earliest start that fits.
std::vector<int> SerialSchedule(CRCPSP& engine)
{
    const int n = engine.ActivityCount() + 2;
    const int resources = engine.ResourceCount();
    std::vector<std::vector<int>> used(static_cast<size_t>(resources));
    std::vector<int> start(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        int t = 0;
        for (int x = 1; x <= engine.PredecessorCount(i); ++x) {
            const int p = engine.Predecessor(i, x);
            t = std::max(t, start[static_cast<size_t>(p)] + engine.Duration(p));
        }
        const int d = engine.Duration(i);
        for (bool fits = false; !fits;) {
            fits = true;
            for (int k = 1; k <= resources && fits; ++k) {
                auto& row = used[static_cast<size_t>(k - 1)];
                if (static_cast<int>(row.size()) < t + d) row.resize(static_cast<size_t>(t + d), 0);
                for (int u = t; u < t + d && fits; ++u)
                    if (row[static_cast<size_t>(u)] + engine.CurrentRequirement(i, k) > engine.Capacity(k)) {
                        fits = false;
                        t = u + 1;
                    }
            }
        }
        for (int k = 1; k <= resources; ++k)
            for (int u = t; u < t + d; ++u) used[static_cast<size_t>(k - 1)][static_cast<size_t>(u)] += engine.CurrentRequirement(i, k);
        start[static_cast<size_t>(i)] = t;
    }
    return start;
}

// The plain check: every start after its predecessors end, and a profile of
// the whole schedule within the capacities.
bool PlainCheck(CRCPSP& engine, const std::vector<int>& start)
{
    const int n = engine.ActivityCount() + 2;
    const int resources = engine.ResourceCount();
    const int makespan = start[static_cast<size_t>(n - 1)];
    for (int i = 0; i < n; ++i)
        for (int x = 1; x <= engine.PredecessorCount(i); ++x) {
            const int p = engine.Predecessor(i, x);
            if (start[static_cast<size_t>(i)] < start[static_cast<size_t>(p)] + engine.Duration(p)) return false;
        }
    std::vector<int> load(static_cast<size_t>(makespan) * static_cast<size_t>(resources), 0);
    for (int i = 1; i < n - 1; ++i)
        for (int k = 1; k <= resources; ++k) {
            const int r = engine.CurrentRequirement(i, k);
            if (r == 0) continue;
            for (int u = start[static_cast<size_t>(i)]; u < start[static_cast<size_t>(i)] + engine.Duration(i); ++u) {
                if (u >= makespan) return false;
                int& cell = load[static_cast<size_t>(k - 1) * static_cast<size_t>(makespan) + static_cast<size_t>(u)];
                cell += r;
                if (cell > engine.Capacity(k)) return false;
            }
        }
    return true;
}

// The upload's check: a fresh schedule, every start placed in index order.
bool ScheduleCheck(CRCPSP& engine, const std::vector<int>& start)
{
    CSchedule* schedule = CSchedule::Create(&engine);
    if (!schedule) return false;
    bool ok = true;
    for (size_t i = 0; i < start.size() && ok; ++i)
        ok = schedule->CheckAndSchedule(static_cast<int>(i), start[i]) == start[i];
    ok = ok && schedule->StartTime(static_cast<int>(start.size()) - 1) == start.back();
    delete schedule;
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <format> <instance file>...\n", argv[0]);
        return 2;
    }
    const int format = std::atoi(argv[1]);
    const int repeats = 5;
    double checked = 0, plain = 0;
    int schedules = 0, rejected = 0;
    for (int a = 2; a < argc; ++a) {
        CRCPSP engine;
        FILE* file = HostOpen(argv[a], "rt");
        if (!file) continue;
        engine.SetParameter(0, format);
        engine.LoadInstance(file);
        std::fclose(file);
        if (engine.ActivityCount() < 1) continue;
        const std::vector<int> start = SerialSchedule(engine);
        for (int r = 0; r < repeats; ++r) {
            // Each validation starts from the loaded instance: a schedule
            // that beats the upper bound lowers it.
            engine.Preprocess();
            const auto t0 = Clock::now();
            const bool ok = ScheduleCheck(engine, start);
            const auto t1 = Clock::now();
            const bool fine = PlainCheck(engine, start);
            const auto t2 = Clock::now();
            checked += std::chrono::duration<double>(t1 - t0).count();
            plain += std::chrono::duration<double>(t2 - t1).count();
            ++schedules;
            if (!ok || !fine) ++rejected;
        }
    }
    if (schedules == 0) {
        std::printf("no instance\n");
        return 0;
    }
    std::printf("%d schedules (%d rejected)  CheckAndSchedule %.1f us/schedule  plain check %.1f us/schedule  ratio %.2f\n",
                schedules, rejected, 1e6 * checked / schedules, 1e6 * plain / schedules, checked / plain);
    return 0;
}
