// Writes the files of a results upload over a whole set: a set file naming
// every instance, and a results file with one serial schedule per instance,
// each checked here by a plain check of its own before it is written.
// bench/upload-bench.sh times Quandrel's upload of them.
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
    std::string set = "Format;rcp\nID;Ref1;Ref2;Ref3;LB value;LB ref;LB time;UB value;UB ref;UB time;"
                      "OPT value;OPT ref;OPT time\n";
    std::string results = "# Author(s);bench\n# Reference;serial schedules\n# Date;-\nID;Type;Value;Time;Solution\n";
    int schedules = 0, rejected = 0;
    for (int a = 3; a < argc; ++a) {
        const std::string name = argv[a];
        CRCPSP engine;
        FILE* file = HostOpen((folder + "/" + name).c_str(), "rt");
        if (!file) continue;
        engine.SetParameter(0, 1);
        engine.LoadInstance(file);
        std::fclose(file);
        if (engine.ActivityCount() < 1) continue;
        const std::vector<int> start = SerialSchedule(engine);
        if (!PlainCheck(engine, start)) ++rejected;
        ++schedules;
        set += std::to_string(schedules) + ";" + name + ";0;0;0;0;0;0;0;0;0;0;0\n";
        results += std::to_string(schedules) + ";heuristic;" + std::to_string(start.back()) + ";0";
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
