// Quandrel's command line, run as the program itself: which arguments count,
// what is printed, and the exit code, which is 0 on every path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "DatasetTestSupport.h"

namespace {

using dataset_test::ReadFile;
using dataset_test::ScratchFolder;
using dataset_test::WriteFile;

using ProgramRun = dataset_test::CommandRun;

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// Runs quandrel in folder with the arguments and an empty standard input.
ProgramRun RunQuandrel(const std::string& folder, const std::vector<std::string>& arguments)
{
    std::string command = "cd " + Quoted(folder) + " && " + Quoted(std::string(QUANDREL_BIN) + "/quandrel");
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    command += " </dev/null 2>&1";
    return dataset_test::RunCommand(command);
}

const std::string kUsageStart = "\nQuandrel tool usage:\n- Quandrel <SetFile>.csv [reset] [notSimplify] "
                                "[dataPath:<rcp>:<resset>]\n  It returns current statistics on the set. \n";
const std::string kUsageEnd =
    "  - closed - special keyword to specify all instances that are closed (LB=UB).";

bool IsUsage(const std::string& output)
{
    return output.size() > kUsageStart.size() + kUsageEnd.size() && output.rfind(kUsageStart, 0) == 0 &&
           output.compare(output.size() - kUsageEnd.size(), kUsageEnd.size(), kUsageEnd) == 0;
}

// A set file that does not exist is reported, then its (empty) statistics.
const std::string kMissingSet = "\nCannot open S.csv file.\nSet statistics:\nNumber of instances:\t 0\n";
const char* const kNotValid = "\nArguments not valid.\n";
const char* const kNoSetFile = "\nCannot open S.csv file.\n";

// A file in the working folder: its name and its bytes.
using FileBytes = std::pair<std::string, std::string>;

struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    enum { usage, usageThenNewline, exactly } expect;
    const char* output;  // for exactly
    // The files in the working folder before the run. None of them may
    // change, and no file may be added.
    std::vector<FileBytes> files = {};
};

// A file that is no text table: the line after its first NUL byte, and the
// line "tail", would be lost by a file written back from its table.
const std::string kNotText("PK\003\004\000\000\377\376junk\n3;x;y;z\n\000\001\002\377tail\n", 30);
const std::string kNotTextSet =
    "\nFile bin2.csv is not a text table: line 1 goes on after a NUL byte or a carriage return.\n";
// The set initiation ends with the statistics of what it read: nothing.
const std::string kNotTextSetStatistics =
    kNotTextSet.substr(0, kNotTextSet.size() - 1) + "\nSet statistics:\nNumber of instances:\t 0\n";
// A set that a lower bound claim improves without any instance file, such a
// claim, and the same results and a best-known-solutions file whose line
// goes on after a carriage return or a NUL byte.
const FileBytes kSetFile{"S.csv",
                         "Format;rcp\nID;Ref1;Ref2;Ref3;LB value;LB ref;LB time;UB value;UB ref;UB time;OPT value;"
                         "OPT ref;OPT time;CPM\n1;a.rcp;0;0;4;CPM;0;9;Sum PT;0;0;0;0;4\n# Record sets:\n"};
// A set never reset: its rows are too short to be instance rows.
const FileBytes kSetNeverReset{"S.csv", "Format;rcp\nID;Ref1;Ref2;Ref3\n1;a.rcp;0;0\n2;b.rcp;0;0\n"};
const FileBytes kLowerBound{"R.csv", "# Author(s);A. Tester\nID;Type;Value;Time;Solution\n1;lower bound;5;0\n"};
const FileBytes kResultsNotText{"R.csv",
                                "# Author(s);A. Tester\rjunk\nID;Type;Value;Time;Solution\n1;lower bound;5;0\n"};
const char* const kResultsNotTextSaid =
    "\nFile R.csv is not a text table: line 1 goes on after a NUL byte or a carriage return.\n";
const FileBytes kBKSNotText{"S_BKS.csv", std::string("ID;Type;Value;Time;Solution\n1;heuristic;9;0\0junk\n", 49)};

