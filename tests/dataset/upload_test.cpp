// The results upload: the files it reads and writes, the bound-order rules,
// the validation of submitted schedules and every rejection, the reports,
// and the rules it keeps where a file is malformed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "DatasetTestSupport.h"
#include "dataset/CSV.h"
#include "dataset/Performance.h"
#include "dataset/Reports.h"
#include "dataset/SetFile.h"
#include "dataset/Upload.h"
#include "rcpsp/CRCPSP.h"
#include "tests/engine/FailingAllocations.h"

namespace {

namespace fs = std::filesystem;
using dataset_test::ReadFile;
using dataset_test::ScratchFolder;
using dataset_test::WriteFile;

const std::string kData = std::string(QUANDREL_TEST_DATA) + "/upload/";

// three.rcp: 3 parallel activities (d 3, 2, 4; r 2, 1, 3; capacity 4), CPM
// 4, sum 9, best makespan 7. four.rcp: chains 1->3 and 2->4 (d 1, 2, 3, 4),
// two resources with room for all, CPM and optimum 6.
const std::string kSetHead =
    "Title;Upload tests\nFormat;rcp\n"
    "ID;Ref1;Ref2;Ref3;LB value;LB ref;LB time;UB value;UB ref;UB time;OPT value;OPT ref;OPT time;CPM\n";
const std::string kSetRows =
    "1;three.rcp;0;0;4;CPM;0;9;Sum PT;0;0;0;0;4\n"
    "2;four.rcp;0;0;6;CPM;0;10;Sum PT;0;0;0;0;6\n";
const std::string kSet = kSetHead + kSetRows + "# Record sets:\n";

const std::string kResultsHead = "# Author(s);A. Tester\n# Reference;Test paper\n# Date;2026\nID;Type;Value;Time;Solution\n";

struct UploadRun {
    bool result = false;
    std::string output;
};

// A set, its instances and a results file in a folder of their own, with
// the instance folder set as the command line would set it.
class Upload : public testing::Test {
protected:
    void SetUp() override
    {
        std::string input = scratch / "stdin.txt";
        WriteFile(input, "");
        ASSERT_NE(std::freopen(input.c_str(), "r", stdin), nullptr);
        for (const char* file : {"three.rcp", "four.rcp", "tiny.mm", "j3010_1.rcp", "j1012_3.mm", "sat.rcs", "gap.rcs"})
            fs::copy_file(kData + file, scratch / file);
        setFile = scratch / "S.csv";
        resultsFile = scratch / "R.csv";
    }

    // Names the set (which resets the folders) and points the folders here.
    void UseFolders()
    {
        CRCPSP engine;
        CSVTable none;
        LoadSetInstance("", engine, 1, nullptr, nullptr, &none);
        LoadSetInstance(setFile.c_str(), engine, 1000000, nullptr, nullptr, nullptr);
        std::strcpy(g_instancePath, scratch.Prefix().c_str());
        std::strcpy(g_resourcePath, scratch.Prefix().c_str());
    }

    UploadRun Run(const std::string& set, const std::string& results, bool validate = true, int32_t checkId = -1,
                  bool psplib = false, bool korvax = false)
    {
        WriteFile(setFile, set);
        WriteFile(resultsFile, results);
        UseFolders();
        return RunAgain(validate, checkId, psplib, korvax);
    }

    UploadRun RunAgain(bool validate = true, int32_t checkId = -1, bool psplib = false, bool korvax = false)
    {
        UploadRun run;
        testing::internal::CaptureStdout();
        run.result = UploadResults(setFile.c_str(), resultsFile.c_str(), validate, checkId, psplib, korvax);
        run.output = testing::internal::GetCapturedStdout();
        return run;
    }

    std::string Bks() { return ReadFile(scratch / "S_BKS.csv"); }

    // What the upload (or check) of the results file into set prints while
    // one allocation fails, for each in turn (entry k: allocation k + 1),
    // the set file written anew before each. Memory that ran out before the
    // operation's own guard is said by the program's.
    std::vector<std::string> OutputsWithEachAllocationFailing(const std::string& set, int32_t checkId)
    {
        std::vector<std::string> outputs;
        bool refused = true;
        for (long at = 1; refused; ++at) {
            WriteFile(setFile, set);
            UseFolders();
            bool threw = false;
            testing::internal::CaptureStdout();
            {
                test_alloc::FailingAllocations failing(at, false);
                try {
                    UploadResults(setFile.c_str(), resultsFile.c_str(), true, checkId, false, false);
                } catch (const std::bad_alloc&) {
                    threw = true;
                }
                refused = failing.Refused() > 0;
            }
            outputs.push_back(testing::internal::GetCapturedStdout() + (threw ? "\nOut of memory." : ""));
        }
        return outputs;
    }

