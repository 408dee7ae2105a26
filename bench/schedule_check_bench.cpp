// Times the validation of submitted schedules: one serial schedule per
// instance, placed start by start through CSchedule::CheckAndSchedule as the
// upload places a claim with a SAT part, against a plain check of the same schedule (precedences and a
// resource profile) written here. Loading and building the schedules is not
// timed.
//   schedule_check_bench <format> <instance file>...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/Host.h"
#include "rcpsp/CRCPSP.h"
#include "rcpsp/CSchedule.h"
#include "bench/BenchSchedules.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench_support::PlainCheck;
using bench_support::SerialSchedule;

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
    // The machine may be shared: each schedule counts with the fastest of
    // several runs of either check.
    const int repeats = 9;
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
        double fastestChecked = 1e9, fastestPlain = 1e9;
        bool ok = true, fine = true;
        for (int r = 0; r < repeats; ++r) {
            // Each validation starts from the loaded instance: a schedule
            // that beats the upper bound lowers it.
            engine.Preprocess();
            const auto t0 = Clock::now();
            ok = ScheduleCheck(engine, start) && ok;
            const auto t1 = Clock::now();
            fine = PlainCheck(engine, start) && fine;
            const auto t2 = Clock::now();
            fastestChecked = std::min(fastestChecked, std::chrono::duration<double>(t1 - t0).count());
            fastestPlain = std::min(fastestPlain, std::chrono::duration<double>(t2 - t1).count());
        }
        checked += fastestChecked;
        plain += fastestPlain;
        ++schedules;
        if (!ok || !fine) ++rejected;
    }
    if (schedules == 0) {
        std::printf("no instance\n");
        return 0;
    }
    std::printf("%d schedules (%d rejected)  CheckAndSchedule %.1f us/schedule  plain check %.1f us/schedule  ratio %.2f\n",
                schedules, rejected, 1e6 * checked / schedules, 1e6 * plain / schedules, checked / plain);
    return 0;
}