const CommandCase kCommandCases[] = {
    {"NoArgument", {}, CommandCase::usage, ""},
    {"UpperCaseCsvIsNoSetFile", {"S.CSV"}, CommandCase::usage, ""},
    {"FiveArgumentsAreTooMany", {"S.csv", "R.csv", "PSPLIB", "notSimplify", "dataPath:a:b"}, CommandCase::usage, ""},
    {"FiveArgumentsEvenWithoutOptions", {"S.csv", "a", "b", "c", "d"}, CommandCase::usage, ""},
    {"FourArgumentsRunNothing", {"S.csv", "R.csv", "x", "y"}, CommandCase::exactly, "\n"},
    {"ThreeArgumentsWithoutKeywordOrCsv", {"S.csv", "out", "x"}, CommandCase::exactly, kNotValid},
    {"SetFileAlone", {"S.csv"}, CommandCase::exactly, kMissingSet.c_str()},
    {"OptionsAreTakenOffTheEnd", {"S.csv", "notSimplify", "dataPath:a/:b/"}, CommandCase::exactly,
     kMissingSet.c_str()},
    // The upload forms with a set file that is missing (the forms on files
    // that exist are in kDispatchCases).
    {"UploadOfAMissingSet", {"S.csv", "R.csv"}, CommandCase::exactly, kNoSetFile},
    // A solution check needs the ID of an instance: a whole number of 1 or
    // more after "checkSolution" and one separator.
    {"CheckSolutionNegativeId", {"S.csv", "R.csv", "checkSolution:-3"}, CommandCase::exactly, kNotValid},
    {"CheckSolutionZeroId", {"S.csv", "R.csv", "checkSolution:0"}, CommandCase::exactly, kNotValid},
    {"CheckSolutionWithoutId", {"S.csv", "R.csv", "checkSolution"}, CommandCase::exactly, kNotValid},
    {"CheckSolutionEmptyId", {"S.csv", "R.csv", "checkSolution:"}, CommandCase::exactly, kNotValid},
    {"CheckSolutionIdWithLetters", {"S.csv", "R.csv", "checkSolution:7x"}, CommandCase::exactly, kNotValid},
    {"CheckSolutionIdBeyond32Bits", {"S.csv", "R.csv", "checkSolution:2147483648"}, CommandCase::exactly,
     kNotValid},
    // A generation or a subset of a set file that does not open writes
    // nothing.
    {"Generation", {"S.csv", "out"}, CommandCase::exactly, kNoSetFile},
    {"GenerationWithoutSimplification", {"S.csv", "out", "notSimplify"}, CommandCase::exactly, kNoSetFile},
    {"Subset", {"S.csv", "T.csv", "1-4;10"}, CommandCase::exactly, kNoSetFile},
    // Nor does a generation from a set without instance rows, which says
    // why, as a subset of it does.
    {"GenerationFromASetNeverReset", {"S.csv", "G"}, CommandCase::exactly,
     "\nNo set data was found in S.csv: no instance file written.\n", {kSetNeverReset}},
    {"SubsetOpenInCapitals", {"S.csv", "T.csv", "Open"}, CommandCase::exactly, kNoSetFile},
    // The folder argument is not last: it is the base name of a generation.
    {"DataPathBeforeNotSimplifyIsABaseName", {"S.csv", "dataPath:inst/:res/", "notSimplify"},
     CommandCase::exactly, kNoSetFile},
    // A set file named like a folder argument is taken off as one: nothing
    // is left to run.
    {"SetFileNamedLikeAFolderArgument", {"dataPath.csv"}, CommandCase::exactly, "\n"},
    {"NotSimplifyAlone", {"S.csv", "notSimplify"}, CommandCase::exactly, kMissingSet.c_str()},
    {"ResetWithBothOptions", {"S.csv", "reset", "notSimplify", "dataPath:a/:b/"}, CommandCase::exactly,
     kMissingSet.c_str()},
    // "reset" and "notSimplify" count only as whole arguments.
    {"ResetInOtherCaseIsABaseName", {"S.csv", "Reset"}, CommandCase::exactly, kNoSetFile},
    {"LongerNotSimplifyIsABaseName", {"S.csv", "notSimplify2"}, CommandCase::exactly, kNoSetFile},
    // Upload keywords count with their case.
    {"KeywordInOtherCaseIsNone", {"S.csv", "out", "psplib"}, CommandCase::exactly, kNotValid},
    // A set, results or best-known-solutions file that is no text table is
    // refused by every operation that reads it: nothing is written.
    {"SetFileThatIsNoTextTable", {"bin2.csv"}, CommandCase::exactly,
     kNotTextSetStatistics.c_str(), {{"bin2.csv", kNotText}}},
    {"ResetOfASetThatIsNoTextTable", {"bin2.csv", "reset"}, CommandCase::exactly,
     kNotTextSetStatistics.c_str(), {{"bin2.csv", kNotText}}},
    {"UploadIntoASetThatIsNoTextTable", {"bin2.csv", "R.csv"}, CommandCase::exactly,
     kNotTextSet.c_str(),
     {{"bin2.csv", kNotText}, kLowerBound}},
    {"GenerationFromASetThatIsNoTextTable", {"bin2.csv", "out"}, CommandCase::exactly,
     kNotTextSet.c_str(),
     {{"bin2.csv", kNotText}}},
    {"SubsetOfASetThatIsNoTextTable", {"bin2.csv", "T.csv", "1-4"}, CommandCase::exactly,
     kNotTextSet.c_str(),
     {{"bin2.csv", kNotText}}},
    {"UploadOfResultsThatAreNoTextTable", {"S.csv", "R.csv", "PSPLIB"}, CommandCase::exactly, kResultsNotTextSaid,
     {kSetFile, kResultsNotText}},
    {"CheckOfResultsThatAreNoTextTable", {"S.csv", "R.csv", "checkSolution:1"}, CommandCase::exactly,
     kResultsNotTextSaid, {kSetFile, kResultsNotText}},
    {"UploadBesideABKSFileThatIsNoTextTable", {"S.csv", "R.csv", "PSPLIB"}, CommandCase::exactly,
     "\nFile S_BKS.csv is not a text table: line 2 goes on after a NUL byte or a carriage return.\n",
     {kSetFile, kLowerBound, kBKSNotText}},
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class QuandrelCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(QuandrelCommand, PrintsWhatTheCommandLineAsksForAndEndsWithZero)
{
    ScratchFolder scratch;
    for (const FileBytes& file : GetParam().files) WriteFile(scratch / file.first, file.second);
    ProgramRun run = RunQuandrel(scratch.Path().string(), GetParam().arguments);
    EXPECT_EQ(run.exitCode, 0);
    switch (GetParam().expect) {
    case CommandCase::usage:
        EXPECT_TRUE(IsUsage(run.output)) << run.output;
        break;
    case CommandCase::usageThenNewline:
        ASSERT_FALSE(run.output.empty());
        EXPECT_EQ(run.output.back(), '\n');
        EXPECT_TRUE(IsUsage(run.output.substr(0, run.output.size() - 1))) << run.output;
        break;
    case CommandCase::exactly:
        EXPECT_EQ(run.output, GetParam().output);
        break;
    }
    // Nothing was created or changed in the working folder.
    std::vector<FileBytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Path()))
        files.emplace_back(entry.path().filename().string(), ReadFile(entry.path().string()));
    std::vector<FileBytes> expected = GetParam().files;
    std::sort(files.begin(), files.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuandrelCommand, testing::ValuesIn(kCommandCases),
                         [](const testing::TestParamInfo<CommandCase>& p) { return p.param.name; });