    ScratchFolder scratch;
    std::string setFile;
    std::string resultsFile;
};

const std::string kBksTemplate =
    "# Author(s);check dataset file\n# Reference;check dataset file\n# Date;check dataset file\n"
    "# Hardware / software;check dataset file\n# Stop criteria;check dataset file\n"
    "# Submission date;check dataset file\nID;Type;Value;Time;Solution\n";

TEST_F(Upload, AcceptedClaimsAreMergedAndReportedAndASecondUploadChangesNothing)
{
    const std::string results = kResultsHead +
                                "1;heuristic;7;100;0;0;0;3;7\n"
                                "2;optimal;6;50;0;0;0;1;2;6\n";
    UploadRun run = Run(kSet, results);
    EXPECT_TRUE(run.result);
    EXPECT_EQ(run.output,
              "\nNew results:\n 2 new upper bounds\n 1 new optimal solutions\n 1 new closed instances"
              "\n 1 open instances updates (upper and lower bounds)"
              "\nResults saved in " + setFile + "\nBKS saved in " + scratch / "S_BKS.csv" +
              "\nInstances: 2\nOptimal results: 1 (50.00%)"
              "\nUpper Bounds: 2\n- Average deviations:\n  - over CPM: 37.50%\n  - over best LB: 37.50%"
              "\n  - over best UB: 0.00%\n- Best Known: 2 (100.00%)\n- Closed (using best LBs): 1 (50.00%)"
              "\n- Sum of time units: 13\n- Open time units: \n  - to LBs: 3 (30.00%)\n  - to UBs: 0 (0.00%)"
              "\nLower Bounds: 1\n- Average deviations:\n  - over CPM: 0.00%\n  - below best LB: 0.00%"
              "\n  - below best UB: 0.00%\n- Best Known: 1 (50.00%)\n- Closed (using best UBs): 1 (50.00%)"
              "\n- Sum of time units: 6");
    EXPECT_EQ(ReadFile(setFile), kSetHead +
                                     "1;three.rcp;0;0;4;CPM;0;7;1;100;0;0;0;4\n"
                                     "2;four.rcp;0;0;6;CPM;0;6;1;50;6;1;50;6\n"
                                     "# Record sets:\nID;1\n# Author(s);A. Tester\n# Reference;Test paper\n# Date;2026\n");
    const std::string bks = kBksTemplate + "1;heuristic;7;100;0;0;0;3;7\n2;optimal;6;50;0;0;0;1;2;6\n";
    EXPECT_EQ(Bks(), bks);

    const std::string saved = ReadFile(setFile);
    run = RunAgain();
    EXPECT_TRUE(run.result);
    EXPECT_EQ(run.output.rfind("\nNothing changed since there are no new lower bounds, upper bounds nor optimal solutions."
                               "\nInstances: 2",
                               0),
              0u)
        << run.output;
    EXPECT_EQ(ReadFile(setFile), saved);
    EXPECT_EQ(Bks(), bks);
}

// Numbers are read as people write them: blanks or a tab around an ID, a
// value, a time or a start time are no part of it. The claims are those of
// the test above, and so is what is saved.
TEST_F(Upload, NumbersWithBlanksAroundThemReadAsTheNumbers)
{
    const std::string results = kResultsHead +
                                "1 ;heuristic; 7\t;100 ;0; 0;0\t;3;7\n"
                                "\t2;optimal;6 ; 50;0;0;0;1;2; 6 \n";
    UploadRun run = Run(kSet, results);
    EXPECT_TRUE(run.result) << run.output;
    EXPECT_EQ(run.output.rfind("\nNew results:\n 2 new upper bounds\n 1 new optimal solutions\n", 0), 0u)
        << run.output;
    EXPECT_EQ(ReadFile(setFile), kSetHead +
                                     "1;three.rcp;0;0;4;CPM;0;7;1;100;0;0;0;4\n"
                                     "2;four.rcp;0;0;6;CPM;0;6;1;50;6;1;50;6\n"
                                     "# Record sets:\nID;1\n# Author(s);A. Tester\n# Reference;Test paper\n# Date;2026\n");
}

// One flaw each: the upload is invalid, says why, and saves nothing.
struct RejectCase {
    const char* name;
    std::string rows;
    const char* says;  // part of the output before the final line
};

const RejectCase kRejectCases[] = {
    {"StartBeforeAPredecessorEnds", "2;heuristic;6;0;0;1;0;1;2;6\n",
     "\nPrecedence violation (2 to 4).\n=====================================\nInstance 2\n"
     "Error in setting activity 4 to start in 1.\n\nPartial solution:\n"},
    {"ResourceOverloaded", "1;heuristic;4;0;0;0;0;0;4\n",
     "\nResource violation (number 1, at instant 2, needed 3 available 2 for schedule activity 4)"},
    {"ValueIsNotTheSinksStartText", "1;heuristic;7;0;0;0;0;3;07\n",
     "\nSchedule of instance 1 ends at \"07\", not at the claimed value \"7\"."},
    {"ValueIsNotTheSinksStart", "1;heuristic;8;0;0;0;0;3;7\n",
     "\nSchedule of instance 1 ends at \"7\", not at the claimed value \"8\"."},
    {"StartBeforeTheWindow", "2;heuristic;6;0;0;0;0;1;2;5\n", "\nTime window error."},
    {"OneStartTooFew", "1;heuristic;7;0;0;0;0;7\n",
     "\nSchedule of instance 1 does not have 5 start times (have 4), one for each activity."},
    {"NegativeValue", "1;lower bound;-1;0\n",
     "\nResult row 6 (1): the value \"-1\" is not a whole number of 0 or more."},
    {"ValueIsNoNumber", "1;heuristic;abc;0\n",
     "\nResult row 6 (1): the value \"abc\" is not a whole number of 0 or more."},
    {"ValueWithATrailingLetter", "1;heuristic;7x;0;0;0;0;3;7x\n",
     "\nResult row 6 (1): the value \"7x\" is not a whole number of 0 or more."},
    {"ValueOfBlanksOnly", "1;lower bound; \t;0\n",
     "\nResult row 6 (1): the value \" \t\" is not a whole number of 0 or more."},
    {"TimeIsNoWholeNumber", "1;heuristic;7;1.5;0;0;0;3;7\n",
     "\nResult row 6 (1): the time \"1.5\" is not a whole number of 0 or more."},
    {"NegativeTime", "1;lower bound;5;-1\n",
     "\nResult row 6 (1): the time \"-1\" is not a whole number of 0 or more."},
    {"StartIsNoWholeNumber", "1;heuristic;7;0;0;0;0;3x;7\n",
     "\nSchedule of instance 1: cell 8 of its row, \"3x\", is not a whole number."},
    {"LowerBoundAboveTheUpperBound", "1;lower bound;10;0\n", "\nNew lower bound invalid in instance 1."},
    {"UpperBoundBelowTheLowerBound", "1;heuristic;3;0\n",
     "\nOld lower bound invalid in instance 1.\nResults from reference CPM should be removed before continue."},
};

class UploadRejects : public Upload, public testing::WithParamInterface<RejectCase> {};

TEST_P(UploadRejects, TheWholeUploadAndSavesNothing)
{
    const RejectCase& c = GetParam();
    // A valid claim first: it is not saved either.
    const bool withoutSolutions = std::string(c.name) == "UpperBoundBelowTheLowerBound";
    UploadRun run = Run(kSet, kResultsHead + "2;lower bound;6;0\n" + c.rows, !withoutSolutions);
    EXPECT_FALSE(run.result);
    const std::string tail = "\nInvalid data found, nothing changed.";
    ASSERT_GE(run.output.size(), tail.size());
    EXPECT_EQ(run.output.substr(run.output.size() - tail.size()), tail) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    EXPECT_EQ(ReadFile(setFile), kSet);
    EXPECT_FALSE(fs::exists(scratch / "S_BKS.csv"));
}

INSTANTIATE_TEST_SUITE_P(Flaws, UploadRejects, testing::ValuesIn(kRejectCases),
                         [](const testing::TestParamInfo<RejectCase>& test) { return test.param.name; });

// tiny.mm: activity 1 modes (3; 4, 2) (5; 2, 1), activity 2 modes (2; 3, 6)
// (4; 1, 3) (6; 1, 0); renewable capacity 4, nonrenewable capacity 7; 1->2.
const std::string kMultiModeSet =
    "Format;mm\nID;Ref1;Ref2;Ref3;LB value;LB ref;LB time;UB value;UB ref;UB time;OPT value;OPT ref;OPT time\n"
    "1;tiny.mm;0;0;5;CPM;0;11;Sum PT;0;0;0;0\n# Record sets:\n";

// sat.rcs: activities 1..3 (d 3, 2, 4; r 2, 3, 1; capacity 4), all
// parallel; the SAT part realizes the source and the sink and two or three
// of the activities, never 1 and 2 together, and its pseudo-Boolean clause
// puts 2 and 3 in one group of weights 3 and 3 with the bound 4.
const std::string kSATSet =
    "Format;rcs\nID;Ref1;Ref2;Ref3;LB value;LB ref;LB time;UB value;UB ref;UB time;OPT value;OPT ref;OPT time\n"
    "1;sat.rcs;0;0;4;CPM;0;12;Sum PT;0;0;0;0\n# Record sets:\n";

// A claim whose schedule chooses what runs before it gives the starts: the
// modes of a multi-mode instance, or the literals of a SAT-based one.
struct ChoiceCase {
    const char* name;
    const std::string* set;
    std::string row;
    bool accepted;
    const char* says;
};

const ChoiceCase kChoiceCases[] = {
    // Modes.
    {"ModesThatFit", &kMultiModeSet, "1;heuristic;7;0;1;2;0;0;3;7", true, "\n 1 new upper bounds"},
    {"NonrenewableOverloaded", &kMultiModeSet, "1;heuristic;5;0;1;1;0;0;3;5", false,
     "\n=====================================\nInstance 1\nError in setting activity modes of resource 2.\n"
     "\nResource capacity 2: 7\nResource usages: 2 6  total 8.\nPartial solution:\n"},
    {"ModeOutOfRange", &kMultiModeSet, "1;heuristic;7;0;1;4;0;0;3;7", false,
     "\nSchedule of instance 1 selects mode 4 for activity 3, which has 3 modes."},
    {"ModeZero", &kMultiModeSet, "1;heuristic;7;0;0;2;0;0;3;7", false,
     "\nSchedule of instance 1 selects mode 0 for activity 2, which has 2 modes."},
    {"ModeIsNoWholeNumber", &kMultiModeSet, "1;heuristic;7;0;1;2a;0;0;3;7", false,
     "\nSchedule of instance 1: cell 6 of its row, \"2a\", is not a whole number."},
    {"ModesAndStartsWithBlanks", &kMultiModeSet, "1;heuristic;7;0; 1;2\t;0 ;0;3 ; 7", true,
     "\n 1 new upper bounds"},
    {"OneCellTooMany", &kMultiModeSet, "1;heuristic;7;0;1;2;0;0;3;7;7", false,
     "\nSchedule of instance 1 does not have 2 modes and 4 start times (have in total 7), one for each activity."},
    {"StartBeforeTheSelectedModeEnds", &kMultiModeSet, "1;heuristic;7;0;2;2;0;0;3;7", false,
     "\nPrecedence violation (2 to 3)."},
    // Literals.
    {"RealizedActivitiesFit", &kSATSet, "1;heuristic;4;0;ttftt;0;0;0;4", true, "\n 1 new upper bounds"},
    {"AnyCharacterButLowerFIsTrue", &kSATSet, "1;heuristic;4;0;1Tf1t;0;0;0;4", true, "\n 1 new upper bounds"},
    // Idle time takes the schedule past the sum of the realized durations.
    {"IdleTimeBeyondTheRealizedDurations", &kSATSet, "1;heuristic;9;0;ttftt;0;0;5;9", true,
     "\n 1 new upper bounds"},
    {"ContradictingLiterals", &kSATSet, "1;heuristic;4;0;ttttt;0;0;0;0;4", false,
     "\n=====================================\nInstance 1\nError in setting activity-mode 3 (SAT string: ttttt).\n"
     "\nSource (only SAT part):\n"},
    // The group's meaning retires the clause at load; its own sum still
    // rejects both literals true, which activity-mode 2 false forces.
    {"TwoLiteralsOfOneGroupOutweighTheBound", &kSATSet, "1;heuristic;4;0;tfttt;0;0;0;4", false,
     "\n=====================================\nInstance 1\nError in setting activity-mode 2 (SAT string: tfttt).\n"
     "\nSource (only SAT part):\n"},
    {"SinkNotRealized", &kSATSet, "1;heuristic;4;0;ttftf;0;0;0", false,
     "\nSchedule of instance 1 does not have the solution part."},
    {"StringTooShort", &kSATSet, "1;heuristic;4;0;ttft;0;0;0;4", false,
     "\nSchedule of instance 1, in the SAT part does not have 5 literals, have 4."},
    {"OneStartTooFew", &kSATSet, "1;heuristic;4;0;ttftt;0;0;4", false,
     "\nSchedule of instance 1 does not have the SAT part or does not have 4 start times (have 3), one for each "
     "activity mode realized."},
    {"NoSolutionPart", &kSATSet, "1;heuristic;4;0;ttftt", false,
     "\nSchedule of instance 1 does not have the solution part."},
    {"SinkBeforeARealizedActivityEnds", &kSATSet, "1;heuristic;4;0;ttftt;0;0;1;4", false,
     "\nPrecedence violation (4 to 5).\n=====================================\nInstance 1\n"
     "Error in setting activity 5 to start in 4.\n\nPartial solution:\n"},
};

class UploadChoices : public Upload, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(UploadChoices, AreAppliedBeforeTheStarts)
{
    const ChoiceCase& c = GetParam();
    UploadRun run = Run(*c.set, kResultsHead + c.row + "\n");
    EXPECT_EQ(run.result, c.accepted) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    if (!c.accepted) {
        EXPECT_EQ(ReadFile(setFile), *c.set);
    }
}

INSTANTIATE_TEST_SUITE_P(Claims, UploadChoices, testing::ValuesIn(kChoiceCases),
                         [](const testing::TestParamInfo<ChoiceCase>& test) { return test.param.name; });

// gap.rcs: the chain P -> A -> B (d 3, 2, 2), whose SAT part leaves A free.
// A left out takes no time but keeps its place in the chain: B cannot start
// before P ends, however early A's own window once opened. The claim with P
// at 2 and B at 3 ends at 5 only if B could start while P still runs.
const std::string kGapSet =
    "Format;rcs\nID;Ref1;Ref2;Ref3;LB value;LB ref;LB time;UB value;UB ref;UB time;OPT value;OPT ref;OPT time\n"
    "1;gap.rcs;0;0;5;CPM;0;7;Sum PT;0;0;0;0\n# Record sets:\n";

TEST_F(Upload, AnActivityLeftOutOfTheSATStringStillChainsItsNeighbours)
{
    UploadRun run = Run(kGapSet, kResultsHead + "1;heuristic;5;0;ttftt;0;2;3;5\n");
    EXPECT_FALSE(run.result);
    EXPECT_NE(run.output.find("\n=====================================\nInstance 1\n"
                              "Error in setting activity 4 to start in 3.\n\nPartial solution:\n"),
              std::string::npos)
        << run.output;
    const std::string tail = "\nInvalid data found, nothing changed.";
    ASSERT_GE(run.output.size(), tail.size());
    EXPECT_EQ(run.output.substr(run.output.size() - tail.size()), tail) << run.output;
    EXPECT_EQ(ReadFile(setFile), kGapSet);

    // The same makespan with P at 0 is a schedule.
    run = Run(kGapSet, kResultsHead + "1;heuristic;5;0;ttftt;0;0;3;5\n");
    EXPECT_TRUE(run.result) << run.output;
    EXPECT_EQ(run.output.rfind("\nNew results:\n 1 new upper bounds\n", 0), 0u) << run.output;
}

TEST_F(Upload, ResultsWithoutHeaderRowOrSetWithoutInstancesHoldNoData)
{
    UploadRun run = Run(kSet, "ID;Type;Value;Time\n1;heuristic;7;0\n", false);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.output,
              "\nNo results found in " + resultsFile + ". Check the format by comparing with other results files.");
    run = Run(kSet, "# Author(s);x\nID;Type;Value;Time\n1;heuristic;7;0\n", false);
    EXPECT_TRUE(run.result);

