// Files whose reading fails, run as the program itself: a set file that
// memory cannot hold, a set or best-known-solutions file on a device that
// fails or never ends, an instance or resource-set file whose read fails.
// Each is said by name, the program ends normally, and no file changes.
// And instances that memory cannot hold, under limits of address space:
// each row is computed or said not to fit, and the program ends normally.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "DatasetTestSupport.h"
#include "tests/rcpsp/load_instance.h"

namespace {

using dataset_test::ReadFile;
using dataset_test::ScratchFolder;
using dataset_test::WriteFile;

namespace fs = std::filesystem;

// Quandrel in folder with arguments and its input from the file input, under
// a limit of kilobytes of address space (0: none).
dataset_test::CommandRun RunQuandrel(const ScratchFolder& folder, const std::string& arguments, long kilobytes = 0,
                                     const std::string& input = "/dev/null")
{
    std::string command = "cd '" + folder.Path().string() + "' && ";
    if (kilobytes > 0) command += "ulimit -v " + std::to_string(kilobytes) + " && ";
    command += "'" + std::string(QUANDREL_BIN) + "/quandrel' " + arguments + " <'" + input + "' 2>&1";
    return dataset_test::RunCommand(command);
}

// Every entry of the folder: the bytes of a file, the target of a link.
std::map<std::string, std::string> FolderState(const ScratchFolder& folder)
{
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        const std::string name = entry.path().filename().string();
        state[name] = entry.is_symlink() ? "-> " + fs::read_symlink(entry.path()).string()
                                         : ReadFile(entry.path().string());
    }
    return state;
}

const std::string kPatterson = ReadFile(test_rcpsp::DataFile("readers", "tiny.rcp"));

// Three rows of one small instance, already reset, so that a run that reads
// the whole file changes nothing either way; and a claim that a solution
// check or an upload would take.
std::string SetText(const std::string& extraCell = "")
{
    return "Format;rcp\nID;Ref1;Ref2;Ref3\n1;a.rcp;0;0\n2;a.rcp;0;0" + extraCell + "\n3;a.rcp;0;0\n";
}
const std::string kResults = "# Author(s);A. Tester\nID;Type;Value;Time;Solution\n1;lower bound;5;0\n";

#if !defined(__SANITIZE_ADDRESS__)
// A set of one open instance (three.rcp: bounds 4 and 9, a best makespan of
// 7), its best-known-solutions file, and a results file with a new upper
// bound and its schedule: an upload writes both files.
const std::string kOpenSet =
    "Format;rcp\nID;Ref1;Ref2;Ref3;LB value;LB ref;LB time;UB value;UB ref;UB time;OPT value;OPT ref;OPT time;CPM\n"
    "1;three.rcp;0;0;4;CPM;0;9;Sum PT;0;0;0;0;4\n";
const std::string kOpenBKS = "ID;Type;Value;Time;Solution\n1;heuristic;8;0\n";
const std::string kNewUpperBound = "# Author(s);A. Tester\nID;Type;Value;Time;Solution\n1;heuristic;7;0;0;0;0;3;7\n";

struct MemoryCase {
    const char* name;
    const char* longFile;  // the file that ends in a row with a cell of 30 MB
    const char* arguments;
    long kilobytes;
};

void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.name; }

class FileBeyondMemory : public testing::TestWithParam<MemoryCase> {};