// The operations that the upload keywords and their neighbours choose, run
// on a set and results files that exist (quandrel/dispatch): each row
// asserts what only its operation and option produce. S.csv holds two
// instances, j301_1.rcp (three parallel activities, UB 9) and four.rcp (UB
// 10). R.csv claims UB 7 and LB 5 for instance 1, with its schedule, and for
// instance 2 its current UB 10 with a schedule: an upload saves instance 1's
// bounds, a check of instance 2 changes nothing. N.csv claims UB 6 for
// instance 2 without a schedule, which only an upload without validation
// accepts.
struct DispatchCase {
    const char* name;
    std::vector<std::string> arguments;
    // Pieces of the output in their order: the first begins it, the last
    // ends it.
    std::vector<std::string> says;
    // Every file the run leaves beside the fixtures, in name order.
    std::vector<std::string> creates;
    bool setChanges;
};

const std::string kAccepted = "\nNew results:\n 1 new lower bounds\n 1 new upper bounds\n"
                              " 2 open instances updates (upper and lower bounds)\nResults saved in S.csv\n"
                              "BKS saved in S_BKS.csv\nInstances: 2\n";
// The end of the performance report of an upload of R.csv.
const std::string kPerformanceEnd = "\n- Sum of time units: 5\n";
const std::string kUnvalidated = "\nSchedule of instance 2 does not have 6 start times (have 0), one for each "
                                 "activity.\nInvalid data found, nothing changed.\n";
// A check shows the claimed start times first, and has no performance
// report.
const std::string kInstance2Schedule = "\n0 0 0 1 2 10 \n";
const std::string kNothingChanged =
    "\nNothing changed since there are no new lower bounds, upper bounds nor optimal solutions.\n";
const std::string kGenerated = "\nFile out1.rcp saved.\nFile out2.rcp saved.\n";

