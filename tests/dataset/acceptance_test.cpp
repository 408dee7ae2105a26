// Quandrel on the public benchmark sets: every instance of every set is reset
// to its computed bounds and indicators, which are checked against the
// instance files themselves (read here by a plain parser of their own) and
// against the published optima.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DatasetTestSupport.h"
#include "QuandrelRunSupport.h"
#include "benchmark_schedules.h"

namespace {

namespace fs = std::filesystem;
using benchmark_test::Lines;
using benchmark_test::Numbers;
using dataset_test::Cells;
using dataset_test::ReadFile;
using dataset_test::RunQuandrel;
using dataset_test::ScratchFolder;
using dataset_test::WriteFile;

struct BenchmarkSet {
    const char* name;
    const char* folder;     // under the shared data folder
    const char* extension;  // of its instance files
    const char* format;     // the set file's "Format"
};

const BenchmarkSet kSets[] = {
    {"j30", "psplib/j30.sm", ".sm", "sm"},
    {"j60", "psplib/j60.sm", ".sm", "sm"},
    {"j90", "psplib/j90.sm", ".sm", "sm"},
    {"j120", "psplib/j120.sm", ".sm", "sm"},
    {"patterson", "patterson", ".rcp", "rcp"},
    {"rg30_set1", "rg30/set1", ".rcp", "rcp"},
    {"rg30_set2", "rg30/set2", ".rcp", "rcp"},
    {"rg30_set3", "rg30/set3", ".rcp", "rcp"},
    {"rg30_set4", "rg30/set4", ".rcp", "rcp"},
    {"rg30_set5", "rg30/set5", ".rcp", "rcp"},
    {"rg300", "rg300", ".rcp", "rcp"},
    {"mmlib50", "mmlib/mmlib50", ".mm", "mm"},
    {"mmlib100", "mmlib/mmlib100", ".mm", "mm"},
};

// What the test reads from an instance file: per activity (file numbering,
// 1 the source) its shortest and longest duration and its successors.
struct Network {
    std::vector<int> shortest;
    std::vector<int> longest;
    std::vector<std::vector<int>> successors;
    bool read = false;
};

void AddDuration(Network& net, size_t job, int duration)
{
    if (job >= net.shortest.size()) {
        net.shortest.resize(job + 1, -1);
        net.longest.resize(job + 1, -1);
    }
    if (net.shortest[job] < 0 || duration < net.shortest[job]) net.shortest[job] = duration;
    net.longest[job] = std::max(net.longest[job], duration);
}

// PSPLIB, single- and multi-mode, with the variants of the public sets: the
// precedence block (job, modes, successor count, successors) and the request
// block, whose lines are "job mode duration requests..." or, for further
// modes, "mode duration requests...".
Network ReadPSPLIB(const std::string& text)
{
    Network net;
    std::vector<std::string> lines = Lines(text);
    size_t k = 0;
    auto find = [&](const char* key) {
        while (k < lines.size() && lines[k].find(key) == std::string::npos) ++k;
        return k < lines.size();
    };
    if (!find("PRECEDENCE RELATIONS") || !find("jobnr.")) return net;
    std::vector<long> tokens;
    for (++k; k < lines.size() && lines[k].find("****") == std::string::npos; ++k) {
        std::vector<long> numbers = Numbers(lines[k]);
        tokens.insert(tokens.end(), numbers.begin(), numbers.end());
    }
    for (size_t t = 0; t + 2 < tokens.size();) {
        const size_t job = static_cast<size_t>(tokens[t]);
        const size_t count = static_cast<size_t>(tokens[t + 2]);
        if (job >= net.successors.size()) net.successors.resize(job + 1);
        for (size_t s = 0; s < count && t + 3 + s < tokens.size(); ++s)
            net.successors[job].push_back(static_cast<int>(tokens[t + 3 + s]));
        t += 3 + count;
    }
    if (!find("REQUESTS/DURATIONS") || !find("----")) return net;
    size_t resources = 0;
    size_t job = 0;
    for (++k; k < lines.size() && lines[k].find("****") == std::string::npos; ++k) {
        std::vector<long> numbers = Numbers(lines[k]);
        if (numbers.empty()) continue;
        if (resources == 0) resources = numbers.size() - 3;  // the source's line has the job number
        if (numbers.size() == resources + 3) {
            job = static_cast<size_t>(numbers[0]);
            AddDuration(net, job, static_cast<int>(numbers[2]));
        } else if (numbers.size() == resources + 2) {
            AddDuration(net, job, static_cast<int>(numbers[1]));
        } else {
            return net;
        }
    }
    net.read = net.shortest.size() == net.successors.size() && net.shortest.size() > 2;
    return net;
}

// Patterson: activity and resource counts, capacities, then per activity its
// duration, requests, successor count and successors, in any line layout.
Network ReadPatterson(const std::string& text)
{
    Network net;
    std::vector<long> tokens = Numbers(text);
    if (tokens.size() < 2) return net;
    const size_t n = static_cast<size_t>(tokens[0]);
    const size_t resources = static_cast<size_t>(tokens[1]);
    size_t t = 2 + resources;
    net.successors.resize(n + 1);
    for (size_t job = 1; job <= n; ++job) {
        if (t + resources + 1 >= tokens.size()) return net;
        AddDuration(net, job, static_cast<int>(tokens[t]));
        const size_t count = static_cast<size_t>(tokens[t + 1 + resources]);
        t += 2 + resources;
        for (size_t s = 0; s < count && t < tokens.size(); ++s, ++t)
            net.successors[job].push_back(static_cast<int>(tokens[t]));
    }
    net.read = net.shortest.size() == n + 1;
    return net;
}

// The longest path through the network with every activity at its shortest
// duration, by a topological order of its own.
long CriticalPath(const Network& net)
{
    const size_t n = net.shortest.size();
    std::vector<int> indegree(n, 0);
    for (size_t i = 1; i < n; ++i)
        for (int s : net.successors[i]) ++indegree[static_cast<size_t>(s)];
    std::vector<long> start(n, 0);
    std::vector<size_t> ready;
    for (size_t i = 1; i < n; ++i)
        if (indegree[i] == 0) ready.push_back(i);
    long length = 0;
    size_t done = 0;
    while (!ready.empty()) {
        const size_t i = ready.back();
        ready.pop_back();
        ++done;
        const long finish = start[i] + net.shortest[i];
        length = std::max(length, finish);
        for (int s : net.successors[i]) {
            const size_t j = static_cast<size_t>(s);
            start[j] = std::max(start[j], finish);
            if (--indegree[j] == 0) ready.push_back(j);
        }
    }
    return done == n - 1 ? length : -1;
}

long DurationSum(const Network& net)
{
    long sum = 0;
    for (size_t i = 1; i < net.longest.size(); ++i) sum += net.longest[i];
    return sum;
}

// Activities that take time in their shortest mode: the others are removed
// when the instance is simplified.
long TimedActivities(const Network& net)
{
    long count = 0;
    for (size_t i = 2; i + 1 < net.shortest.size(); ++i) count += net.shortest[i] > 0;
    return count;
}

// A published makespan: "43" a proved optimum, "104..105" a lower and an
// upper bound, "..88" an upper bound only (lower 0).
struct Published {
    long lower = 0;
    long upper = 0;
};

std::map<std::string, Published> KnownValues(const fs::path& folder)
{
    std::map<std::string, Published> values;
    std::vector<std::string> lines = Lines(ReadFile((folder / "known-optima.csv").string()));
    for (size_t k = 1; k < lines.size(); ++k) {
        const size_t comma = lines[k].find(',');
        if (comma == std::string::npos) continue;
        const std::string value = lines[k].substr(comma + 1);
        const size_t dots = value.find("..");
        Published p;
        if (dots == std::string::npos) {
            p.lower = p.upper = std::atol(value.c_str());
        } else {
            p.lower = std::atol(value.substr(0, dots).c_str());
            p.upper = std::atol(value.substr(dots + 2).c_str());
        }
        if (p.upper > 0) values[lines[k].substr(0, comma)] = p;
    }
    return values;
}

// A real cell as written, "0,333".
double Real(std::string cell)
{
    std::replace(cell.begin(), cell.end(), ',', '.');
    return std::atof(cell.c_str());
}

class Acceptance : public dataset_test::SharedDataTest<BenchmarkSet> {};

TEST_P(Acceptance, ResetGivesEveryInstanceSoundBoundsAndIndicators)
{
    const fs::path folder = data / GetParam().folder;
    ASSERT_TRUE(fs::is_directory(folder)) << folder;

    const std::vector<std::string> files = dataset_test::SortedFiles(folder, GetParam().extension);
    ASSERT_FALSE(files.empty());

    ScratchFolder scratch;
    std::string set = std::string("Title;") + GetParam().name + "\nFormat;" + GetParam().format +
                      "\nID;Ref1;Ref2;Ref3\n";
    for (size_t k = 0; k < files.size(); ++k) set += std::to_string(k + 1) + ";" + files[k] + ";0;0\n";
    WriteFile(scratch / "set.csv", set);

    const std::string output = RunQuandrel(scratch.Path(), "set.csv reset 'dataPath:" + folder.string() + "/'");
    EXPECT_EQ(output.find("does not open"), std::string::npos) << output.substr(0, 2000);
    EXPECT_EQ(output.find("not a valid"), std::string::npos) << output.substr(0, 2000);
    const std::string count = std::to_string(files.size());
    EXPECT_NE(output.find("\n " + count + " new lower bounds\n " + count + " new upper bounds\n indicators calculated"
                          "\nResults saved in set.csv\nSet statistics:\nNumber of instances:\t " + count + "\n"),
              std::string::npos)
        << output.substr(0, 2000);

    const bool hasKnown = fs::exists(folder / "known-optima.csv");
    const std::map<std::string, Published> known = hasKnown ? KnownValues(folder) : std::map<std::string, Published>{};
    if (hasKnown) {
        EXPECT_FALSE(known.empty()) << "no published value read from " << (folder / "known-optima.csv");
    }
    size_t compared = 0;
    const bool patterson = std::string(GetParam().format) == "rcp";
    const bool multiMode = std::string(GetParam().format) == "mm";
    std::vector<std::string> lines = Lines(ReadFile(scratch / "set.csv"));
    size_t rows = 0;
    for (const std::string& line : lines) {
        std::vector<std::string> cells = Cells(line);
        if (cells.empty() || std::atol(cells[0].c_str()) < 1) continue;
        ++rows;
        ASSERT_EQ(cells.size(), 34u) << line;
        const std::string& file = cells[1];
        SCOPED_TRACE(file);
        const long lb = std::atol(cells[4].c_str());
        const long ub = std::atol(cells[7].c_str());
        EXPECT_TRUE(cells[5] == "CPM" || cells[5] == "Capacity LB") << line;
        // An instance whose resources were all irrelevant and removed is
        // bounded by its critical path from above too.
        const bool resources = std::atol(cells[23].c_str()) + std::atol(cells[28].c_str()) > 0;
        EXPECT_EQ(cells[8], resources ? "Sum PT" : "CPM") << line;
        EXPECT_GE(lb, 1) << line;
        EXPECT_LE(lb, ub) << line;
        EXPECT_EQ(cells[10] + cells[11] + cells[12], "000") << line;

        const std::string text = ReadFile((folder / file).string());
        const Network net = patterson ? ReadPatterson(text) : ReadPSPLIB(text);
        ASSERT_TRUE(net.read) << "the test's own parser cannot read " << file;
        const long cpm = CriticalPath(net);
        EXPECT_EQ(std::atol(cells[13].c_str()), cpm) << line;
        EXPECT_EQ(std::atol(cells[14].c_str()), DurationSum(net)) << line;
        EXPECT_EQ(ub, resources ? DurationSum(net) : cpm) << line;
        EXPECT_EQ(std::atol(cells[15].c_str()), TimedActivities(net)) << line;
        EXPECT_GE(lb, cpm) << line;
        EXPECT_EQ(cells[5], lb > cpm ? "Capacity LB" : "CPM") << line;
        if (!multiMode) {
            EXPECT_EQ(cells[28], "0") << line;
            EXPECT_EQ(cells[33], "1,000") << line;
        }
        for (size_t c = 16; c < 34; ++c) EXPECT_NE(cells[c], "-1") << "column " << c << ": " << line;
        // Shares of pairs: order strength and the two resource factors.
        for (size_t c : {17u, 24u, 29u}) {
            EXPECT_GE(Real(cells[c]), 0.0) << "column " << c << ": " << line;
            EXPECT_LE(Real(cells[c]), 1.0) << "column " << c << ": " << line;
        }

        // A lower bound never exceeds a published makespan, and the sum of
        // durations (a serial schedule) never beats a proved lower value.
        auto published = known.find(file);
        if (published != known.end()) {
            ++compared;
            EXPECT_LE(lb, published->second.upper) << line;
            EXPECT_GE(ub, published->second.lower) << line;
        }
    }
    EXPECT_EQ(rows, files.size());
    // Every published value names an instance of the set.
    EXPECT_EQ(compared, known.size());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "# Record sets:");

    // A set whose rows are complete has nothing to complete: a normal run
    // only reports the statistics and leaves the file as it is.
    const std::string reset = ReadFile(scratch / "set.csv");
    const std::string again = RunQuandrel(scratch.Path(), "set.csv 'dataPath:" + folder.string() + "/'");
    EXPECT_EQ(again.find("\nNew results:"), std::string::npos) << again.substr(0, 2000);
    EXPECT_NE(again.find("\nSet statistics:\nNumber of instances:\t " + count + "\n"), std::string::npos)
        << again.substr(0, 2000);
    EXPECT_EQ(ReadFile(scratch / "set.csv"), reset);
}

INSTANTIATE_TEST_SUITE_P(Sets, Acceptance, testing::ValuesIn(kSets),
                         [](const testing::TestParamInfo<BenchmarkSet>& p) { return p.param.name; });

}  // namespace