    run = Run(kSetHead, kResultsHead + "1;heuristic;7;0\n", false);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.output, "\nNo set data was found in " + setFile + ".");
    fs::remove(scratch / "S_BKS.csv");
    run = Run("1;three.rcp;0;0;4;CPM;0;9;Sum PT;0;0;0;0\n", kResultsHead + "1;heuristic;7;0\n", false);
    EXPECT_EQ(run.output, "\nNo set data was found in " + setFile + ".");
    EXPECT_FALSE(fs::exists(scratch / "S_BKS.csv"));

    UploadRun missing;
    testing::internal::CaptureStdout();
    missing.result = UploadResults((scratch / "none.csv").c_str(), resultsFile.c_str(), true, -1, false, false);
    missing.output = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(missing.result);
    EXPECT_EQ(missing.output, "\nCannot open " + scratch / "none.csv" + " file.");
}

TEST_F(Upload, RowsThatNameNoInstanceOrNoKnownTypeAreSaidAndClaimNothing)
{
    UploadRun run = Run(kSet, kResultsHead +
                                  "7;heuristic;5;0\n"
                                  "nosuch.rcp;heuristic;5;0\n"
                                  "1;Heuristic;5;0\n"
                                  "short;row\n",
                        false);
    EXPECT_TRUE(run.result);
    EXPECT_NE(run.output.find("\nResult on instance 7 cannot be record, since it does exist in set " + setFile + "."),
              std::string::npos);
    EXPECT_NE(run.output.find("\nResult row 6 (nosuch.rcp) names no instance of the set; skipped."),
              std::string::npos);
    EXPECT_NE(run.output.find("\nResult row 7 (1) has the type \"Heuristic\", none of \"optimal\", \"heuristic\" and "
                              "\"lower bound\"; it claims nothing."),
              std::string::npos);
    EXPECT_EQ(run.output.find("short"), std::string::npos);
    EXPECT_NE(run.output.find("\nNothing changed since"), std::string::npos);
    EXPECT_EQ(ReadFile(setFile), kSet);
}