const DispatchCase kDispatchCases[] = {
    {"Upload", {"S.csv", "R.csv"}, {kAccepted, kPerformanceEnd}, {"S_BKS.csv"}, true},
    {"UploadValidatesEveryImprovingClaim", {"S.csv", "N.csv"}, {kUnvalidated}, {}, false},
    {"UploadWithoutSolutions",
     {"S.csv", "N.csv", "noSolutions"},
     {"\nNew results:\n 1 new upper bounds\n 1 new closed instances\nResults saved in S.csv\n"
      "BKS saved in S_BKS.csv\nInstances: 1\n",
      "\n  - to UBs: 0 (0.00%)\n"},
     {"S_BKS.csv"},
     true},
    // Only the whole argument "noSolutions" switches validation off.
    {"KeywordWithinAnUploadArgument", {"S.csv", "N.csv", "xnoSolutionsx"}, {kUnvalidated}, {}, false},
    {"UploadWithFolders", {"S.csv", "N.csv", "notSimplify", "dataPath:./:./"}, {kUnvalidated}, {}, false},
    {"CheckSolution", {"S.csv", "R.csv", "checkSolution:2"}, {kInstance2Schedule, kNothingChanged}, {}, false},
    // The ID is read as the window reads it: blanks around it do not count.
    {"CheckSolutionIdWithBlanks",
     {"S.csv", "R.csv", "checkSolution: 2 "},
     {kInstance2Schedule, kNothingChanged},
     {},
     false},
    // A check saves what it finds new for its instance, never the
    // best-known-solutions file.
    {"CheckSolutionOfAnImprovedInstance",
     {"S.csv", "R.csv", "checkSolution:1"},
     {"\n0 0 0 3 7 \n",
      "\nNew results:\n 1 new lower bounds\n 1 new upper bounds\n 2 open instances updates (upper and lower "
      "bounds)\nResults saved in S.csv\n"},
     {},
     true},
    {"UploadWithPSPLIBReport",
     {"S.csv", "R.csv", "PSPLIB"},
     {kAccepted, kPerformanceEnd},
     {"S_BKS.csv", "S_R_LB.txt", "S_UB_j301_1.rcp.txt"},
     true},
    {"UploadWithKORVAXReport",
     {"S.csv", "R.csv", "KORVAX"},
     {kAccepted, kPerformanceEnd},
     {"S_BKS.csv", "S_KORVAXreport.txt"},
     true},
    {"UploadKeywordWithFolders",
     {"S.csv", "R.csv", "KORVAX", "dataPath:./:./"},
     {kAccepted, kPerformanceEnd},
     {"S_BKS.csv", "S_KORVAXreport.txt"},
     true},
    // A keyword within an argument starts an upload, and only the whole
    // argument "PSPLIB" or "KORVAX" asks for a report.
    {"PSPLIBWithinAnArgument", {"S.csv", "R.csv", "xPSPLIBx"}, {kAccepted, kPerformanceEnd}, {"S_BKS.csv"}, true},
    {"KORVAXWithinAnArgument",
     {"S.csv", "R.csv", "myKORVAXreport"},
     {kAccepted, kPerformanceEnd},
     {"S_BKS.csv"},
     true},
    // Without a ".csv" second argument a keyword is ignored: generation.
    {"CheckSolutionWithBaseNameGenerates",
     {"S.csv", "out", "checkSolution:-3"},
     {kGenerated},
     {"out1.rcp", "out2.rcp"},
     false},
    {"KeywordWithinAnArgumentWithBaseNameGenerates",
     {"S.csv", "out", "myPSPLIBreport"},
     {kGenerated},
     {"out1.rcp", "out2.rcp"},
     false},
    // A keyword in another case is none: three arguments make a subset.
    {"KeywordInOtherCaseWithCsvIsASubset",
     {"S.csv", "T.csv", "psplib"},
     {"\nSubset item \"psplib\" is not valid: it selects no instance.\nThe selection \"psplib\" selects no instance "
      "of S.csv: set file T.csv not created.\n"},
     {},
     false},
};

void PrintTo(const DispatchCase& c, std::ostream* out) { *out << c.name; }

class QuandrelDispatch : public testing::TestWithParam<DispatchCase> {};

// The files of quandrel/dispatch and their two instances, in scratch.
const std::vector<std::string> kDispatchFixtures = {"S.csv", "R.csv", "N.csv", "T.csv", "j301_1.rcp", "four.rcp"};

void CopyDispatchFixtures(const ScratchFolder& scratch)
{
    const std::string data = std::string(QUANDREL_TEST_DATA);
    for (const char* file : {"S.csv", "R.csv", "N.csv", "T.csv"})
        std::filesystem::copy_file(data + "/quandrel/dispatch/" + file, scratch / file);
    std::filesystem::copy_file(data + "/upload/three.rcp", scratch / "j301_1.rcp");
    std::filesystem::copy_file(data + "/upload/four.rcp", scratch / "four.rcp");
}

