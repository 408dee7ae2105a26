// Writes the files of a results upload over a whole set: a set file naming
// every instance, and a results file with one serial schedule per instance,
// each checked here by a plain check of its own before it is written. The
// instance files are Patterson files (.rcp) or PSPLIB files (.sm, .mm); in a
// multi-mode instance every activity takes its mode of least nonrenewable
// use, and an instance whose modes so chosen exceed a nonrenewable capacity
// is left out. bench/upload-bench.sh times Quandrel's upload of them.
//   upload_bench <instance folder> <work folder> <instance file>...
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Host.h"
#include "rcpsp/CRCPSP.h"
#include "bench/BenchSchedules.h"

namespace {

using bench_support::PlainCheck;
using bench_support::SerialSchedule;

bool Write(const std::string& path, const std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    const bool written = std::fputs(text.c_str(), file) >= 0;
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <instance folder> <work folder> <instance file>...\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1], work = argv[2];
    const std::string first = argv[3];
    const std::string format = first.substr(first.find_last_of('.') + 1);
    std::string set = "Format;" + format + "\nID;Ref1;Ref2;Ref3;LB value;LB ref;LB time;UB value;UB ref;UB time;"
                      "OPT value;OPT ref;OPT time\n";
    std::string results = "# Author(s);bench\n# Reference;serial schedules\n# Date;-\nID;Type;Value;Time;Solution\n";
    int schedules = 0, rejected = 0;
    for (int a = 3; a < argc; ++a) {
        const std::string name = argv[a];
        CRCPSP engine;
        FILE* file = HostOpen((folder + "/" + name).c_str(), "rt");
        if (!file) continue;
        engine.SetParameter(0, format == "rcp" ? 1 : 0);
        engine.LoadInstance(file);
        std::fclose(file);
        if (engine.ActivityCount() < 1) continue;
        std::string modes;
        if (engine.multiMode) {
            for (int a = 1; a <= engine.ActivityCount(); ++a) {
                int best = 1;
                long long least = -1;
                for (int m = 1; m <= engine.ModeCount(a); ++m) {
                    long long use = 0;
                    for (int k = engine.RenewableCount() + 1; k <= engine.ResourceCount(); ++k)
                        use += engine.Requirement(a, k, m);
                    if (least < 0 || use < least) {
                        least = use;
                        best = m;
                    }
                }
                engine.SelectMode(a, best);
                modes += ";" + std::to_string(best);
            }
            bool fits = true;
            for (int k = engine.RenewableCount() + 1; k <= engine.ResourceCount(); ++k) {
                long long total = 0;
                for (int a = 1; a <= engine.ActivityCount(); ++a) total += engine.CurrentRequirement(a, k);
                fits = fits && total <= engine.Capacity(k);
            }
            if (!fits) continue;
        }
        const std::vector<int> start = SerialSchedule(engine);
        if (!PlainCheck(engine, start)) ++rejected;
        ++schedules;
        set += std::to_string(schedules) + ";" + name + ";0;0;0;0;0;0;0;0;0;0;0\n";
        results += std::to_string(schedules) + ";heuristic;" + std::to_string(start.back()) + ";0" + modes;
        for (int s : start) results += ";" + std::to_string(s);
        results += "\n";
    }
    if (!Write(work + "/set.csv", set) || !Write(work + "/results.csv", results)) {
        std::fprintf(stderr, "cannot write the files into %s\n", work.c_str());
        return 1;
    }
    std::printf("%d\n", schedules);
    if (rejected > 0) std::fprintf(stderr, "%d schedules rejected by the plain check\n", rejected);
    return rejected > 0 ? 1 : 0;
}