// A name is a name: "1_four.rcp" is instance 2's file, not instance 1.
TEST_F(Upload, CellThatIsNotWhollyANumberNamesAnInstanceFile)
{
    fs::copy_file(scratch / "four.rcp", scratch / "1_four.rcp");
    const std::string set = kSetHead +
                            "1;three.rcp;0;0;4;CPM;0;9;Sum PT;0;0;0;0;4\n"
                            "2;1_four.rcp;0;0;6;CPM;0;10;Sum PT;0;0;0;0;6\n"
                            "3;four.rcp;res.txt;0;6;CPM;0;10;Sum PT;0;0;0;0;6\n";
    UploadRun run = Run(set, kResultsHead + "1_four.rcp;heuristic;6;5;0;0;0;1;2;6\nfour.rcp;heuristic;6;5\n");
    EXPECT_TRUE(run.result) << run.output;
    const std::string saved = ReadFile(setFile);
    EXPECT_NE(saved.find("\n2;1_four.rcp;0;0;6;CPM;0;6;1;5;"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\n1;three.rcp;0;0;4;CPM;0;9;Sum PT;"), std::string::npos) << saved;
    // A row with a resource set is never found by its name.
    EXPECT_NE(run.output.find("\nResult row 6 (four.rcp) names no instance"), std::string::npos);
    // The BKS row carries the numeric ID.
    EXPECT_NE(Bks().find("\n2;heuristic;6;5;0;0;0;1;2;6\n"), std::string::npos) << Bks();
}

// Rows too short to be instance rows are passed over where the ID would
// put them, and the lookup adds no rows to the saved file.
TEST_F(Upload, ShortRowAtTheExpectedPlaceIsPassedOver)
{
    const std::string set = kSetHead +
                            "1;three.rcp;0;0;4;CPM;0;9;Sum PT;0;0;0;0;4\n"
                            "2;short\n"
                            "2;four.rcp;0;0;6;CPM;0;10;Sum PT;0;0;0;0;6\n";
    UploadRun run = Run(set, kResultsHead + "2;heuristic;6;0;0;0;0;1;2;6\n1000000;heuristic;6;0\n"
                                            "2147483647;heuristic;6;0\n");
    EXPECT_TRUE(run.result) << run.output;
    EXPECT_EQ(ReadFile(setFile), kSetHead +
                                     "1;three.rcp;0;0;4;CPM;0;9;Sum PT;0;0;0;0;4\n"
                                     "2;short\n"
                                     "2;four.rcp;0;0;6;CPM;0;6;1;0;0;0;0;6\n"
                                     "ID;1\n# Author(s);A. Tester\n# Reference;Test paper\n# Date;2026\n");
}

struct ReferenceCase {
    const char* name;
    std::string rows;
    int32_t expected;
};

const ReferenceCase kReferenceCases[] = {
    {"MethodNamesOnly", "1;a;0;0;4;CPM;0;9;Sum PT;0;0;0;0\n", 1},
    {"LargestOfTheThreeColumns", "1;a;0;0;4;3;0;9;CPM;0;0;7;0\n2;b;0;0;4;5;0;9;1;0;0;0;0\n", 8},
    {"RecordSetBlocksCountToo", "1;a;0;0;4;3;0;9;CPM;0;0;0;0\n# Record sets:\nID;12\n# Author(s);x\n", 13},
    {"ShortRowsDoNotCount", "1;a;0;0;4;3;0;9;CPM;0;0;0;0\n2;b;40\n", 4},
};

class ReferenceNumber : public testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceNumber, IsOnePastTheLargestInUse)
{
    ScratchFolder scratch;
    CSVTable table;
    dataset_test::LoadText(table, scratch, "Format;sm\n" + GetParam().rows);
    EXPECT_EQ(NewReferenceNumber(table, 1), GetParam().expected);
    FreeCSVData(table);
}

INSTANTIATE_TEST_SUITE_P(Sets, ReferenceNumber, testing::ValuesIn(kReferenceCases),
                         [](const testing::TestParamInfo<ReferenceCase>& test) { return test.param.name; });

TEST_F(Upload, BoundOrderAndOptimumRules)
{
    // An optimal claim equal to the UB records the optimum without a new UB;
    // an optimum once recorded is never replaced.
    const std::string set = kSetHead +
                            "1;three.rcp;0;0;4;CPM;0;7;Sum PT;0;0;0;0;4\n"
                            "2;four.rcp;0;0;6;CPM;0;10;Sum PT;0;8;3;0;6\n";
    UploadRun run = Run(set, kResultsHead + "1;optimal;7;9\n2;optimal;6;9;0;0;0;1;2;6\n");
    EXPECT_TRUE(run.result) << run.output;
    // The reference cells hold 3: this upload is number 4.
    EXPECT_EQ(ReadFile(setFile).substr(kSetHead.size(), 83),
              "1;three.rcp;0;0;7;4;9;7;Sum PT;0;7;4;9;4\n"
              "2;four.rcp;0;0;6;CPM;0;6;4;9;8;3;0;6\nID;4\n");
    EXPECT_EQ(run.output.rfind("\nNew results:\n 1 new lower bounds\n 1 new upper bounds\n 1 new optimal solutions"
                               "\n 2 new closed instances\nResults saved",
                               0),
              0u)
        << run.output;
}

TEST_F(Upload, WithoutValidationAnImprovingClaimNeedsNoSolution)
{
    UploadRun run = Run(kSet, kResultsHead + "1;heuristic;7;0\n", false);
    EXPECT_TRUE(run.result) << run.output;
    EXPECT_NE(ReadFile(setFile).find("\n1;three.rcp;0;0;4;CPM;0;7;1;0;"), std::string::npos);
    // With validation the same claim has no schedule to show.
    run = Run(kSet, kResultsHead + "1;heuristic;7;0\n");
    EXPECT_FALSE(run.result);
    EXPECT_NE(run.output.find("does not have 5 start times (have 0)"), std::string::npos);
}

TEST_F(Upload, TwoUploadsKeepOneBKSRowPerInstanceWhereItFirstStood)
{
    UploadRun run = Run(kSet, kResultsHead + "2;heuristic;8;0\n1;heuristic;8;0\n", false);
    ASSERT_TRUE(run.result);
    WriteFile(resultsFile, kResultsHead + "1;heuristic;7;3;0;0;0;3;7\n");
    run = RunAgain();
    ASSERT_TRUE(run.result) << run.output;
    EXPECT_EQ(Bks(), kBksTemplate + "2;heuristic;8;0\n1;heuristic;7;3;0;0;0;3;7\n");
    EXPECT_NE(ReadFile(setFile).find("\nID;1\n# Author(s);A. Tester\n# Reference;Test paper\n# Date;2026\n"
                                     "ID;2\n"),
              std::string::npos);
}

TEST_F(Upload, OnlyLowerBoundsStillWriteTheBKSFile)
{
    UploadRun run = Run(kSet, kResultsHead + "1;lower bound;5;0\n");
    EXPECT_TRUE(run.result);
    EXPECT_EQ(Bks(), kBksTemplate);
}

// The set file and the BKS file are replaced together: when the BKS file
// cannot take its new content (made read-only here), the set file keeps its
// old one too.
TEST_F(Upload, SetFileStaysWhenTheBKSFileCannotBeReplaced)
{
    WriteFile(scratch / "S_BKS.csv", kBksTemplate);
    fs::permissions(scratch / "S_BKS.csv", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    UploadRun run = Run(kSet, kResultsHead + "1;heuristic;7;0;0;0;0;3;7\n");
    EXPECT_TRUE(run.result);
    EXPECT_NE(run.output.find("\nResults cannot be saved in " + setFile + "\nBKS cannot be saved in " +
                              scratch / "S_BKS.csv"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(ReadFile(setFile), kSet);
    EXPECT_EQ(Bks(), kBksTemplate);
}

TEST_F(Upload, BKSFileIsNamedFromTheSetFilesOwnName)
{
    EXPECT_EQ(BKSFileName("a.csv.d/S.csv"), "a.csv.d/S_BKS.csv");
    EXPECT_EQ(BKSFileName("a.csv.d\\S.csv.old"), "a.csv.d\\S_BKS.csv");
    EXPECT_EQ(BKSFileName("a.csv.d/S.txt"), "");
    EXPECT_EQ(KorvaxReportName("a.csv.d/S.txt"), "a.csv.d/S.txt_KORVAXreport.txt");
    EXPECT_EQ(LBReportName("d/j30.csv", "x.csv/r/R1.csv"), "d/j30_R1_LB.txt");
    EXPECT_EQ(PSPLIBReportName("d/j30.csv", "sub/j3010_1.sm"), "d/j30_UB_sub_j3010_1.sm.txt");
    EXPECT_EQ(LBReportSetName("d/J30.csv"), "j30");

    fs::create_directories(scratch / "x.csv.d");
    for (const char* file : {"three.rcp", "four.rcp"}) fs::copy_file(scratch / file, scratch / (std::string("x.csv.d/") + file));
    setFile = scratch / "x.csv.d/S.csv";
    UploadRun run = Run(kSet, kResultsHead + "1;heuristic;8;0\n", false);
    EXPECT_TRUE(run.result) << run.output;
    EXPECT_TRUE(fs::exists(scratch / "x.csv.d/S_BKS.csv"));
}

struct NameCase {
    const char* instance;
    const char* set;
    int32_t parameter;
    int32_t number;
};

TEST(PSPLIBNames, SetParameterAndInstance)
{
    const NameCase cases[] = {{"j3010_1.sm", "j30", 10, 1}, {"j12060_10.sm", "j120", 60, 10},
                              {"j12_5.sm", "j12", 0, 5},    {"ab", "ab", 0, 0},
                              {"j3010.sm", "j30", 10, 0}};
    for (const NameCase& c : cases) {
        const PSPLIBName name = ReadPSPLIBName(c.instance);
        EXPECT_EQ(name.set, c.set) << c.instance;
        EXPECT_EQ(name.parameter, c.parameter) << c.instance;
        EXPECT_EQ(name.instance, c.number) << c.instance;
    }
}

TEST_F(Upload, PSPLIBReportsOfASingleModeClaimAndTheLowerBoundReport)
{
    const std::string set = "Format;rcp\nID;Ref1;Ref2;Ref3;LB value;LB ref;LB time;UB value;UB ref;UB time;"
                            "OPT value;OPT ref;OPT time;CPM\n"
                            "1;j3010_1.rcp;0;0;5;CPM;0;10;Sum PT;0;0;0;0;6\n";
    UploadRun run = Run(set, kResultsHead + "1;optimal;6;5;0;0;0;1;2;6\n", true, -1, true, false);
    EXPECT_TRUE(run.result) << run.output;
    EXPECT_EQ(ReadFile(scratch / "S_UB_j3010_1.rcp.txt"),
              "Instance Set    :j30\nType            :sm\nParameter Number:10\nInstance Number :1\n"
              "Makespan        :6\n" + std::string(66, '-') + "\nSolution\nJob Mode Start Time\n" +
                  std::string(66, '-') +
                  "\n1       1       0\n2       1       0\n3       1       0\n4       1       1\n"
                  "5       1       2\n6       1       6\n" + std::string(66, '=') + "\n");
    const std::string rule(66, '=');
    EXPECT_EQ(ReadFile(scratch / "S_R_LB.txt"),
              rule + "\nInstance Set    :S\nType            :sm\n" + rule +
                  "\nResearch Report: A. Tester | Test paper | 2026\n" + rule +
                  "\n   Parameter  Instance  Lower Bound\n" + std::string(66, '-') +
                  "\n  10          1          6\n" + rule + "\n");
}

TEST_F(Upload, ReportsOfAMultiModeClaimInBothFormats)
{
    const std::string set = "Format;mm\nID;Ref1;Ref2;Ref3;LB value;LB ref;LB time;UB value;UB ref;UB time;"
                            "OPT value;OPT ref;OPT time\n"
                            "1;j1012_3.mm;0;0;5;CPM;0;11;Sum PT;0;0;0;0\n";
    UploadRun run = Run(set, kResultsHead + "1;heuristic;7;0;1;2;0;0;3;7\n", true, -1, true, false);
    EXPECT_TRUE(run.result) << run.output;
    EXPECT_EQ(ReadFile(scratch / "S_UB_j1012_3.mm.txt"),
              "Instance Set    :j10\nType            :mm\nParameter Number:12\nInstance Number :3\n"
              "Makespan        :7\n" + std::string(66, '-') + "\nSolution\nJob Mode Start Time\n" +
                  std::string(66, '-') + "\n1       1       0\n2       1       0\n3       2       3\n4       1       7\n" +
                  std::string(66, '=') + "\n");
    const std::string rule(66, '=');
    EXPECT_NE(ReadFile(scratch / "S_R_LB.txt").find("\nType            :mm\n"), std::string::npos);

    // The KORVAX block of a multi-mode claim ends without a line end.
    WriteFile(setFile, set);
    run = RunAgain(true, -1, false, true);
    EXPECT_TRUE(run.result) << run.output;
    const std::string block = "\nKORVAX UB report for instance 1 (j1012_3.mm)\n1 0 1\n";
    EXPECT_EQ(ReadFile(scratch / "S_KORVAXreport.txt"), block + "2 0 1\n3 3 2\n4 7 1");
}

// A schedule with idle time may end past the sum of the durations and still
// improve the set's bound: its placements past that sum are checked against
// the resources, not refused for lack of them.
TEST_F(Upload, ScheduleEndingPastTheSumOfDurationsIsAccepted)
{
    // Two activities of durations 3 and 2 on one unit of one resource.
    WriteFile(scratch / "idle.rcp", "4 1\n1\n0 0 2 2 3\n3 1 1 4\n2 1 1 4\n0 0 0\n");
    const std::string set = kSetHead + "1;idle.rcp;0;0;5;CPM;0;12;Sum PT;0;0;0;0;3\n";
    UploadRun run = Run(set, kResultsHead + "1;heuristic;7;0;0;0;5;7\n");
    EXPECT_TRUE(run.result) << run.output;
    EXPECT_NE(ReadFile(setFile).find("\n1;idle.rcp;0;0;5;CPM;0;7;"), std::string::npos) << ReadFile(setFile);
}

// A claim whose instance does not load cannot be checked, and that is not
// the submission's fault: the upload stops at its row, says which file did
// not load, and saves what the rows before it brought, reports included.
TEST_F(Upload, ClaimOnAnInstanceThatDoesNotLoadStopsTheUploadAndSavesTheRowsBeforeIt)
{
    const std::string set = kSetHead + kSetRows + "3;gone.rcp;0;0;4;CPM;0;9;Sum PT;0;0;0;0;4\n";
    UploadRun run = Run(set,
                        kResultsHead + "2;heuristic;6;0;0;0;0;1;2;6\n3;heuristic;5;0;0;0;0;1;2;5\n"
                                       "1;heuristic;7;0;0;0;0;3;7\n",
                        true, -1, false, true);
    EXPECT_TRUE(run.result) << run.output;
    EXPECT_NE(run.output.find("\nInstance 3 from set " + setFile + " cannot be open.\nResult row 6 (3): instance 3 (" +
                              scratch / "gone.rcp" +
                              ") could not be checked; the upload stops here and saves the rows before it.\n"
                              "New results:\n 1 new upper bounds\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Invalid data"), std::string::npos) << run.output;
    // The performance report covers the rows handled: instance 3's claim
    // is not among them.
    EXPECT_NE(run.output.find("\nInstances: 1\nUpper Bounds: 1\n- Average deviations:\n  - over CPM: 0.00%\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(ReadFile(setFile), kSetHead +
                                     "1;three.rcp;0;0;4;CPM;0;9;Sum PT;0;0;0;0;4\n"
                                     "2;four.rcp;0;0;6;CPM;0;6;1;0;0;0;0;6\n"
                                     "3;gone.rcp;0;0;4;CPM;0;9;Sum PT;0;0;0;0;4\n"
                                     "ID;1\n# Author(s);A. Tester\n# Reference;Test paper\n# Date;2026\n");
    EXPECT_EQ(Bks(), kBksTemplate + "2;heuristic;6;0;0;0;0;1;2;6\n");
    EXPECT_EQ(ReadFile(scratch / "S_KORVAXreport.txt"),
              "\nKORVAX UB report for instance 2 (four.rcp)\n1 0 1\n1 0 1\n2 0 1\n3 0 1\n4 1 1\n5 2 1\n6 6 1\n");
}

// The reports tell what entered the record. A valid improving claim beside
// a flawed one, a solution check, and an upload that brings nothing new
// write no report file and leave the set file as it was.
struct NoReportCase {
    const char* name;
    std::string rows;
    int32_t checkId;
    bool psplib;
    bool korvax;
    bool setKept;
};

const std::string kValidClaim = "2;heuristic;6;0;0;0;0;1;2;6\n";
const std::string kFlawedClaim = "1;heuristic;4;0;0;0;0;0;4\n";  // resources overloaded

const NoReportCase kNoReportCases[] = {
    {"RejectedUploadWithKorvax", kValidClaim + kFlawedClaim, -1, false, true, true},
    {"RejectedUploadWithPSPLIB", kValidClaim + kFlawedClaim, -1, true, false, true},
    {"SolutionCheck", kValidClaim, 2, true, false, false},
    {"NothingNew", "2;heuristic;10;0;0;0;0;1;2;10\n2;lower bound;5;0\n", -1, true, false, true},
};

class UploadWithoutReport : public Upload, public testing::WithParamInterface<NoReportCase> {};

TEST_P(UploadWithoutReport, WritesNoReportFile)
{
    const NoReportCase& c = GetParam();
    UploadRun run = Run(kSet, kResultsHead + c.rows, true, c.checkId, c.psplib, c.korvax);
    for (const char* report : {"S_KORVAXreport.txt", "S_UB_four.rcp.txt", "S_UB_three.rcp.txt", "S_R_LB.txt"})
        EXPECT_FALSE(fs::exists(scratch / report)) << report << "\n" << run.output;
    if (c.setKept) {
        EXPECT_EQ(ReadFile(setFile), kSet);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, UploadWithoutReport, testing::ValuesIn(kNoReportCases),
                         [](const testing::TestParamInfo<NoReportCase>& test) { return test.param.name; });

// A schedule the run shows: a checked one, the partial solution of a
// rejected claim, on a Patterson and on a SAT-based instance.
struct ShownScheduleCase {
    const char* name;
    const std::string* set;
    std::string rows;
    int32_t checkId;
};

const ShownScheduleCase kShownScheduleCases[] = {
    {"SolutionCheck", &kSet, kValidClaim, 2},
    {"PartialSolutionOfARejectedClaim", &kSet, "2;heuristic;6;0;0;1;0;1;2;6\n", -1},
    {"SolutionCheckOfASATBasedInstance", &kSATSet, "1;heuristic;4;0;ttftt;0;0;0;4\n", 1},
    {"PartialSolutionOfASATBasedClaim", &kSATSet, "1;heuristic;4;0;ttftt;0;0;1;4\n", -1},
};

class ShownSchedule : public Upload, public testing::WithParamInterface<ShownScheduleCase> {};

// Whichever allocation fails, the run shows what a run without the failure
// shows, or says that memory ran out: never a schedule it could not copy,
// with every start 0.
TEST_P(ShownSchedule, IsShownWholeOrMemoryIsSaid)
{
    const ShownScheduleCase& c = GetParam();
    const UploadRun clean = Run(*c.set, kResultsHead + c.rows, true, c.checkId);
    ASSERT_NE(clean.output.find("activities on progress"), std::string::npos) << clean.output;
    const std::vector<std::string> outputs = OutputsWithEachAllocationFailing(*c.set, c.checkId);
    for (size_t k = 0; k < outputs.size(); ++k) {
        if (outputs[k].find("memory") == std::string::npos) {
            ASSERT_EQ(outputs[k], clean.output) << "allocation " << k + 1 << " fails";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, ShownSchedule, testing::ValuesIn(kShownScheduleCases),
                         [](const testing::TestParamInfo<ShownScheduleCase>& test) { return test.param.name; });

// An instance that does not fit in memory is said to be one, once: its
// file is there and opens, whichever allocation fails.
TEST_F(Upload, AnInstanceThatDoesNotFitIsNotAlsoSaidNotToOpen)
{
    const UploadRun clean = Run(kSet, kResultsHead + kValidClaim + "1;heuristic;7;0;0;0;0;3;7\n");
    ASSERT_TRUE(clean.result) << clean.output;
    size_t saidNotToFit = 0;
    const std::vector<std::string> outputs = OutputsWithEachAllocationFailing(kSet, -1);
    for (size_t k = 0; k < outputs.size(); ++k) {
        if (outputs[k].find("not enough memory for this instance.") != std::string::npos) ++saidNotToFit;
        EXPECT_EQ(outputs[k].find("cannot be open"), std::string::npos)
            << "allocation " << k + 1 << " fails:" << outputs[k];
    }
    EXPECT_GT(saidNotToFit, 0u);
}

// A rejected upload, then the corrected file twice: the KORVAX report holds
// the valid claim's block once.
TEST_F(Upload, CorrectedUploadSentTwiceMakesOneKorvaxBlock)
{
    UploadRun run = Run(kSet, kResultsHead + kValidClaim + kFlawedClaim, true, -1, false, true);
    ASSERT_FALSE(run.result) << run.output;
    WriteFile(resultsFile, kResultsHead + kValidClaim);
    for (int upload = 0; upload < 2; ++upload) {
        run = RunAgain(true, -1, false, true);
        EXPECT_TRUE(run.result) << run.output;
    }
    EXPECT_EQ(ReadFile(scratch / "S_KORVAXreport.txt"),
              "\nKORVAX UB report for instance 2 (four.rcp)\n1 0 1\n1 0 1\n2 0 1\n3 0 1\n4 1 1\n5 2 1\n6 6 1\n");
}

// A best-known-solutions file cut short or damaged (damaged_BKS.csv:
// instance 7's value is no number, and the file ends inside the type of
// instance 6) is named with those rows. Instance 2's schedule lacks its last
// start, which an upload without validation may have copied so: that row is
// not named. The upload goes on, replaces instance 1's row with its new
// schedule, and saves every other row as it was read.
TEST_F(Upload, BKSFileThatDoesNotReadWholeIsNamedAndItsOtherRowsKept)
{
    const std::string bks = ReadFile(kData + "damaged_BKS.csv");
    WriteFile(scratch / "S_BKS.csv", bks);
    UploadRun run = Run(kSet, kResultsHead + "1;heuristic;7;0;0;0;0;3;7\n");
    EXPECT_TRUE(run.result) << run.output;
    EXPECT_EQ(run.output.rfind("\nBKS file " + scratch / "S_BKS.csv" +
                                   " does not read whole; truncated or damaged rows (instance): 11 (7), 12 (6). "
                                   "The file keeps every row as it stands; the upper bounds of these instances may "
                                   "lack the schedule behind them.\nNew results:",
                               0),
              0u)
        << run.output;
    std::string expected = bks;
    expected.replace(expected.find("1;heuristic;9;0;0;0;0;5;9"), 25, "1;heuristic;7;0;0;0;0;3;7");
    EXPECT_EQ(Bks(), expected + "\n");
}

// Two improving claims on one instance in one results file: the second
// replaces the row the first appended, as it would a row read from the file.
TEST_F(Upload, TwoImprovingClaimsOnOneInstanceLeaveOneBKSRow)
{
    UploadRun run = Run(kSet, kResultsHead + "1;heuristic;8;0;0;0;0;4;8\n1;heuristic;7;0;0;0;0;3;7\n");
    EXPECT_TRUE(run.result) << run.output;
    EXPECT_EQ(Bks(), kBksTemplate + "1;heuristic;7;0;0;0;0;3;7\n");
}

struct BKSRowCase {
    const char* name;
    const char* row;
    bool damaged;
};

// An upload without validation copies the solution cells as they stand:
// only the ID, the type and the value can show a row no upload wrote.
const BKSRowCase kBKSRowCases[] = {
    {"SingleModeSchedule", "1;heuristic;7;3;0;0;0;3;7", false},
    {"NoSchedule", "1;heuristic;7;3", false},
    {"MultiModeSchedule", "7;optimal;11;20;1;2;0;0;4;11", false},
    {"SATFormSchedule", "3;heuristic;5;0;tftt;0;0;5", false},
    {"ResultsTemplateSolution", "2;heuristic;6;0;0", false},
    {"SolutionInAPaper", "2;heuristic;6;0;see paper", false},
    {"LastStartCutOff", "1;heuristic;7;3;0;0;0;3", false},
    {"ScheduleEndsElsewhere", "1;heuristic;7;3;0;0;0;3;8", false},
    {"CutBeforeTheTime", "1;heuristic;7", true},
    {"IdIsNoNumber", "1x;heuristic;7;3", true},
    {"IdZero", "0;heuristic;7;3", true},
    {"TypeCutShort", "1;heur;7;3", true},
    {"NotAnUpperBound", "1;lower bound;7;3", true},
    {"ValueIsNoNumber", "1;heuristic;7a;3", true},
};

class BKSRow : public testing::TestWithParam<BKSRowCase> {};

TEST_P(BKSRow, IsDamagedWhenNoUploadCouldHaveWrittenIt)
{
    ScratchFolder scratch;
    CSVTable table;
    // An empty line and the header rows never count.
    dataset_test::LoadText(table, scratch, kBksTemplate + "\n" + GetParam().row + "\n");
    EXPECT_EQ(DamagedBKSRows(table), GetParam().damaged ? std::vector<int32_t>{8} : std::vector<int32_t>{});
    FreeCSVData(table);
}

INSTANTIATE_TEST_SUITE_P(Rows, BKSRow, testing::ValuesIn(kBKSRowCases),
                         [](const testing::TestParamInfo<BKSRowCase>& test) { return test.param.name; });

// The table finds each instance's row without a search: a row appended for
// a new instance is found by the next claim on it, and of two rows of one
// instance the first is the one replaced.
TEST(BKSTableRows, AnAppendedRowIsFoundAndEachInstanceReplacedWhereItStands)
{
    ScratchFolder scratch;
    const std::string path = scratch / "S_BKS.csv";
    WriteFile(path, kBksTemplate + "2;heuristic;8;0\n2;heuristic;9;0\n");
    BKSTable bks;
    ASSERT_EQ(bks.Load(path.c_str()), CSVFileRead::read);
    EXPECT_EQ(bks.RowOf(2), 7);
    EXPECT_EQ(bks.RowOf(5), -1);

    CSVTable results;
    dataset_test::LoadText(results, scratch, "5;heuristic;7;1\nj30_5.sm;heuristic;6;2;see paper\n");
    UpdateBKSRow(results, bks, 0, 5);
    EXPECT_EQ(bks.RowOf(5), 9);
    UpdateBKSRow(results, bks, 1, 5);
    UpdateBKSRow(results, bks, 1, 2);
    UpdateBKSRow(results, bks, 2, 3);  // no such results row: nothing is put
    EXPECT_EQ(bks.RowOf(3), -1);
    FreeCSVData(results);

    FILE* file = HostOpen(path.c_str(), "wt");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(bks.Save(file));
    std::fclose(file);
    EXPECT_EQ(ReadFile(path),
              kBksTemplate + "2;heuristic;6;2;see paper\n2;heuristic;9;0\n5;heuristic;6;2;see paper\n");

    BKSTable fresh;
    EXPECT_EQ(fresh.Load((scratch / "none.csv").c_str()), CSVFileRead::notOpen);
    fresh.StartFromTemplate();
    EXPECT_EQ(fresh.Rows().count, 7);
    EXPECT_EQ(fresh.RowOf(1), -1);
}

// A report that cannot be written, once the upload is saved, is said with
// its file's name: the same upload will not bring it again. A folder stands
// where the report would go, or a link to the full device: that one opens
// and takes the text into its buffer, and fails only when it is closed.
struct UnwritableReportCase {
    const char* name;
    const char* blocked;  // the report file a folder (or the link) takes the place of
    bool psplib;
    bool korvax;
    const char* label;  // how the message names the report
    bool fullDevice;    // a link to /dev/full instead of a folder
};

const UnwritableReportCase kUnwritableReportCases[] = {
    {"Korvax", "S_KORVAXreport.txt", false, true, "KORVAX report UB", false},
    {"KorvaxOnAFullDevice", "S_KORVAXreport.txt", false, true, "KORVAX report UB", true},
    {"LowerBound", "S_R_LB.txt", true, false, "PSPLIB report LB", false},
    {"PSPLIBUpperBound", "S_UB_four.rcp.txt", true, false, "PSPLIB report UB", false},
};

class UploadWithUnwritableReport : public Upload, public testing::WithParamInterface<UnwritableReportCase> {};

TEST_P(UploadWithUnwritableReport, SaysSoAfterSavingTheUpload)
{
    const UnwritableReportCase& c = GetParam();
    if (c.fullDevice) {
        if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
        fs::create_symlink("/dev/full", scratch / c.blocked);
    } else {
        fs::create_directories(scratch / c.blocked);
    }
    // Two claims, so that a KORVAX report of two blocks is said once.
    UploadRun run = Run(kSet, kResultsHead + kValidClaim + "2;lower bound;6;0\n1;heuristic;7;0;0;0;0;3;7\n", true,
                        -1, c.psplib, c.korvax);
    EXPECT_TRUE(run.result) << run.output;
    const std::string says =
        "\nBKS saved in " + scratch / "S_BKS.csv" + "\nError: cannot save " + c.label + " file " + scratch / c.blocked;
    EXPECT_NE(run.output.find(says + "\nInstances: 2\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Error:", run.output.find(says) + says.size()), std::string::npos) << run.output;
    if (c.fullDevice)
        EXPECT_TRUE(fs::is_symlink(scratch / c.blocked));
    else
        EXPECT_TRUE(fs::is_directory(scratch / c.blocked));
    EXPECT_NE(ReadFile(setFile), kSet);
}

INSTANTIATE_TEST_SUITE_P(Reports, UploadWithUnwritableReport, testing::ValuesIn(kUnwritableReportCases),
                         [](const testing::TestParamInfo<UnwritableReportCase>& test) { return test.param.name; });

// A rejected claim leaves the instance's PSPLIB report of an earlier valid
// claim as it was: the report is written only for a claim that passes.
TEST_F(Upload, RejectedClaimLeavesThePSPLIBReport)
{
    const std::string set = "Format;rcp\nID;Ref1;Ref2;Ref3;LB value;LB ref;LB time;UB value;UB ref;UB time;"
                            "OPT value;OPT ref;OPT time;CPM\n"
                            "1;j3010_1.rcp;0;0;5;CPM;0;10;Sum PT;0;0;0;0;6\n";
    UploadRun run = Run(set, kResultsHead + "1;heuristic;7;0;0;0;0;1;3;7\n", true, -1, true, false);
    ASSERT_TRUE(run.result) << run.output;
    const std::string report = ReadFile(scratch / "S_UB_j3010_1.rcp.txt");
    ASSERT_NE(report.find("Makespan        :7\n"), std::string::npos) << report;
    // Activity 4 starts before its predecessor 2 ends.
    WriteFile(resultsFile, kResultsHead + "1;heuristic;6;0;0;0;0;0;2;6\n");
    run = RunAgain(true, -1, true, false);
    EXPECT_FALSE(run.result);
    EXPECT_NE(run.output.find("Error in setting activity 4 to start in 0."), std::string::npos) << run.output;
    EXPECT_EQ(ReadFile(scratch / "S_UB_j3010_1.rcp.txt"), report);
}

TEST_F(Upload, KorvaxReportOfASingleModeClaim)
{
    UploadRun run = Run(kSet, kResultsHead + "2;heuristic;6;0;0;0;0;1;2;6\n", true, -1, false, true);
    EXPECT_TRUE(run.result) << run.output;
    EXPECT_EQ(ReadFile(scratch / "S_KORVAXreport.txt"),
              "\nKORVAX UB report for instance 2 (four.rcp)\n1 0 1\n1 0 1\n2 0 1\n3 0 1\n4 1 1\n5 2 1\n6 6 1\n");
}

TEST_F(Upload, SolutionCheckShowsEveryClaimOfTheInstanceAndLeavesTheBKSFile)
{
    UploadRun run = Run(kSet, kResultsHead + "1;heuristic;8;0;0;0;0;4;8\n2;heuristic;6;0\n1;heuristic;9;0;0;0;0;5;9\n",
                        true, 1);
    EXPECT_TRUE(run.result) << run.output;
    // Each claim of instance 1 is shown with its whole schedule.
    EXPECT_NE(run.output.find("\n0 0 0 4 8 \n\njob:  ES  ST"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\n0 0 0 5 9 \n\njob:  ES  ST"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Instances:"), std::string::npos);
    EXPECT_NE(run.output.find("\nResults saved in " + setFile), std::string::npos);
    EXPECT_EQ(run.output.find("\nBKS"), std::string::npos);
    EXPECT_FALSE(fs::exists(scratch / "S_BKS.csv"));
    EXPECT_NE(ReadFile(setFile).find("\n1;three.rcp;0;0;4;CPM;0;8;1;0;"), std::string::npos);
    EXPECT_NE(ReadFile(setFile).find("\n2;four.rcp;0;0;6;CPM;0;10;Sum PT;"), std::string::npos);
}

// The caller's tables are worked on in place and never released; the
// record-set block holds cells of its own.
TEST_F(Upload, CallerTablesKeepTheirCells)
{
    WriteFile(setFile, kSet);
    WriteFile(resultsFile, kResultsHead + "1;heuristic;7;0;0;0;0;3;7\n");
    CSVTable setTable, resultsTable;
    dataset_test::LoadText(setTable, scratch, kSet);
    dataset_test::LoadText(resultsTable, scratch, kResultsHead + "1;heuristic;7;0;0;0;0;3;7\n");
    UseFolders();
    const char* headerCell = resultsTable.items[0].items[1];
    // The replaced bound cells stay with the caller, whose views may still
    // show them until it reloads the set.
    std::vector<char*> replaced(setTable.items[3].items + 7, setTable.items[3].items + 10);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(UploadResults(setFile.c_str(), resultsFile.c_str(), true, -1, false, false, &setTable, &resultsTable));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(resultsTable.items[0].items[1], headerCell);
    EXPECT_STREQ(CellText(resultsTable.items[0], 1), "A. Tester");
    const int32_t block = setTable.count - 4;
    EXPECT_STREQ(CellText(setTable.items[block], 0), "ID");
    EXPECT_STREQ(CellText(setTable.items[block + 1], 1), "A. Tester");
    EXPECT_NE(setTable.items[block + 1].items[1], headerCell);
    EXPECT_STREQ(CellText(setTable.items[3], 7), "7");
    for (int32_t c = 7; c < 10; ++c) EXPECT_NE(setTable.items[3].items[c], replaced[static_cast<size_t>(c - 7)]);
    EXPECT_STREQ(replaced[0], "9");
    for (char* cell : replaced) FreeCell(cell);
    FreeCSVData(setTable);
    FreeCSVData(resultsTable);
}

// The performance report on tables filled by hand.
TEST(PerformanceReport, SectionsFollowWhatWasClaimed)
{
    PerformanceTables tables;
    tables.Start(3);
    // Only heuristic claims on two instances, one of three claimed.
    tables.bestLB[0] = 10, tables.bestUB[0] = 12, tables.claimedUB[0] = 12, tables.cpm[0] = 10;
    tables.bestLB[1] = 20, tables.bestUB[1] = 20, tables.cpm[1] = 20;
    testing::internal::CaptureStdout();
    ReportPerformance(tables);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nInstances: 2\nUpper Bounds: 1\n- Average deviations:\n  - over CPM: 20.00%\n"
              "  - over best LB: 20.00%\n  - over best UB: 0.00%\n- Best Known: 1 (50.00%)\n"
              "- Closed (using best LBs): 0 (0.00%)\n- Sum of time units: 12");

    // Bounds of 0 (a set never initiated) give shares of 0, never a stop.
    PerformanceTables zero;
    zero.Start(1);
    zero.bestLB[0] = 0, zero.bestUB[0] = 0, zero.claimedLB[0] = 0, zero.claimedUB[0] = 0;
    testing::internal::CaptureStdout();
    ReportPerformance(zero);
    const std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_EQ(shown.find("nan"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("inf"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\n- Open time units: \n  - to LBs: 0 (0.00%)\n  - to UBs: 0 (0.00%)"), std::string::npos);

    PerformanceTables untouched;
    untouched.Start(2);
    testing::internal::CaptureStdout();
    ReportPerformance(untouched);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