TEST_P(QuandrelDispatch, RunsTheOperationItsArgumentsName)
{
    const DispatchCase& c = GetParam();
    ScratchFolder scratch;
    const std::string data = std::string(QUANDREL_TEST_DATA);
    CopyDispatchFixtures(scratch);
    const std::string set = ReadFile(scratch / "S.csv");

    ProgramRun run = RunQuandrel(scratch.Path().string(), c.arguments);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_FALSE(c.says.empty());
    EXPECT_EQ(run.output.rfind(c.says.front(), 0), 0u) << run.output;
    size_t at = 0;
    for (const std::string& piece : c.says) {
        at = run.output.find(piece, at);
        ASSERT_NE(at, std::string::npos) << piece << "\nnot in order in\n" << run.output;
        at += piece.size();
    }
    EXPECT_EQ(at, run.output.size()) << run.output;

    std::vector<std::string> created;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Path())) {
        const std::string name = entry.path().filename().string();
        if (std::find(kDispatchFixtures.begin(), kDispatchFixtures.end(), name) == kDispatchFixtures.end())
            created.push_back(name);
    }
    std::sort(created.begin(), created.end());
    EXPECT_EQ(created, c.creates);
    EXPECT_EQ(ReadFile(scratch / "S.csv") != set, c.setChanges);
    for (const char* input : {"R.csv", "N.csv"})
        EXPECT_EQ(ReadFile(scratch / input), ReadFile(data + "/quandrel/dispatch/" + input)) << input;
}

INSTANTIATE_TEST_SUITE_P(Cases, QuandrelDispatch, testing::ValuesIn(kDispatchCases),
                         [](const testing::TestParamInfo<DispatchCase>& p) { return p.param.name; });

// T.csv claims upper bounds as researchers write them without a schedule:
// "see paper" for instance 1, and the results template's "0" for instance
// 2. An upload without validation copies both rows into the BKS file as
// they stand; the next upload reads them as rows an upload wrote.
TEST(QuandrelUpload, RowsCopiedWithoutValidationAreNotCalledDamaged)
{
    ScratchFolder scratch;
    CopyDispatchFixtures(scratch);
    ProgramRun first = RunQuandrel(scratch.Path().string(), {"S.csv", "T.csv", "noSolutions"});
    ASSERT_EQ(first.output.rfind("\nNew results:\n 2 new upper bounds\n", 0), 0u) << first.output;
    ProgramRun second = RunQuandrel(scratch.Path().string(), {"S.csv", "R.csv"});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.output.rfind("\nNew results:\n 1 new lower bounds\n 1 new upper bounds\n", 0), 0u)
        << second.output;
    EXPECT_EQ(second.output.find("damaged"), std::string::npos) << second.output;
    const std::string bks = ReadFile(scratch / "S_BKS.csv");
    EXPECT_NE(bks.find("\nID;Type;Value;Time;Solution\n1;heuristic;7;100;0;0;0;3;7\n2;heuristic;6;0;0\n"),
              std::string::npos)
        << bks;
}

// A KORVAX report that cannot be written is said after the saved files: the
// upload that would have brought it is in the record now and will not bring
// it again. A folder in its place does not open; a link to the full device
// opens and takes the block into its buffer, and fails only when it is
// closed.
struct UnwritableKorvaxCase {
    const char* name;
    bool fullDevice;  // a link to /dev/full instead of a folder
};

const UnwritableKorvaxCase kUnwritableKorvaxCases[] = {
    {"Folder", false},
    {"FullDevice", true},
};

class KorvaxReportThatCannotBeWritten : public testing::TestWithParam<UnwritableKorvaxCase> {};

