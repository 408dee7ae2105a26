// Quandrel's upload on the public benchmark sets: a sample of each set is
// reset, a results file with one serial schedule per instance is uploaded
// and accepted, flawed copies of it are rejected without a trace, and the
// published optima close their instances.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "DatasetTestSupport.h"
#include "QuandrelRunSupport.h"
#include "benchmark_schedules.h"

namespace {

namespace fs = std::filesystem;
using benchmark_test::Instance;
using dataset_test::Cells;
using dataset_test::InstanceRows;
using dataset_test::ReadFile;
using dataset_test::RunQuandrel;
using dataset_test::ScratchFolder;
using dataset_test::WriteFile;

// Checks Quandrel's upload of results files against samples of public benchmark sets. For each
// sampled set, every step-th instance file gets a Claim holding a serial schedule; the claims are
// written as a set file, reset by Quandrel, and turned into a results file. Three copies of that
// file, each with one flawed row, must be rejected and leave set.csv untouched. The real file must
// then lower the upper bounds it beats, a second upload must change nothing, and any known optima
// must close their instances. UploadReports instead uploads one claim and compares the report
// files against files written by hand.
struct SampledSet {
    const char* name;
    const char* folder;
    const char* extension;
    const char* format;
    size_t step;  // every step-th instance file, in name order
};

// The format picks the reader: "sm" and "mm" files are read by ReadPSPLIB and all others by
// ReadPatterson; "mm" also turns on mode choice and mode columns in each row.
const SampledSet kSets[] = {
    {"j30", "psplib/j30.sm", ".sm", "sm", 3},
    {"rg300", "rg300", ".rcp", "rcp", 8},
    {"mmlib50", "mmlib/mmlib50", ".mm", "mm", 4},
};

// One claim: an instance, its modes (multi-mode) and its serial schedule.
struct Claim {
    // Row ID in set.csv, numbered 1, 2, … in sampling order; the optima check relies on this when
    // it looks up claims[id - 1].
    long id = 0;
    std::string file;
    Instance instance;
    std::vector<int> modes;
    std::vector<int> starts;
    // Takes the last start as the makespan, so starts must not be empty.
    int Makespan() const { return starts.back(); }
};

// Builds "id;heuristic;value;0", then for multi-mode the 1-based modes of the inner jobs, then
// every start. The value is passed separately so that a flawed row can claim a value its schedule
// does not reach. For example, modes {0,1,0,0} add ";2;1", because the first and last jobs are
// skipped.
std::string Row(const Claim& c, const std::string& value, bool multiMode, const std::vector<int>& starts)
{
    std::string row = std::to_string(c.id) + ";heuristic;" + value + ";0";
    if (multiMode)
        for (size_t j = 1; j + 1 < c.modes.size(); ++j) row += ";" + std::to_string(c.modes[j] + 1);
    for (int s : starts) row += ";" + std::to_string(s);
    return row + "\n";
}

// Every results file, flawed or not, begins with these lines, so all of them carry the same author
// and reference.
const std::string kHeader = "# Author(s);Acceptance\n# Reference;Serial schedules\n# Date;2026\n"
                            "ID;Type;Value;Time;Solution\n";

// A start before a predecessor ends, at or after the critical-path start.
bool PrecedenceFlaw(const Claim& c, std::vector<int>& starts)
{
    // The forward pass takes earliest[j] as final once j is reached, which requires each successor
    // to have a higher index than its predecessors.
    const Instance& in = c.instance;
    std::vector<int> earliest(static_cast<size_t>(in.Jobs()), 0);
    for (int j = 0; j < in.Jobs(); ++j)
        for (int s : in.successors[j])
            earliest[s] = std::max(earliest[s], earliest[j] + in.modes[j][c.modes[j]].duration);
    // Moves the first eligible successor s to one unit before its predecessor j ends. The new
    // start must not be earlier than s's critical-path start and must lie before its current
    // start. Example: j starts at 3 with duration 4, so it ends at 7; s moves to 6 if earliest[s]
    // ≤ 6 < starts[s]. The first and last jobs are never moved.
    for (int j = 0; j + 1 < in.Jobs(); ++j)
        for (int s : in.successors[j]) {
            const int end = c.starts[j] + in.modes[j][c.modes[j]].duration;
            if (s + 1 < in.Jobs() && end - 1 >= earliest[s] && end - 1 < c.starts[s]) {
                starts = c.starts;
                starts[s] = end - 1;
                return true;
            }
        }
    // On false, starts is left as it was given.
    return false;
}

// Two unrelated jobs moved to run together beyond a capacity, each still
// between its predecessors and successors.
bool ResourceFlaw(const Claim& c, std::vector<int>& starts)
{
    const Instance& in = c.instance;
    const int jobs = in.Jobs();
    auto duration = [&](int j) { return in.modes[j][c.modes[j]].duration; };
    // For each inner job b, [from, to] is the window its predecessors' ends and its successors'
    // starts allow; to starts at the makespan.
    for (int b = 1; b + 1 < jobs; ++b) {
        int from = 0, to = c.Makespan();
        for (int p = 0; p < jobs; ++p)
            for (int s : in.successors[p])
                if (s == b) from = std::max(from, c.starts[p] + duration(p));
        for (int s : in.successors[b]) to = std::min(to, c.starts[s]);
        // If b is moved to the start t of another inner job a, the two overlap from t on. The move
        // is kept when their requests on some renewable resource add up to more than its capacity,
        // for example 6 + 5 > 10. Zero-duration jobs are skipped because they occupy nothing, and
        // t equal to b's own start is skipped because it would change nothing.
        for (int a = 1; a + 1 < jobs; ++a) {
            const int t = c.starts[a];
            if (a == b || t == c.starts[b] || t < from || t + duration(b) > to || duration(a) == 0 || duration(b) == 0)
                continue;
            for (int r = 0; r < in.renewable; ++r)
                if (in.modes[a][c.modes[a]].requests[r] + in.modes[b][c.modes[b]].requests[r] > in.capacities[r]) {
                    starts = c.starts;
                    starts[b] = t;
                    return true;
                }
        }
    }
    return false;
}

class UploadAcceptance : public dataset_test::SharedDataTest<SampledSet> {};

TEST_P(UploadAcceptance, SerialSchedulesAreAcceptedAndFlawedCopiesChangeNothing)
{
    const SampledSet& set = GetParam();
    const fs::path folder = data / set.folder;
    const bool multiMode = std::string(set.format) == "mm";
    const std::vector<std::string> files = dataset_test::SortedFiles(folder, set.extension);
    ASSERT_FALSE(files.empty());

    ScratchFolder scratch;
    std::string setText = std::string("Title;") + set.name + "\nFormat;" + set.format + "\nID;Ref1;Ref2;Ref3\n";
    std::vector<Claim> claims;
    for (size_t k = 0; k < files.size(); k += set.step) {
        Claim c;
        c.id = static_cast<long>(claims.size() + 1);
        c.file = files[k];
        const std::string text = ReadFile((folder / c.file).string());
        c.instance = multiMode || std::string(set.format) == "sm" ? benchmark_test::ReadPSPLIB(text)
                                                                   : benchmark_test::ReadPatterson(text);
        ASSERT_TRUE(c.instance.read) << c.file;
        c.modes = multiMode ? benchmark_test::FittingModes(c.instance) : std::vector<int>(c.instance.Jobs(), 0);
        ASSERT_FALSE(c.modes.empty()) << "no mode choice fits the nonrenewable resources of " << c.file;
        c.starts = benchmark_test::SerialSchedule(c.instance, c.modes);
        // Only the ID, the file and two zeros are written; the reset run fills in the bound
        // columns that are later read from cell 7 onward.
        setText += std::to_string(c.id) + ";" + c.file + ";0;0\n";
        claims.push_back(c);
    }
    WriteFile(scratch / "set.csv", setText);
    // The data path is passed as one quoted argument ending in a slash, so that instance file
    // names can be appended to it.
    const std::string dataPath = "'dataPath:" + folder.string() + "/'";
    RunQuandrel(scratch.Path(), "set.csv reset " + dataPath);
    const std::map<long, std::vector<std::string>> reset = InstanceRows(ReadFile(scratch / "set.csv"));
    // The reset must keep every sampled row, since later lookups use reset.at(id).
    ASSERT_EQ(reset.size(), claims.size());

    std::string results = kHeader;
    size_t improving = 0;
    for (const Claim& c : claims) {
        results += Row(c, std::to_string(c.Makespan()), multiMode, c.starts);
        // Cell 7 holds the upper-bound value; a claim counts as improving only if it is strictly
        // below it.
        if (c.Makespan() < std::atol(reset.at(c.id)[7].c_str())) ++improving;
    }
    // Requiring a majority of improving claims ensures the upload below has real bounds to lower.
    ASSERT_GT(improving, claims.size() / 2);
    WriteFile(scratch / "results.csv", results);
    const std::string before = ReadFile(scratch / "set.csv");

    // Three copies with one flaw each change nothing.
    struct Flaw {
        const char* name;
        long id;
        std::string row;
    };
    std::vector<Flaw> flaws;
    for (const Claim& c : claims) {
        if (c.Makespan() >= std::atol(reset.at(c.id)[7].c_str())) continue;
        std::vector<int> starts;
        // flaws.empty() keeps exactly one precedence flaw, taken from the first improving claim
        // where one can be built.
        if (flaws.empty() && PrecedenceFlaw(c, starts))
            flaws.push_back({"\nPrecedence violation", c.id, Row(c, std::to_string(c.Makespan()), multiMode, starts)});
    }
    for (const Claim& c : claims) {
        std::vector<int> starts;
        if (c.Makespan() < std::atol(reset.at(c.id)[7].c_str()) && ResourceFlaw(c, starts)) {
            flaws.push_back({"\nResource violation", c.id, Row(c, std::to_string(c.Makespan()), multiMode, starts)});
            break;
        }
    }
    // This row claims one less than its schedule's makespan. Its name is empty, and find("")
    // always succeeds, so only the generic rejection message is checked for it.
    for (const Claim& c : claims)
        if (c.Makespan() < std::atol(reset.at(c.id)[7].c_str())) {
            flaws.push_back({"", c.id, Row(c, std::to_string(c.Makespan() - 1), multiMode, c.starts)});
            break;
        }
    // If the sample offers no place for one of the three flaws, the test stops here instead of
    // checking fewer cases.
    ASSERT_EQ(flaws.size(), 3u);
    for (const Flaw& flaw : flaws) {
        SCOPED_TRACE(flaw.row);
        // The results file with the instance's claim replaced by the flawed one.
        std::string flawed = kHeader;
        // All other rows stay valid, so rejecting this file shows that one bad row is enough to
        // block the whole upload.
        for (const Claim& c : claims)
            flawed += c.id == flaw.id ? flaw.row : Row(c, std::to_string(c.Makespan()), multiMode, c.starts);
        WriteFile(scratch / "flawed.csv", flawed);
        const std::string output = RunQuandrel(scratch.Path(), "set.csv flawed.csv " + dataPath);
        EXPECT_NE(output.find(flaw.name), std::string::npos) << output.substr(0, 1500);
        EXPECT_NE(output.find("\nInvalid data found, nothing changed.\n"), std::string::npos) << output.substr(0, 1500);
        EXPECT_TRUE(ReadFile(scratch / "set.csv") == before);
        // A rejected upload must not create the best-known-solutions file either.
        EXPECT_FALSE(fs::exists(scratch / "set_BKS.csv"));
    }

    std::string output = RunQuandrel(scratch.Path(), "set.csv results.csv " + dataPath);
    EXPECT_EQ(output.find("Invalid"), std::string::npos) << output.substr(0, 1500);
    EXPECT_NE(output.find("\n " + std::to_string(improving) + " new upper bounds\n"), std::string::npos)
        << output.substr(0, 1500);
    EXPECT_NE(output.find("\nResults saved in set.csv\nBKS saved in set_BKS.csv\nInstances: " +
                          std::to_string(claims.size())),
              std::string::npos)
        << output.substr(0, 1500);
    const std::map<long, std::vector<std::string>> uploaded = InstanceRows(ReadFile(scratch / "set.csv"));
    const std::string bks = ReadFile(scratch / "set_BKS.csv");
    for (const Claim& c : claims) {
        const long old = std::atol(reset.at(c.id)[7].c_str());
        // The new upper bound is the smaller of the reset value and the makespan; a claim that
        // does not improve leaves the old value.
        EXPECT_EQ(std::atol(uploaded.at(c.id)[7].c_str()), std::min<long>(old, c.Makespan())) << c.file;
        if (c.Makespan() < old) {
            // Cell 8, the upper-bound reference, is expected to read "1".
            EXPECT_EQ(uploaded.at(c.id)[8], "1") << c.file;
            EXPECT_NE(bks.find("\n" + Row(c, std::to_string(c.Makespan()), multiMode, c.starts)), std::string::npos)
                << c.file;
        }
    }

    // The same file again brings nothing new.
    const std::string saved = ReadFile(scratch / "set.csv");
    // The second upload of the same file must leave set.csv and set_BKS.csv byte for byte
    // unchanged.
    output = RunQuandrel(scratch.Path(), "set.csv results.csv " + dataPath);
    EXPECT_NE(output.find("\nNothing changed since there are no new lower bounds"), std::string::npos)
        << output.substr(0, 1500);
    EXPECT_TRUE(ReadFile(scratch / "set.csv") == saved);
    EXPECT_TRUE(ReadFile(scratch / "set_BKS.csv") == bks);

    // The published optima close their instances, named by file.
    if (!fs::exists(folder / "known-optima.csv")) return;
    std::map<std::string, long> optima;
    for (const std::string& line : benchmark_test::Lines(ReadFile((folder / "known-optima.csv").string()))) {
        const size_t comma = line.find(',');
        // Lines without a comma, and lines containing "..", are skipped; std::atol reads the
        // number after the comma.
        if (comma == std::string::npos || line.find("..") != std::string::npos) continue;
        optima[line.substr(0, comma)] = std::atol(line.c_str() + comma + 1);
    }
    std::string optimal = kHeader;
    size_t closing = 0;
    for (const Claim& c : claims)
        if (optima.count(c.file)) {
            // These rows name the instance by its file instead of its ID, with type "optimal" and
            // time 0.
            optimal += c.file + ";optimal;" + std::to_string(optima[c.file]) + ";0\n";
            ++closing;
        }
    ASSERT_GT(closing, 0u);
    WriteFile(scratch / "optima.csv", optimal);
    // The noSolutions argument is passed because the optima rows carry no schedules.
    output = RunQuandrel(scratch.Path(), "set.csv optima.csv noSolutions " + dataPath);
    EXPECT_EQ(output.find("Invalid"), std::string::npos) << output.substr(0, 1500);
    for (const auto& [id, cells] : InstanceRows(ReadFile(scratch / "set.csv"))) {
        // IDs run from 1 in sampling order, so id - 1 indexes claims.
        const Claim& c = claims[static_cast<size_t>(id - 1)];
        if (!optima.count(c.file)) continue;
        const std::string value = std::to_string(optima[c.file]);
        EXPECT_EQ(cells[4], value) << c.file;
        EXPECT_EQ(cells[7], value) << c.file;
        EXPECT_EQ(cells[10], value) << c.file;
        // An optimum sets the lower bound, the upper bound and the optimum value (cells 4, 7 and
        // 10) to the same number, and the optimum reference (cell 11) is expected to be "2".
        EXPECT_EQ(cells[11], "2") << c.file;
    }
}

// The upper-bound reports of one claim on a j30 and one on an mmlib50
// instance, against files written by hand.
struct ReportCase {
    const char* name;
    const char* folder;
    const char* file;
    const char* format;
};

class UploadReports : public dataset_test::SharedDataTest<ReportCase> {};

TEST_P(UploadReports, MatchTheFilesWrittenByHand)
{
    const ReportCase& c = GetParam();
    const bool multiMode = std::string(c.format) == "mm";
    const fs::path folder = data / c.folder;
    Claim claim;
    claim.id = 1;
    claim.file = c.file;
    // ReadPSPLIB is used for both cases, since each case file is in the sm or mm format.
    claim.instance = benchmark_test::ReadPSPLIB(ReadFile((folder / c.file).string()));
    claim.modes = multiMode ? benchmark_test::FittingModes(claim.instance) : std::vector<int>(claim.instance.Jobs(), 0);
    ASSERT_FALSE(claim.modes.empty());
    claim.starts = benchmark_test::SerialSchedule(claim.instance, claim.modes);

    ScratchFolder scratch;
    const std::string set = std::string("Format;") + c.format +
                            "\nID;Ref1;Ref2;Ref3;LB value;LB ref;LB time;UB value;UB ref;UB time;OPT value;OPT ref;"
                            "OPT time\n1;" + c.file + ";0;0;0;0;0;0;0;0;0;0;0\n";
    WriteFile(scratch / "set.csv", set);
    WriteFile(scratch / "results.csv", kHeader + Row(claim, std::to_string(claim.Makespan()), multiMode, claim.starts));
    const std::string dataPath = "'dataPath:" + folder.string() + "/'";
    RunQuandrel(scratch.Path(), "set.csv results.csv PSPLIB " + dataPath);
    // set.csv is rewritten with its zero bounds, so the KORVAX run starts from the same state as
    // the PSPLIB run did.
    WriteFile(scratch / "set.csv", set);
    RunQuandrel(scratch.Path(), "set.csv results.csv KORVAX " + dataPath);

    // QUANDREL_TEST_DATA is the root of the expected files; each case name picks its three files
    // there.
    const std::string expected = std::string(QUANDREL_TEST_DATA) + "/upload/reports/";
    EXPECT_EQ(ReadFile(scratch / ("set_UB_" + std::string(c.file) + ".txt")),
              ReadFile(expected + c.name + "_UB.txt"));
    EXPECT_EQ(ReadFile(scratch / "set_KORVAXreport.txt"), ReadFile(expected + c.name + "_KORVAX.txt"));
    EXPECT_EQ(ReadFile(scratch / "set_results_LB.txt"), ReadFile(expected + c.name + "_LB.txt"));
}

// The name is both the test's name and the prefix of its expected report files.
const ReportCase kReportCases[] = {
    {"j30", "psplib/j30.sm", "j3010_1.sm", "sm"},
    {"mmlib50", "mmlib/mmlib50", "J50100_1.mm", "mm"},
};

INSTANTIATE_TEST_SUITE_P(Instances, UploadReports, testing::ValuesIn(kReportCases),
                         [](const testing::TestParamInfo<ReportCase>& test) { return test.param.name; });

INSTANTIATE_TEST_SUITE_P(Sets, UploadAcceptance, testing::ValuesIn(kSets),
                         [](const testing::TestParamInfo<SampledSet>& test) { return test.param.name; });

}  // namespace