// A cell of 30 MB after the first rows of one of the files. Under 24 MB the
// line cannot be held at all; under 45 MB its text cannot grow to it; under
// 60 MB the text is held and its cell cannot be (the text takes 32 MB, the
// cell 30 more). A reset and an upload used to write the rows before the
// failure back as the whole set file, or ended in std::bad_alloc; an upload
// that took a best-known-solutions file read in part as read replaced it by
// an empty one, and every solution in it was lost.
TEST_P(FileBeyondMemory, IsLeftWholeWithAMessage)
{
    const MemoryCase& c = GetParam();
    ScratchFolder folder;
    WriteFile(folder / "three.rcp", ReadFile(std::string(QUANDREL_TEST_DATA) + "/upload/three.rcp"));
    WriteFile(folder / "S.csv", kOpenSet);
    WriteFile(folder / "S_BKS.csv", kOpenBKS);
    WriteFile(folder / "R.csv", kNewUpperBound);
    const std::string longFile = folder / c.longFile;
    WriteFile(longFile, ReadFile(longFile) + "2;" + std::string(30'000'000, 'x') + "\n");
    const auto before = FolderState(folder);
    const dataset_test::CommandRun run = RunQuandrel(folder, c.arguments, c.kilobytes);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("\nFile " + std::string(c.longFile) + " cannot be read: out of memory.\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("saved"), std::string::npos) << run.output;
    EXPECT_TRUE(FolderState(folder) == before);
}

INSTANTIATE_TEST_SUITE_P(Limits, FileBeyondMemory,
                         testing::Values(MemoryCase{"SetReset24", "S.csv", "S.csv reset", 24'000},
                                         MemoryCase{"SetReset45", "S.csv", "S.csv reset", 45'000},
                                         MemoryCase{"SetReset60", "S.csv", "S.csv reset", 60'000},
                                         MemoryCase{"SetUpload24", "S.csv", "S.csv R.csv", 24'000},
                                         MemoryCase{"SetUpload45", "S.csv", "S.csv R.csv", 45'000},
                                         MemoryCase{"SetUpload60", "S.csv", "S.csv R.csv", 60'000},
                                         MemoryCase{"BKSUpload24", "S_BKS.csv", "S.csv R.csv", 24'000},
                                         MemoryCase{"BKSUpload45", "S_BKS.csv", "S.csv R.csv", 45'000},
                                         MemoryCase{"BKSUpload60", "S_BKS.csv", "S.csv R.csv", 60'000},
                                         MemoryCase{"ResultsUpload24", "R.csv", "S.csv R.csv", 24'000},
                                         MemoryCase{"ResultsUpload60", "R.csv", "S.csv R.csv", 60'000}),
                         [](const testing::TestParamInfo<MemoryCase>& p) { return std::string(p.param.name); });

namespace {

// The small SAT-based fixture with count more clauses that share their
// literals: a SAT part as large as memory allows, or larger.
std::string SATInstanceWithClauses(int count)
{
    std::string instance = ReadFile(std::string(QUANDREL_TEST_DATA) + "/upload/sat.rcs");
    std::string clauses;
    for (int k = 0; k < count; ++k) clauses += "1 2 3 4 0\n";
    instance.replace(instance.find("p satk 5 5\n"), 11, "p satk 5 " + std::to_string(count + 5) + "\n" + clauses);
    return instance;
}

}  // namespace

// A claim on a SAT-based instance of 400,000 clauses, which memory holds
// once, with its source left out: checking it copies the clauses before the
// first literal contradicts them. Under 70 MB that copy does not fit: the
// claim is left unchecked, as one whose instance does not load, instead of
// ending the program.
TEST(ClaimBeyondMemory, IsLeftUnchecked)
{
    ScratchFolder folder;
    WriteFile(folder / "sat.rcs", SATInstanceWithClauses(400'000));
    WriteFile(folder / "S.csv", "Format;rcs\nID;Ref1;Ref2;Ref3;LB value;LB ref;LB time;UB value;UB ref;UB time;"
                                "OPT value;OPT ref;OPT time\n1;sat.rcs;0;0;4;CPM;0;12;Sum PT;0;0;0;0\n");
    WriteFile(folder / "R.csv", "# Author(s);A. Tester\nID;Type;Value;Time;Solution\n1;heuristic;4;0;fttft;0;0;0;4\n");
    const auto before = FolderState(folder);
    const dataset_test::CommandRun run = RunQuandrel(folder, "S.csv R.csv", 70'000);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.rfind("\nOut of memory.\nResult row 3 (1): instance 1 (./sat.rcs) could not be checked", 0),
              0u)
        << run.output.substr(0, 1000);
    EXPECT_TRUE(FolderState(folder) == before);
}

// The answer to the question for an instance folder is a line without end
// (NUL bytes) that memory cannot hold: the question is answered as given up,
// the claim is left unchecked, and nothing is written.
TEST(AnswerBeyondMemory, GivesUpTheFolder)
{
    ScratchFolder folder;  // three.rcp is not there
    WriteFile(folder / "S.csv", kOpenSet);
    WriteFile(folder / "S_BKS.csv", kOpenBKS);
    WriteFile(folder / "R.csv", kNewUpperBound);
    const auto before = FolderState(folder);
    const dataset_test::CommandRun run = RunQuandrel(folder, "S.csv R.csv", 60'000, "/dev/zero");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("\nPath to morphology instances: \nInstance 1 from set S.csv cannot be open."),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(FolderState(folder) == before);
}

// A Patterson instance of 498 activities of duration 1, each needing one unit
// of a resource of 10 and followed by the sink alone; its bounds are 50 and
// 498.
std::string WideInstance()
{
    std::string text = "500 1\n10\n0 0 498";
    for (int a = 2; a <= 499; ++a) text += " " + std::to_string(a);
    text += "\n";
    for (int a = 2; a <= 499; ++a) text += "1 1 1 500\n";
    return text + "0 0 0\n";
}
const char* const kWideComputed = "2;wide.rcp;0;0;50;Capacity LB;0;498;Sum PT;";

// Resource set "s" of the instance file: resources of 5, and demands of 1
// on every one of them for the first 30 activities.
std::string ResourceSet(const std::string& instance, int resources)
{
    std::string fives, ones;
    for (int k = 0; k < resources; ++k) {
        fives += "5 ";
        ones += "1 ";
    }
    std::string text =
        "File " + instance + " s\nNumber " + std::to_string(resources) + "\nResource\n" + fives + "\nx\n";
    for (int a = 1; a <= 30; ++a) text += ones + "\n";
    return text;
}

struct RowMemoryCase {
    const char* name;
    const char* instance;     // of both rows
    const char* resourceSet;  // of the first row
    const char* computed;     // how the second row, without it, begins once computed
    long kilobytes;
};

void PrintTo(const RowMemoryCase& c, std::ostream* out) { *out << c.name; }

class RowBeyondMemory : public testing::TestWithParam<RowMemoryCase> {};

// A row whose resource-set file, or whose instance once its resource set is
// applied, is more than memory holds: the row is said to need more memory,
// naming the resource-set file, and keeps no values; the next row, the same
// instance without the resource set, is computed. long.txt has a cell of 30
// MB, held by none of these limits. wide.txt is read under every limit;
// applying it runs out of memory under 40 and 50 MB, the preprocessing after
// it under 60 and 80 MB. Applying it ended the program, and the second row
// was said not to fit under 80 MB because the engine kept the rows of the
// first.
TEST_P(RowBeyondMemory, IsSaidAndTheNextRowComputed)
{
    const RowMemoryCase& c = GetParam();
    ScratchFolder folder;
    WriteFile(folder / "a.rcp", kPatterson);
    WriteFile(folder / "wide.rcp", WideInstance());
    WriteFile(folder / "long.txt", "File a.rcp s\nNumber 1\n" + std::string(30'000'000, '1') + "\n");
    WriteFile(folder / "wide.txt", ResourceSet("wide.rcp", 10'000));
    const std::string first = "1;" + std::string(c.instance) + ";" + c.resourceSet + ";s";
    WriteFile(folder / "S.csv",
              "Format;rcp\nID;Ref1;Ref2;Ref3\n" + first + "\n2;" + std::string(c.instance) + ";0;0\n");
    const dataset_test::CommandRun run = RunQuandrel(folder, "S.csv reset", c.kilobytes);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("\nInstance 1, file ./" + std::string(c.resourceSet) +
                              ": not enough memory for this instance.\nNew results:"),
              std::string::npos)
        << run.output;
    const std::string set = ReadFile(folder / "S.csv");
    EXPECT_NE(set.find("\n" + first + ";-1;-1;"), std::string::npos) << set;
    EXPECT_NE(set.find("\n" + std::string(c.computed)), std::string::npos) << set;
}

INSTANTIATE_TEST_SUITE_P(
    Limits, RowBeyondMemory,
    testing::Values(RowMemoryCase{"LongCell24", "a.rcp", "long.txt", "2;a.rcp;0;0;5;CPM;0;5;CPM;", 24'000},
                    RowMemoryCase{"LongCell45", "a.rcp", "long.txt", "2;a.rcp;0;0;5;CPM;0;5;CPM;", 45'000},
                    RowMemoryCase{"Applying40", "wide.rcp", "wide.txt", kWideComputed, 40'000},
                    RowMemoryCase{"Applying50", "wide.rcp", "wide.txt", kWideComputed, 50'000},
                    RowMemoryCase{"Preprocessing60", "wide.rcp", "wide.txt", kWideComputed, 60'000},
                    RowMemoryCase{"Preprocessing80", "wide.rcp", "wide.txt", kWideComputed, 80'000}),
    [](const testing::TestParamInfo<RowMemoryCase>& p) { return std::string(p.param.name); });

// Whether a row of a run was said not to fit, with or without its file.
bool SaidNotToFit(const std::string& output, const std::string& id)
{
    const std::string said = ": not enough memory for this instance.\n";
    if (output.find("\nInstance " + id + said) != std::string::npos) return true;
    for (size_t at = output.find("\nInstance " + id + ", file "); at != std::string::npos;
         at = output.find("\nInstance " + id + ", file ", at + 1)) {
        const size_t end = output.find('\n', at + 1);
        if (end != std::string::npos && output.compare(end + 1 - said.size(), said.size(), said) == 0) return true;
    }
    return false;
}

// A complete order of 1,000 activities of duration 1 (499,500 arcs: each
// activity before every later one), each needing one unit of a resource of
// 10; its bounds are both 1,000.
std::string CompleteOrder()
{
    std::string text = "1002 1\n10\n0 0 1 2\n";
    for (int a = 2; a <= 1001; ++a) {
        text += "1 1 " + std::to_string(1002 - a);
        for (int b = a + 1; b <= 1002; ++b) text += " " + std::to_string(b);
        text += "\n";
    }
    return text + "0 0 0\n";
}

class CompleteOrderBeyondMemory : public testing::TestWithParam<long> {};

// The complete order with a resource set of 2,000 resources, then the same
// instance without it. Each row is computed or said not to fit, and the
// program ends normally: giving back the rows of the arcs once memory had
// run out needed memory itself, and the program ended in std::bad_alloc.
TEST_P(CompleteOrderBeyondMemory, EachRowIsComputedOrSaid)
{
    ScratchFolder folder;
    WriteFile(folder / "order.rcp", CompleteOrder());
    WriteFile(folder / "many.txt", ResourceSet("order.rcp", 2'000));
    WriteFile(folder / "S.csv", "Format;rcp\nID;Ref1;Ref2;Ref3\n1;order.rcp;many.txt;s\n2;order.rcp;0;0\n");
    const dataset_test::CommandRun run = RunQuandrel(folder, "S.csv reset", GetParam());
    EXPECT_TRUE(run.exitCode >= 0 && run.exitCode < 128) << run.exitCode << run.output;
    const std::string set = ReadFile(folder / "S.csv");
    for (const char* row : {"1;order.rcp;many.txt;s;", "2;order.rcp;0;0;"}) {
        const std::string id(row, 1);
        const bool computed = set.find(std::string("\n") + row + "1000;CPM;0;1000;CPM;") != std::string::npos;
        const bool cleared = set.find(std::string("\n") + row + "-1;-1;") != std::string::npos;
        EXPECT_TRUE(computed || (cleared && SaidNotToFit(run.output, id))) << row << "\n" << set << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, CompleteOrderBeyondMemory, testing::Values(24'000, 32'000, 40'000),
                         [](const testing::TestParamInfo<long>& p) { return std::to_string(p.param / 1000) + "MB"; });

// A SAT-based instance of 500,000 clauses whose SAT part memory cannot
// hold, read twice: each row is said not to fit, never said to be no valid
// instance file, which it is.
TEST(SATPartBeyondMemory, IsSaidAsMemory)
{
    ScratchFolder folder;
    WriteFile(folder / "sat.rcs", SATInstanceWithClauses(500'000));
    for (long kilobytes : {26'000L, 30'000L, 36'000L}) {
        WriteFile(folder / "S.csv", "Format;rcs\nID;Ref1;Ref2;Ref3\n1;sat.rcs;0;0\n2;sat.rcs;0;0\n");
        const dataset_test::CommandRun run = RunQuandrel(folder, "S.csv reset", kilobytes);
        EXPECT_EQ(run.exitCode, 0) << kilobytes;
        EXPECT_EQ(run.output.rfind("\nInstance 1, file ./sat.rcs: not enough memory for this instance.\n"
                                   "Instance 2, file ./sat.rcs: not enough memory for this instance.\n",
                                   0),
                  0u)
            << kilobytes << run.output;
    }
}

// A Patterson instance of 20,000 activities of duration 1, each needing one
// unit of a resource of 10 and followed by the sink alone; and a schedule of
// makespan 2,000, ten activities at a time.
std::string LargeInstance()
{
    std::string text = "20002 1\n10\n0 0 20000";
    for (int a = 2; a <= 20'001; ++a) text += " " + std::to_string(a);
    text += "\n";
    for (int a = 2; a <= 20'001; ++a) text += "1 1 1 20002\n";
    return text + "0 0 0\n";
}
std::string LargeSchedule()
{
    std::string text = "# Author(s);A. Tester\nID;Type;Value;Time;Solution\n1;heuristic;2000;0;0";
    for (int a = 1; a <= 20'000; ++a) text += ";" + std::to_string((a - 1) / 10);
    return text + ";2000\n";
}

struct LargeCase {
    const char* name;
    const char* arguments;
};

void PrintTo(const LargeCase& c, std::ostream* out) { *out << c.name; }

class LargeInstanceBeyondMemory : public testing::TestWithParam<LargeCase> {};

// Every operation on a set of the large instance, at limits where it runs
// out of memory at one step or another: the engine drops rows of 20,000
// activities (its list of kept rows grows to tens of thousands), and
// neither that nor anything after it may end the program. A limit at which
// the program cannot even start says nothing.
TEST_P(LargeInstanceBeyondMemory, EndsNormallyAtEveryLimit)
{
    const LargeCase& c = GetParam();
    const std::string instance = LargeInstance();
    const std::string schedule = LargeSchedule();
    for (long kilobytes = 10'000; kilobytes <= 20'000; kilobytes += 2'000) {
        ScratchFolder folder;
        if (RunQuandrel(folder, "", kilobytes).output.find("Quandrel tool usage") == std::string::npos) continue;
        WriteFile(folder / "big.rcp", instance);
        WriteFile(folder / "R.csv", schedule);
        WriteFile(folder / "S.csv",
                  "Format;rcp\nID;Ref1;Ref2;Ref3;LB value;LB ref;LB time;UB value;UB ref;UB time;OPT value;OPT ref;"
                  "OPT time;CPM\n1;big.rcp;0;0;2000;Capacity LB;0;20000;Sum PT;0;0;0;0;1\n"
                  "2;big.rcp;0;0;2000;Capacity LB;0;20000;Sum PT;0;0;0;0;1\n");
        const dataset_test::CommandRun run = RunQuandrel(folder, c.arguments, kilobytes);
        EXPECT_TRUE(run.exitCode >= 0 && run.exitCode < 128)
            << kilobytes << " KB: exit " << run.exitCode << run.output.substr(0, 1000);
        const std::string set = ReadFile(folder / "S.csv");
        EXPECT_NE(set.find("\n2;big.rcp;0;0;"), std::string::npos) << kilobytes << " KB:\n" << set;
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, LargeInstanceBeyondMemory,
                         testing::Values(LargeCase{"Reset", "S.csv reset"}, LargeCase{"Upload", "S.csv R.csv"},
                                         LargeCase{"Check", "S.csv R.csv checkSolution:1"},
                                         LargeCase{"Generation", "S.csv out"}),
                         [](const testing::TestParamInfo<LargeCase>& p) { return std::string(p.param.name); });
#endif

// The best-known-solutions file beside the set is a link to a device that
// gives NUL bytes without end: the upload refuses it by name at its first
// byte, instead of growing one line until the system ends the program.
TEST(EndlessBKSFile, IsRefusedByName)
{
    for (const char* device : {"/dev/zero", "/dev/full"}) {
        ScratchFolder folder;
        WriteFile(folder / "a.rcp", kPatterson);
        WriteFile(folder / "S.csv", SetText());
        WriteFile(folder / "R.csv", kResults);
        fs::create_symlink(device, folder / "S_BKS.csv");
        const auto before = FolderState(folder);
#if defined(__SANITIZE_ADDRESS__)
        const long limit = 0;
#else
        const long limit = 200'000;
#endif
        const dataset_test::CommandRun run = RunQuandrel(folder, "S.csv R.csv", limit);
        EXPECT_EQ(run.exitCode, 0) << device;
        EXPECT_EQ(run.output,
                  "\nFile S_BKS.csv is not a text table: line 1 goes on after a NUL byte or a carriage return.\n")
            << device;
        EXPECT_TRUE(FolderState(folder) == before) << device;
    }
}

class FileWhoseReadFails : public testing::Test {
protected:
    void SetUp() override
    {
        if (!dataset_test::ProcMemFailsItsReads()) GTEST_SKIP() << "/proc/self/mem does not fail its reads here";
    }
};

// A set file that opens and cannot be read: every operation that would
// rewrite it says so, and nothing is written.
TEST_F(FileWhoseReadFails, ASetFileIsRefusedByEveryOperation)
{
    const struct {
        const char* arguments;
        const char* output;
    } cases[] = {
        {"S.csv reset", "\nFile S.csv cannot be read: Input/output error.\nSet statistics:\nNumber of instances:\t 0\n"},
        {"S.csv R.csv", "\nFile S.csv cannot be read: Input/output error.\n"},
        {"S.csv R.csv checkSolution:1", "\nFile S.csv cannot be read: Input/output error.\n"},
        {"S.csv T.csv 1-3", "\nFile S.csv cannot be read: Input/output error.\n"},
        {"S.csv out", "\nFile S.csv cannot be read: Input/output error.\n"},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        WriteFile(folder / "a.rcp", kPatterson);
        WriteFile(folder / "R.csv", kResults);
        fs::create_symlink("/proc/self/mem", folder / "S.csv");
        const auto before = FolderState(folder);
        const dataset_test::CommandRun run = RunQuandrel(folder, c.arguments);
        EXPECT_EQ(run.exitCode, 0) << c.arguments;
        EXPECT_EQ(run.output, c.output) << c.arguments;
        EXPECT_TRUE(FolderState(folder) == before) << c.arguments;
    }
}

// An instance file, or a resource-set file, that opens and cannot be read
// fails its row as a file that does not open (its folder is not asked: it
// is there); the other rows are computed.
TEST_F(FileWhoseReadFails, AnInstanceOrResourceSetFailsItsRow)
{
    const struct {
        const char* name;
        std::string row;
        std::string says;
    } cases[] = {
        {"instance", "1;mem.rcp;0;0", "\nInstance 1, file ./mem.rcp does not open."},
        {"resource set", "1;a.rcp;mem.txt;1", "\nInstance 1, file ./mem.txt does not open."},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        WriteFile(folder / "a.rcp", kPatterson);
        fs::create_symlink("/proc/self/mem", folder / "mem.rcp");
        fs::create_symlink("/proc/self/mem", folder / "mem.txt");
        WriteFile(folder / "S.csv", "Format;rcp\nID;Ref1;Ref2;Ref3\n" + c.row + "\n2;a.rcp;0;0\n");
        const dataset_test::CommandRun run = RunQuandrel(folder, "S.csv reset");
        EXPECT_EQ(run.exitCode, 0) << c.name;
        EXPECT_EQ(run.output.rfind(c.says + "\nNew results:\n 1 new lower bounds", 0), 0u) << c.name << run.output;
        const std::string set = ReadFile(folder / "S.csv");
        EXPECT_NE(set.find("\n" + c.row + ";-1;-1;"), std::string::npos) << c.name << set;
        EXPECT_NE(set.find("\n2;a.rcp;0;0;5;CPM;0;"), std::string::npos) << c.name << set;
    }
}

}  // namespace
