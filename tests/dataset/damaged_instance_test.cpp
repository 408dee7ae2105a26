// Damaged instance files in a set: each fails its read with the set
// initiation's message, its row stays as it was (filled up to 34 cells, no
// bound or indicator), and the row after it is computed as usual.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "DatasetTestSupport.h"
#include "dataset/Initiation.h"
#include "dataset/SetFile.h"
#include "rcpsp/CRCPSP.h"
#include "tests/rcpsp/load_instance.h"

namespace {

using dataset_test::ReadFile;
using dataset_test::ScratchFolder;
using dataset_test::WriteFile;
using test_rcpsp::Edited;
using test_rcpsp::kEditMissed;

// Three jobs between the dummies, two renewable resources, critical path 5:
// the readers' own small instance.
const std::string kPSPLIB = ReadFile(test_rcpsp::DataFile("readers", "tiny.sm"));

// Job 2 with two modes, job 3 with three; one renewable and one
// nonrenewable resource.
const std::string kMultiMode =
    "jobs (incl. supersource/sink ):  4\n"
    "  - renewable                 :  1   R\n"
    "  - nonrenewable              :  1   N\n"
    "PRECEDENCE RELATIONS:\n"
    "jobnr.    #modes  #successors   successors\n"
    "   1        1          2           2   3\n"
    "   2        2          1           3\n"
    "   3        3          1           4\n"
    "   4        1          0\n"
    "************************************************************************\n"
    "REQUESTS/DURATIONS:\n"
    "jobnr. mode duration  R 1  N 1\n"
    "------------------------------------------------------------------------\n"
    "  1      1     0       0    0\n"
    "  2      1     3       4    2\n"
    "         2     5       2    1\n"
    "  3      1     2       3    6\n"
    "         2     4       1    3\n"
    "         3     6       1    0\n"
    "  4      1     0       0    0\n"
    "************************************************************************\n"
    "RESOURCEAVAILABILITIES:\n"
    "  R 1  N 1\n"
    "    4    7\n";

// The instance of kPSPLIB in the Patterson format.
const std::string kPatterson = ReadFile(test_rcpsp::DataFile("readers", "tiny.rcp"));

const char* const kStars = "************************************************************************\n";

struct DamagedCase {
    const char* name;
    const char* format;  // the set file's "Format"
    std::string text;
};

void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

const DamagedCase kDamagedCases[] = {
    // Precedences.
    {"SuccessorsBeyondTheirCount", "sm",
     Edited(kPSPLIB, {{"   2        1          1           4", "   2        1          0           4   3   5"}})},
    {"SuccessorsShortOfTheirCount", "sm",
     Edited(kPSPLIB, {{"   1        1          3           2   3   4", "   1        1          4           2   3   4"}})},
    {"NonNumberAmongTheFirstThreeTokens", "sm",
     Edited(kPSPLIB, {{"   2        1          1           4", "   2        x          1           4"}})},
    {"PrecedenceLineMissing", "sm", Edited(kPSPLIB, {{"   3        1          1           5\n", ""}})},
    {"PrecedenceLinesOutOfOrder", "sm",
     Edited(kPSPLIB, {{"   3        1          1           5\n   4        1          1           5\n",
                       "   4        1          1           5\n   3        1          1           5\n"}})},
    {"PrecedenceLineTwice", "sm",
     Edited(kPSPLIB, {{"   3        1          1           5\n",
                       "   3        1          1           5\n   3        1          1           5\n"}})},
    {"PrecedenceLinePastTheSink", "sm",
     Edited(kPSPLIB, {{"   5        1          0\n", "   5        1          0\n   6        1          0\n"}})},
    {"SuccessorPastTheSink", "sm",
     Edited(kPSPLIB, {{"   4        1          1           5", "   4        1          1           9"}})},
    {"StarsInsideThePrecedences", "sm",
     Edited(kPSPLIB, {{"   4        1          1           5\n", std::string(kStars) + "   4        1          1           5\n"}})},
    // Requests.
    {"RequestLineMissing", "sm", Edited(kPSPLIB, {{"  3      1     4       1    3\n", ""}})},
    {"RequestMissing", "sm", Edited(kPSPLIB, {{"  3      1     4       1    3", "  3      1     4       1"}})},
    {"RequestTooMany", "sm", Edited(kPSPLIB, {{"  3      1     4       1    3", "  3      1     4       1    3   7"}})},
    {"DurationMissing", "sm", Edited(kPSPLIB, {{"  3      1     4       1    3", "  3"}})},
    {"RequestLinesOutOfOrder", "sm",
     Edited(kPSPLIB, {{"  3      1     4       1    3\n  4      1     2       0    2\n",
                       "  4      1     2       0    2\n  3      1     4       1    3\n"}})},
    {"RequestLineOfJobZero", "sm",
     Edited(kPSPLIB, {{"  2      1     3       2    0\n", "  0      1     8       9    9\n  2      1     3       2    0\n"}})},
    {"StarsInsideTheRequests", "sm",
     Edited(kPSPLIB, {{"  4      1     2       0    2\n", std::string(kStars) + "  4      1     2       0    2\n"}})},
    {"ModeLineMissing", "mm", Edited(kMultiMode, {{"         2     4       1    3\n", ""}})},
    {"ModesOutOfOrder", "mm",
     Edited(kMultiMode, {{"         2     4       1    3\n         3     6       1    0\n",
                          "         3     6       1    0\n         2     4       1    3\n"}})},
    {"ModeLineTooMany", "mm",
     Edited(kMultiMode, {{"         2     5       2    1\n", "         2     5       2    1\n         3     5       2    1\n"}})},
    // Availabilities.
    {"CapacityMissing", "sm", Edited(kPSPLIB, {{"    4    5\n", "    4\n"}})},
    // The section's stars and titles may stand twice; its number line may
    // not be missing.
    {"CapacityLineMissing", "sm", Edited(kPSPLIB, {{"  R 1  R 2\n    4    5\n", "  R 1  R 2\n"}})},
    // Header values come from their own lines only: joined to the line
    // before it, the job count line gives the generator's seed.
    {"JobCountJoinedToTheSeedLine", "sm",
     Edited(kPSPLIB, {{"generator: 1\n************************************************************************\nprojects"
                       "                      :  1\n",
                       "generator: 1"}})},
    {"JobCountJoinedToTheHorizon", "sm",
     Edited(kPSPLIB, {{"):  5\nhorizon", "):  5horizon"}})},
    // Patterson.
    {"PattersonEndsBeforeItsRecords", "rcp", kPatterson.substr(0, 25)},
    {"PattersonEndsInItsCapacities", "rcp", "5 2 4"},
    {"PattersonHeaderOnly", "rcp", "5 2"},
    {"PattersonLineTwice", "rcp", Edited(kPatterson, {{"4 1 3 1 5\n", "4 1 3 1 5\n4 1 3 1 5\n"}})},
    {"PattersonNumberAfterTheLastRecord", "rcp", kPatterson + "7\n"},
    {"PattersonSuccessorPastTheSink", "rcp", Edited(kPatterson, {{"2 0 2 1 5", "2 0 2 1 9"}})},
    {"PattersonNonNumber", "rcp", Edited(kPatterson, {{"4 1 3 1 5", "4 1 x 1 5"}})},
    // A few bytes that claim a huge instance.
    {"PattersonClaimsAHundredThousandActivities", "rcp", "100002 1 5"},
    {"PattersonClaimsTwentyThousandActivities", "rcp", "20002 1 5"},
    {"PattersonClaimsSeventyFiveThousandActivities", "rcp", "75212 0 0"},
    {"PSPLIBClaimsAHundredThousandJobs", "sm",
     Edited(kPSPLIB, {{"supersource/sink ):  5", "supersource/sink ):  100002"}})},
};

class DamagedInstance : public testing::TestWithParam<DamagedCase> {
protected:
    dataset_test::WorkingScratch scratch_;
};

TEST_P(DamagedInstance, FailsItsReadAndLeavesItsRow)
{
    const DamagedCase& c = GetParam();
    ASSERT_NE(c.text, kEditMissed);
    const bool patterson = std::string(c.format) == "rcp";
    const std::string good = patterson ? kPatterson : std::string(c.format) == "mm" ? kMultiMode : kPSPLIB;
    const std::string extension = std::string(".") + c.format;
    WriteFile(scratch_ / ("bad" + extension), c.text);
    WriteFile(scratch_ / ("good" + extension), good);
    const std::string set = std::string("Format;") + c.format + "\nID;Ref1;Ref2;Ref3\n1;bad" + extension +
                            ";0;0\n2;good" + extension + ";0;0\n";
    WriteFile(scratch_ / "set.csv", set);

    testing::internal::CaptureStdout();
    InitiateLBUB((scratch_ / "set.csv").c_str(), true);
    const std::string shown = testing::internal::GetCapturedStdout();

    EXPECT_EQ(shown.rfind("\nInstance 1, file ./bad" + extension + " is not a valid instance file.\nNew results:\n"
                          " 1 new lower bounds\n 1 new upper bounds\n",
                          0),
              0u)
        << shown;
    const std::string text = ReadFile(scratch_ / "set.csv");
    std::string filled;
    for (int k = 4; k < 34; ++k) filled += ";-1";
    EXPECT_NE(text.find("\n1;bad" + extension + ";0;0" + filled + "\n"), std::string::npos) << text;
    // The good row after it gets its bounds: every undamaged instance has a
    // critical path of 5.
    EXPECT_NE(text.find("\n2;good" + extension + ";0;0;5;CPM;0;"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedInstance, testing::ValuesIn(kDamagedCases),
                         [](const testing::TestParamInfo<DamagedCase>& p) { return p.param.name; });

// The undamaged files of the table load: the damage alone fails them.
TEST(DamagedInstanceBase, TheUndamagedFilesLoad)
{
    ScratchFolder scratch;
    for (const auto& [text, format] : {std::pair{kPSPLIB, "sm"}, std::pair{kMultiMode, "mm"},
                                       std::pair{kPatterson, "rcp"}}) {
        WriteFile(scratch / "set.csv", std::string("Format;") + format + "\nID;Ref1;Ref2;Ref3\n1;i;0;0\n");
        WriteFile(scratch / "i", text);
        std::string folder = scratch.Prefix();
        testing::internal::CaptureStdout();
        // The folders belong to the set file read last: name this one first,
        // so that a set read by an earlier test does not reset them.
        CRCPSP primer;
        LoadSetInstance((scratch / "set.csv").c_str(), primer, 0, nullptr, nullptr, nullptr);
        ResetSetFolders();
        std::snprintf(g_instancePath, kFolderSize, "%s", folder.c_str());
        InitiateLBUB((scratch / "set.csv").c_str(), true);
        const std::string shown = testing::internal::GetCapturedStdout();
        EXPECT_EQ(shown.find("not a valid"), std::string::npos) << format << shown;
        EXPECT_NE(shown.find("\n 1 new lower bounds"), std::string::npos) << format << shown;
    }
}

}  // namespace

namespace {

// A genuine instance too large for the memory the program may use: 12,000
// activities without precedences have 12,000 parallel activities each, which
// the simplification of the reset lists. Its row fails with a message and
// the row after it is computed. Run as the
// program itself under a limit on its address space, which the sanitizers'
// shadow memory would not fit in.
TEST(InstanceTooLargeForMemory, FailsItsRowAndTheNextRowIsComputed)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a limited address space leaves no room for the address sanitizer";
#else
    ScratchFolder scratch;
    std::string big = "12002 0\n0 0\n";
    for (int k = 0; k < 12000; ++k) big += "1 0\n";
    big += "0 0\n";
    WriteFile(scratch / "big.rcp", big);
    WriteFile(scratch / "good.rcp", kPatterson);
    WriteFile(scratch / "set.csv", "Format;rcp\nID;Ref1;Ref2;Ref3\n1;big.rcp;0;0\n2;good.rcp;0;0\n");
    const std::string command = "cd '" + scratch.Path().string() + "' && ulimit -v 400000 && '" +
                                std::string(QUANDREL_BIN) + "/quandrel' set.csv reset </dev/null 2>&1";
    const auto [output, exitCode] = dataset_test::RunCommand(command);
    EXPECT_EQ(exitCode, 0) << output;
    EXPECT_EQ(output.rfind("\nInstance 1: not enough memory for this instance.\nNew results:\n 1 new lower bounds", 0), 0u)
        << output;
    const std::string text = ReadFile(scratch / "set.csv");
    EXPECT_NE(text.find("\n1;big.rcp;0;0;-1;-1;"), std::string::npos) << text;
    EXPECT_NE(text.find("\n2;good.rcp;0;0;5;CPM;0;"), std::string::npos) << text;
#endif
}

}  // namespace
