// Files whose reading fails, run as the program itself: a set file that
// memory cannot hold, a set or best-known-solutions file on a device that
// fails or never ends, an instance or resource-set file whose read fails.
// Each is said by name, the program ends normally, and no file changes.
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

// Quandrel in folder with arguments and no input, under a limit of kilobytes
// of address space (0: none).
dataset_test::CommandRun RunQuandrel(const ScratchFolder& folder, const std::string& arguments, long kilobytes = 0)
{
    std::string command = "cd '" + folder.Path().string() + "' && ";
    if (kilobytes > 0) command += "ulimit -v " + std::to_string(kilobytes) + " && ";
    command += "'" + std::string(QUANDREL_BIN) + "/quandrel' " + arguments + " </dev/null 2>&1";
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
struct MemoryCase {
    const char* name;
    const char* arguments;
    long kilobytes;
};

void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.name; }

class SetFileBeyondMemory : public testing::TestWithParam<MemoryCase> {};

// A cell of 30 MB in row 2. Under 24 MB the line cannot be held at all;
// under 45 MB its text cannot grow to it; under 60 MB the text is held and
// its cell cannot be (the text takes 32 MB, the cell 30 more). A reset and
// an upload used to write the rows before the failure back as the whole set
// file, or ended in std::bad_alloc.
TEST_P(SetFileBeyondMemory, IsLeftWholeWithAMessage)
{
    const MemoryCase& c = GetParam();
    ScratchFolder folder;
    WriteFile(folder / "a.rcp", kPatterson);
    WriteFile(folder / "S.csv", SetText(";" + std::string(30'000'000, 'x')));
    WriteFile(folder / "R.csv", kResults);
    const auto before = FolderState(folder);
    const dataset_test::CommandRun run = RunQuandrel(folder, c.arguments, c.kilobytes);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("\nFile S.csv cannot be read: out of memory."), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Results saved"), std::string::npos) << run.output;
    EXPECT_TRUE(FolderState(folder) == before);
}

INSTANTIATE_TEST_SUITE_P(Limits, SetFileBeyondMemory,
                         testing::Values(MemoryCase{"Reset24", "S.csv reset", 24'000},
                                         MemoryCase{"Reset45", "S.csv reset", 45'000},
                                         MemoryCase{"Reset60", "S.csv reset", 60'000},
                                         MemoryCase{"Upload24", "S.csv R.csv", 24'000},
                                         MemoryCase{"Upload45", "S.csv R.csv", 45'000},
                                         MemoryCase{"Upload60", "S.csv R.csv", 60'000}),
                         [](const testing::TestParamInfo<MemoryCase>& p) { return std::string(p.param.name); });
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
