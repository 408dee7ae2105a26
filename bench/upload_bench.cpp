// Times the results upload of a whole set: one serial schedule per instance,
// uploaded by Quandrel itself (reading the files, loading every instance,
// validating every schedule, saving the set and BKS files), against the
// plain work any validation has to do: loading each instance and checking
// its schedule plainly (precedences and a resource profile).
//   upload_bench <quandrel> <instance folder> <work folder> <instance file>...
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Host.h"
#include "rcpsp/CRCPSP.h"
#include "bench/BenchSchedules.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

using bench_support::PlainCheck;
using bench_support::SerialSchedule;

void Write(const std::string& path, const std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return;
    std::fputs(text.c_str(), file);
    std::fclose(file);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <quandrel> <instance folder> <work folder> <instance file>...\n", argv[0]);
        return 2;
    }
    const std::string quandrel = argv[1], folder = argv[2], work = argv[3];
    std::string set = "Format;rcp\nID;Ref1;Ref2;Ref3;LB value;LB ref;LB time;UB value;UB ref;UB time;"
                      "OPT value;OPT ref;OPT time\n";
    std::string results = "# Author(s);bench\n# Reference;serial schedules\n# Date;-\nID;Type;Value;Time;Solution\n";
    double loading = 0, checking = 0;
    int schedules = 0, rejected = 0;
    for (int a = 4; a < argc; ++a) {
        const std::string name = argv[a];
        CRCPSP engine;
        const auto t0 = Clock::now();
        FILE* file = HostOpen((folder + "/" + name).c_str(), "rt");
        if (!file) continue;
        engine.SetParameter(0, 1);
        engine.LoadInstance(file);
        std::fclose(file);
        const auto t1 = Clock::now();
        if (engine.ActivityCount() < 1) continue;
        const std::vector<int> start = SerialSchedule(engine);
        const auto t2 = Clock::now();
        if (!PlainCheck(engine, start)) ++rejected;
        const auto t3 = Clock::now();
        loading += Seconds(t0, t1);
        checking += Seconds(t2, t3);
        ++schedules;
        set += std::to_string(schedules) + ";" + name + ";0;0;0;0;0;0;0;0;0;0;0\n";
        results += std::to_string(schedules) + ";heuristic;" + std::to_string(start.back()) + ";0";
        for (int s : start) results += ";" + std::to_string(s);
        results += "\n";
    }
    Write(work + "/set.csv", set);
    Write(work + "/results.csv", results);
    const std::string command = "cd '" + work + "' && '" + quandrel + "' set.csv results.csv 'dataPath:" + folder +
                                "/' </dev/null > upload.out";
    const auto u0 = Clock::now();
    const int status = std::system(command.c_str());
    const auto u1 = Clock::now();
    const double upload = Seconds(u0, u1);
    const std::string accepted = " " + std::to_string(schedules) + " new upper bounds";
    std::string output;
    if (FILE* out = std::fopen((work + "/upload.out").c_str(), "r")) {
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, out)) > 0) output.append(buffer, got);
        std::fclose(out);
    }
    const bool all = status == 0 && output.find(accepted) != std::string::npos;
    std::printf("%d schedules (%d rejected by the plain check, upload %s)\n", schedules, rejected,
                all ? "accepted all" : "did NOT accept all");
    std::printf("upload %.3fs (%.2f ms/schedule)  load+plain check %.3fs (load %.3fs, plain check %.4fs)  "
                "ratio %.2f\n",
                upload, 1e3 * upload / schedules, loading + checking, loading, checking, upload / (loading + checking));
    return all ? 0 : 1;
}