TEST_P(KorvaxReportThatCannotBeWritten, IsSaid)
{
    ScratchFolder scratch;
    CopyDispatchFixtures(scratch);
    const std::filesystem::path report = scratch.Path() / "S_KORVAXreport.txt";
    if (GetParam().fullDevice) {
        if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
        std::filesystem::create_symlink("/dev/full", report);
    } else {
        std::filesystem::create_directories(report);
    }
    ProgramRun run = RunQuandrel(scratch.Path().string(), {"S.csv", "R.csv", "KORVAX"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.rfind(kAccepted.substr(0, kAccepted.find("\nInstances:")) +
                                   "\nError: cannot save KORVAX report UB file S_KORVAXreport.txt\nInstances: 2\n",
                               0),
              0u)
        << run.output;
}

INSTANTIATE_TEST_SUITE_P(QuandrelUpload, KorvaxReportThatCannotBeWritten, testing::ValuesIn(kUnwritableKorvaxCases),
                         [](const testing::TestParamInfo<UnwritableKorvaxCase>& p) { return p.param.name; });

TEST(QuandrelUsage, IsPrintedExactlyWithItsTabAndTrailingBlanks)
{
    ScratchFolder scratch;
    std::string usage = RunQuandrel(scratch.Path().string(), {}).output;
    EXPECT_EQ(usage, ReadFile(std::string(QUANDREL_TEST_DATA) + "/quandrel/usage.txt"));
    EXPECT_NE(usage.find("\n- Quandrel <SetFile>.csv <newSetFile>.csv\t{instances}\n"), std::string::npos);
    for (const char* line : {"on the set. \n", "are removed. \n", "in this set. \n", "from other \n"})
        EXPECT_NE(usage.find(line), std::string::npos) << line;
    EXPECT_EQ(usage.find('\r'), std::string::npos);
    EXPECT_NE(usage.back(), '\n');
}

// A set in the working folder whose instance lies in inst/ and whose
// resource set lies in res/: "reset notSimplify dataPath:inst\:res\" finds
// both without asking and keeps the zero-duration activity.
TEST(QuandrelReset, TakesFoldersAndSimplifySwitchFromTheEnd)
{
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch.Path() / "inst");
    std::filesystem::create_directories(scratch.Path() / "res");
    std::filesystem::copy_file(std::string(QUANDREL_TEST_DATA) + "/initiation/zero.rcp",
                               scratch.Path() / "inst" / "zero.rcp");
    WriteFile((scratch.Path() / "res" / "sets.txt").string(),
              "File zero 1\nNumber of resources 2\nResource availabilities\n9 9\nRequirements\n"
              "1 0\n1 0\n1 0\n1 0\n");
    WriteFile(scratch / "S.csv", "Format;rcp\nID;Ref1;Ref2;Ref3\n1;zero.rcp;0;0\n2;zero.rcp;sets.txt;1\n");

    ProgramRun run = RunQuandrel(scratch.Path().string(), {"S.csv", "reset", "notSimplify", "dataPath:inst\\:res\\"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.find("does not open"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\n 2 new lower bounds\n 2 new upper bounds\n indicators calculated"
                              "\nResults saved in S.csv\nSet statistics:\nNumber of instances:\t 2"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.back(), '\n');
    std::string text = ReadFile(scratch / "S.csv");
    // # Act counts the zero-duration activity; the resource set gives two
    // resources, the second needed by no activity.
    EXPECT_NE(text.find("\n1;zero.rcp;0;0;5;CPM;0;9;Sum PT;0;0;0;0;5;9;4;"), std::string::npos) << text;
    EXPECT_NE(text.find("\n2;zero.rcp;sets.txt;1;5;CPM;0;9;Sum PT;0;0;0;0;5;9;4;"), std::string::npos) << text;
    const std::string second = text.substr(text.find("\n2;zero.rcp"));
    EXPECT_NE(second.find(";2;0,500;1,000;"), std::string::npos) << text;
}

// The text of a multi-mode instance file with its first resource alone,
// renewable, of the given capacity: a fresh copy of what a resource set of
// that one resource makes of the instance. Every request line loses its
// last requests, one per resource past the first.
std::string FirstResourceAlone(const std::string& text, int capacity)
{
    std::istringstream in(text);
    std::string out, line;
    int dropped = 0;  // requests to drop from each line of the block
    int availability = 0;  // lines of the availability block read
    while (std::getline(in, line)) {
        std::istringstream tokens(line);
        std::vector<std::string> words;
        for (std::string word; tokens >> word;) words.push_back(word);
        if (line.rfind("- renewable", 0) == 0) {
            line = "- renewable                 : 1 R";
        } else if (line.rfind("- nonrenewable", 0) == 0) {
            line = "- nonrenewable              : 0 N";
        } else if (line.rfind("jobnr.\tmode", 0) == 0) {
            dropped = static_cast<int>(words.size()) - 4;
            line = "jobnr.\tmode\tdur\tR1\t";
        } else if (line.rfind("***", 0) == 0) {
            dropped = 0;
        } else if (dropped > 0 && line.rfind("---", 0) != 0) {
            line = line.rfind('\t', 0) == 0 ? "\t" : "";
            for (size_t w = 0; w + static_cast<size_t>(dropped) < words.size(); ++w) line += words[w] + "\t";
        } else if (line.find("RESOURCE AVAILABILITIES") != std::string::npos) {
            availability = 1;
        } else if (availability == 1) {
            line = "\tR 1";
            availability = 2;
        } else if (availability == 2) {
            line = "\t" + std::to_string(capacity);
            availability = 3;
        }
        out += line + "\n";
    }
    return out;
}

// A resource set of one resource on a multi-mode instance of two renewable
// and two nonrenewable resources leaves one renewable resource and no
// nonrenewable one: the row gets the figures of the instance's file cut to
// its first resource, the set's capacity given, row for row. (The set's
// requests go where a single-mode instance keeps its requests; a multi-mode
// instance takes its requests from its modes.)
TEST(QuandrelReset, AResourceSetCutsAMultiModeInstanceToItsResources)
{
    const std::string instance = std::string(QUANDREL_SHARED_DATA) + "/mmlib/mmlib50/J5010_1.mm";
    if (!std::filesystem::exists(instance)) GTEST_SKIP() << "benchmark data not present: " << instance;
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch.Path() / "inst");
    std::filesystem::create_directories(scratch.Path() / "res");
    std::filesystem::copy_file(instance, scratch.Path() / "inst" / "J5010_1.mm");
    const std::string alone = FirstResourceAlone(ReadFile(instance), 9);
    ASSERT_NE(alone.find("\n2\t1\t4\t5\t\n\t2\t6\t4\t\n"), std::string::npos) << alone;
    WriteFile((scratch.Path() / "inst" / "alone.mm").string(), alone);
    std::string set = "File a 1\nNumber of resources 1\nResource availabilities\n9\nRequirements\n";
    for (int job = 1; job <= 52; ++job) set += "1\n";
    WriteFile((scratch.Path() / "res" / "sets.txt").string(), set);

    // With the simplification and without it, which removes modes the
    // resource count leaves dominated.
    for (bool simplify : {true, false}) {
        SCOPED_TRACE(simplify ? "simplified" : "not simplified");
        WriteFile(scratch / "S.csv", "Format;mm\nID;Ref1;Ref2;Ref3\n1;J5010_1.mm;sets.txt;1\n2;alone.mm;0;0\n");
        std::vector<std::string> arguments{"S.csv", "reset"};
        if (!simplify) arguments.push_back("notSimplify");
        arguments.push_back("dataPath:inst\\:res\\");
        ProgramRun run = RunQuandrel(scratch.Path().string(), arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.output.find("\n 2 new lower bounds\n 2 new upper bounds\n indicators calculated"),
                  std::string::npos)
            << run.output;
        // The cells after the references, up to the end of the row.
        const std::string text = ReadFile(scratch / "S.csv");
        auto figuresOf = [&text](const std::string& start) {
            const size_t at = text.find(start);
            if (at == std::string::npos) return std::string("no row ") + start;
            const size_t from = at + start.size();
            return text.substr(from, text.find('\n', from) - from);
        };
        const std::string figures = figuresOf("\n1;J5010_1.mm;sets.txt;1;");
        EXPECT_EQ(figures, figuresOf("\n2;alone.mm;0;0;")) << text;
        // # RR 1, RF/RR 1: one renewable resource, needed by every job.
        EXPECT_NE(figures.find(";0,319;1;1,000;"), std::string::npos) << figures;
    }
}

// A folder given without its trailing separator gets one. A file that does
// not open, with standard input at its end, gives up on its own row only:
// the rows after it are found in the folder and computed.
TEST(QuandrelReset, FolderWithoutSeparatorAndAGivenUpRow)
{
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch.Path() / "inst");
    for (const char* name : {"a.rcp", "b.rcp"})
        std::filesystem::copy_file(std::string(QUANDREL_TEST_DATA) + "/initiation/golden.rcp",
                                   scratch.Path() / "inst" / name);
    WriteFile(scratch / "S.csv", "Format;rcp\nID;Ref1;Ref2;Ref3\n1;a.rcp;0;0\n2;absent.rcp;0;0\n3;b.rcp;0;0\n");
    const std::string folder = (scratch.Path() / "inst").string();
    ProgramRun run = RunQuandrel(scratch.Path().string(), {"S.csv", "reset", "dataPath:" + folder});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.rfind("\nInstance 2, file " + folder + "/absent.rcp does not open."
                               "\nPath to morphology instances: \nNew results:\n 2 new lower bounds\n",
                               0),
              0u)
        << run.output;
    std::string text = ReadFile(scratch / "S.csv");
    EXPECT_NE(text.find("\n1;a.rcp;0;0;5;CPM;0;9;"), std::string::npos) << text;
    EXPECT_NE(text.find("\n2;absent.rcp;0;0;-1;-1;"), std::string::npos) << text;
    EXPECT_NE(text.find("\n3;b.rcp;0;0;5;CPM;0;9;"), std::string::npos) << text;
}

// "dataPath" followed by nothing sets no folder: the instance is looked for
// in the working folder, and with an empty standard input the question for
// the folder is asked once and given up.
TEST(QuandrelReset, ShortDataPathSetsNoFolder)
{
    ScratchFolder scratch;
    WriteFile(scratch / "S.csv", "Format;rcp\nID;Ref1;Ref2;Ref3\n1;absent.rcp;0;0\n");
    ProgramRun run = RunQuandrel(scratch.Path().string(), {"S.csv", "reset", "dataPath"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("\nInstance 1, file ./absent.rcp does not open.\nPath to morphology instances: "),
              std::string::npos)
        << run.output;
}

// A set of two instances in the working folder, the instances beside it.
void WriteTwoInstanceSet(const ScratchFolder& scratch)
{
    for (const char* name : {"three.rcp", "four.rcp"})
        std::filesystem::copy_file(std::string(QUANDREL_TEST_DATA) + "/dataset/" + name, scratch.Path() / name);
    WriteFile(scratch / "S.csv", "Format;rcp\nID;Ref1;Ref2;Ref3\n"
                                 "1;three.rcp;0;0;5;CPM;0;9;Sum PT;0;0;0;0\n"
                                 "2;four.rcp;0;0;6;CPM;0;6;1;0;0;0;0\n# Record sets:\nID;1\n");
}

TEST(QuandrelGeneration, WritesOneFileForEachInstanceNamedFromTheBase)
{
    ScratchFolder scratch;
    WriteTwoInstanceSet(scratch);
    std::filesystem::create_directories(scratch.Path() / "out");
    ProgramRun run = RunQuandrel(scratch.Path().string(), {"S.csv", "out\\g"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "\nFile out\\g1.rcp saved.\nFile out\\g2.rcp saved.\n");
    EXPECT_TRUE(std::filesystem::exists(scratch.Path() / "out" / "g1.rcp"));
    EXPECT_TRUE(std::filesystem::exists(scratch.Path() / "out" / "g2.rcp"));
}

TEST(QuandrelSubset, WritesTheNewSetFile)
{
    ScratchFolder scratch;
    WriteTwoInstanceSet(scratch);
    ProgramRun run = RunQuandrel(scratch.Path().string(), {"S.csv", "T.csv", "open"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output,
              "\nSet file T.csv created with 1 instances from S.csv set. \nOpen the file and update the necessary "
              "data. Keep the ID of instances, to allow\nto use the same result file for updating both, the set "
              "and the subset.\n");
    EXPECT_EQ(ReadFile(scratch / "T.csv"), "Format;rcp\nID;Ref1;Ref2;Ref3\n1;three.rcp;0;0;5;CPM;0;9;Sum PT;0;0;0;0\n"
                                           "# Record sets:\nID;1\n");
}

// The source set file is never the target, however the target is written.
TEST(QuandrelSubset, TargetNamingTheSourceIsRefused)
{
    ScratchFolder scratch;
    WriteTwoInstanceSet(scratch);
    const std::string before = ReadFile(scratch / "S.csv");
    for (const char* target : {"S.csv", "./S.csv", ".\\S.csv"}) {
        ProgramRun run = RunQuandrel(scratch.Path().string(), {"S.csv", target, "1"});
        EXPECT_EQ(run.output, "\nSubset file " + std::string(target) +
                                  " is the set file S.csv itself: a subset is written to a file of its own.\n");
        EXPECT_EQ(ReadFile(scratch / "S.csv"), before);
    }
}

// A mistyped selection names no instance: the console says so, item by item,
// and no subset file is created.
TEST(QuandrelSubset, MistypedSelectionCreatesNoFile)
{
    ScratchFolder scratch;
    WriteTwoInstanceSet(scratch);
    for (const char* selection : {"abc", "1,2", "1-2:0"}) {
        ProgramRun run = RunQuandrel(scratch.Path().string(), {"S.csv", "sub.csv", selection});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, "\nSubset item \"" + std::string(selection) +
                                  "\" is not valid: it selects no instance.\nThe selection \"" + selection +
                                  "\" selects no instance of S.csv: set file sub.csv not created.\n");
        EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "sub.csv")) << selection;
    }
}

// The road the README shows on the example set: reset, upload of the example
// results file, subset. The example results must stay acceptable.
TEST(QuandrelExample, ResetUploadAndSubsetOfTheExampleSet)
{
    ScratchFolder scratch;
    std::filesystem::copy(std::string(QUANDREL_TEST_DATA) + "/../../examples", scratch.Path(),
                          std::filesystem::copy_options::recursive);
    const std::string dataPath = "dataPath:" + scratch.Prefix() + ":" + scratch.Prefix();
    RunQuandrel(scratch.Path().string(), {"example.csv", "reset", dataPath});
    ProgramRun upload = RunQuandrel(scratch.Path().string(), {"example.csv", "results.csv", dataPath});
    EXPECT_NE(upload.output.find("\nNew results:\n 3 new upper bounds\n"), std::string::npos) << upload.output;
    EXPECT_NE(upload.output.find("\nResults saved in example.csv\nBKS saved in example_BKS.csv"), std::string::npos)
        << upload.output;
    ProgramRun subset = RunQuandrel(scratch.Path().string(), {"example.csv", "example-sub.csv", "1-3"});
    EXPECT_NE(subset.output.find("\nSet file example-sub.csv created with 3 instances from example.csv set."),
              std::string::npos)
        << subset.output;
    const std::string text = ReadFile(scratch / "example-sub.csv");
    EXPECT_NE(text.find("\n3;pat3.rcp;0;0;19;Capacity LB;0;23;1;5;"), std::string::npos) << text;
    EXPECT_EQ(text.find("\n4;"), std::string::npos) << text;
    EXPECT_NE(text.find("\n# Record sets:\nID;1\n# Author(s);Example author\n"), std::string::npos) << text;
}

}  // namespace
