// Instance generation: file names, messages, the files passed over, and the
// copies of SAT-based instances.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "DatasetTestSupport.h"
#include "dataset/Generation.h"
#include "dataset/Initiation.h"
#include "dataset/SetFile.h"
#include "rcpsp/CRCPSP.h"

namespace {

using dataset_test::ReadFile;
using dataset_test::ScratchFolder;
using dataset_test::WriteFile;

// Two activities that take no time: simplified, nothing is left to write.
const char* const kNoActivities = "4 1\n4\n0 0 2 2 3\n0 1 1 4\n0 1 1 4\n0 0 0\n";

// Each test works in a scratch folder that is also the working folder (see
// WorkingScratch).
class Generation : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"three.rcp", "four.rcp"})
            std::filesystem::copy_file(std::string(QUANDREL_TEST_DATA) + "/dataset/" + name, scratch_ / name);
        std::filesystem::copy_file(std::string(QUANDREL_TEST_DATA) + "/initiation/broken.rcp",
                                   scratch_ / "broken.rcp");
        WriteFile(scratch_ / "none.rcp", kNoActivities);
    }

    std::string Run(const std::string& setText, const char* base)
    {
        WriteFile(scratch_ / "S.csv", setText);
        testing::internal::CaptureStdout();
        GenerateInstanceSet("S.csv", base);
        return testing::internal::GetCapturedStdout();
    }

    // The names of the files in the working folder other than the inputs.
    std::vector<std::string> Written() const
    {
        const std::set<std::string> inputs = {"S.csv", "three.rcp", "four.rcp", "broken.rcp", "none.rcp"};
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch_.Path())) {
            const std::string name = std::filesystem::relative(entry.path(), scratch_.Path()).string();
            if (entry.is_regular_file() && !inputs.count(name)) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    dataset_test::WorkingScratch scratch_;
};

std::string Row(int id, const char* file) { return std::to_string(id) + ";" + file + ";0;0;0;0;0;0;0;0;0;0;0\n"; }

const std::string kHead = "Format;rcp\nID;Ref1;Ref2;Ref3\n";

TEST_F(Generation, NamesFilesByBaseAndId)
{
    EXPECT_EQ(Run(kHead + Row(4, "three.rcp") + Row(7, "four.rcp") + Row(9, "three.rcp"), "Inst"),
              "\nFile Inst4.rcp saved.\nFile Inst7.rcp saved.\nFile Inst9.rcp saved.");
    EXPECT_EQ(Written(), (std::vector<std::string>{"Inst4.rcp", "Inst7.rcp", "Inst9.rcp"}));
}

// A missing or damaged instance file and an instance without activities
// get no file; the run goes on with the next instance row and ends at the
// first row after them that is not one.
TEST_F(Generation, PassesOverInstancesThatDoNotLoadAndEndsAfterTheInstanceRows)
{
    const std::string shown =
        Run(kHead + Row(1, "absent.rcp") + Row(2, "broken.rcp") + Row(3, "none.rcp") + Row(4, "three.rcp") +
                "# Record sets:\n" + Row(5, "four.rcp"),
            "Inst");
    EXPECT_EQ(shown,
              "\nInstance 1, file ./absent.rcp does not open.\nPath to morphology instances: "
              "\nInstance 2, file ./broken.rcp is not a valid instance file."
              "\nInstance 3 has no activities, file Inst3.rcp not written."
              "\nFile Inst4.rcp saved.");
    EXPECT_EQ(Written(), (std::vector<std::string>{"Inst4.rcp"}));
}

TEST_F(Generation, WithoutSimplificationZeroDurationActivitiesAreWritten)
{
    g_simplify = 0;
    EXPECT_EQ(Run(kHead + Row(3, "none.rcp"), "Inst"), "\nFile Inst3.rcp saved.");
}

TEST_F(Generation, RowsBeforeTheFirstInstanceRowAreSkipped)
{
    EXPECT_EQ(Run("Title;t\n" + kHead + "Note;x\n" + Row(0, "three.rcp") + Row(2, "three.rcp"), "Inst"),
              "\nFile Inst2.rcp saved.");
}

TEST_F(Generation, BaseWithBackslashesNamesAFolder)
{
    std::filesystem::create_directories(scratch_.Path() / "out");
    EXPECT_EQ(Run(kHead + Row(4, "three.rcp"), "out\\Inst"), "\nFile out\\Inst4.rcp saved.");
    EXPECT_TRUE(std::filesystem::exists(scratch_.Path() / "out" / "Inst4.rcp"));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch_.Path()))
        EXPECT_EQ(entry.path().filename().string().find('\\'), std::string::npos) << entry.path();
}

// A file that cannot be written is reported and never called saved; a file
// of an earlier run stays as it was.
TEST_F(Generation, FileThatCannotBeWrittenIsReportedNotSaved)
{
    EXPECT_EQ(Run(kHead + Row(4, "three.rcp") + Row(5, "four.rcp"), "absent/Inst"),
              "File absent/Inst4.rcp could not be open for writing."
              "File absent/Inst5.rcp could not be open for writing.");
    EXPECT_FALSE(std::filesystem::exists(scratch_.Path() / "absent"));
}

// A file that cannot be written whole (here the disk is full after 20
// bytes) leaves the file of an earlier run as it was, and no temporary file:
// for a written instance and for a copied SAT-based one alike.
TEST_F(Generation, FileWrittenPartlyLeavesTheOldFileWhole)
{
    std::filesystem::copy_file(std::string(QUANDREL_TEST_DATA) + "/upload/sat.rcs", scratch_ / "sat.rcs");
    struct Case {
        const char* set;
        const char* file;
    };
    const Case cases[] = {{"Format;rcp\nID;Ref1;Ref2;Ref3\n4;three.rcp;0;0;0;0;0;0;0;0;0;0;0\n", "Inst4.rcp"},
                          {"Format;rcs\nID;Ref1;Ref2;Ref3\n4;sat.rcs;0;0;0;0;0;0;0;0;0;0;0\n", "Inst4.rcs"}};
    const std::string old = "an earlier run\n";
    for (const Case& c : cases) {
        WriteFile(scratch_ / "S.csv", c.set);
        WriteFile(scratch_ / c.file, old);
        const std::string shown = dataset_test::RunWithFileSizeLimit(20, [] { GenerateInstanceSet("S.csv", "Inst"); });
        EXPECT_EQ(shown, "File " + std::string(c.file) + " could not be open for writing.");
        EXPECT_EQ(ReadFile(scratch_ / c.file), old) << c.file;
        EXPECT_EQ(Written(), (std::vector<std::string>{c.file, "sat.rcs"})) << c.file;
        std::filesystem::remove(scratch_ / c.file);
    }
}

TEST_F(Generation, MissingSetFileIsReported)
{
    testing::internal::CaptureStdout();
    GenerateInstanceSet("absent.csv", "Inst");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nCannot open absent.csv file.");
    EXPECT_EQ(Written(), std::vector<std::string>{});
}

// An instance with a SAT part is copied as its file holds it, whatever the
// bytes: a byte-order mark, CR LF line ends and a NUL stay.
TEST_F(Generation, SatBasedInstanceIsCopiedByteForByte)
{
    const std::string bytes = std::string("\xEF\xBB\xBFp satk 3 1\r\n1 2 -3 0\r\n", 25) + std::string(1, '\0') + "end";
    WriteFile(scratch_ / "inst.rcs", bytes);
    CRCPSP engine;
    FILE* file = std::fopen("three.rcp", "r");
    ASSERT_NE(file, nullptr);
    engine.SetParameter(0, 1);
    engine.LoadInstance(file);
    std::fclose(file);
    ASSERT_TRUE(engine.SATPart().SetVariables(engine.ActivityCount() + 2));

    testing::internal::CaptureStdout();
    GenerateInstance(engine, "Copy", 12, "inst.rcs", 1);
    GenerateInstance(engine, "absent/Copy", 13, "inst.rcs", 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "File absent/Copy13.rcs could not be open for writing.");
    EXPECT_EQ(ReadFile(scratch_ / "Copy12.rcs"), bytes);
    EXPECT_FALSE(std::filesystem::exists(scratch_.Path() / "Copy12.rcp"));
}

// A chain 1 -> 2 -> 3 -> 4 in which 2 and 3 take no time.
const char* const kChainWithZeros = "6 1\n4\n0 0 1 2\n3 2 1 3\n0 1 1 4\n0 1 1 5\n2 3 1 6\n0 0 0\n";

void LoadFile(CRCPSP& engine, const std::string& path, int32_t format)
{
    FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr) << path;
    engine.SetParameter(0, format);
    engine.LoadInstance(file);
    std::fclose(file);
}

// Everything the writers carry: activities, modes with durations and
// requirements, capacities and arcs.
void ExpectSameInstance(CRCPSP& written, CRCPSP& expected)
{
    ASSERT_EQ(written.ActivityCount(), expected.ActivityCount());
    ASSERT_EQ(written.ResourceCount(), expected.ResourceCount());
    EXPECT_EQ(written.RenewableCount(), expected.RenewableCount());
    for (int32_t k = 1; k <= expected.ResourceCount(); ++k) EXPECT_EQ(written.Capacity(k), expected.Capacity(k));
    for (int32_t a = 0; a <= expected.ActivityCount() + 1; ++a) {
        ASSERT_EQ(written.ModeCount(a), expected.ModeCount(a)) << a;
        for (int32_t m = 1; m <= expected.ModeCount(a); ++m) {
            if (expected.multiMode) {
                EXPECT_EQ(written.ModeDuration(a, m), expected.ModeDuration(a, m)) << a;
            }
            for (int32_t k = 1; k <= expected.ResourceCount(); ++k)
                EXPECT_EQ(written.Requirement(a, k, m), expected.Requirement(a, k, m)) << a << " " << k;
        }
        if (!expected.multiMode) {
            EXPECT_EQ(written.Duration(a), expected.Duration(a)) << a;
        }
        ASSERT_EQ(written.SuccessorCount(a), expected.SuccessorCount(a)) << a;
        for (int32_t j = 1; j <= expected.SuccessorCount(a); ++j)
            EXPECT_EQ(written.Successor(a, j), expected.Successor(a, j)) << a;
    }
}

// Resources and modes of all activities together.
int32_t InstanceSize(CRCPSP& engine)
{
    int32_t size = engine.ResourceCount();
    for (int32_t a = 1; a <= engine.ActivityCount(); ++a) size += engine.ModeCount(a);
    return size;
}

TEST_F(Generation, SimplifiedInstanceLosesItsZeroDurationActivities)
{
    WriteFile(scratch_ / "chain.rcp", kChainWithZeros);
    EXPECT_EQ(Run(kHead + Row(1, "chain.rcp"), "Inst"), "\nFile Inst1.rcp saved.");
    CRCPSP written;
    LoadFile(written, "Inst1.rcp", 1);
    ASSERT_EQ(written.ActivityCount(), 2);
    EXPECT_EQ(written.Duration(1), 3);
    EXPECT_EQ(written.Duration(2), 2);
    // The chain is bridged: activity 1 precedes activity 2 (the removals may
    // store the bridging arc more than once).
    ASSERT_GE(written.SuccessorCount(1), 1);
    for (int32_t j = 1; j <= written.SuccessorCount(1); ++j) EXPECT_EQ(written.Successor(1, j), 2);
}

TEST_F(Generation, NotSimplifiedInstanceIsWrittenAsLoaded)
{
    g_simplify = 0;
    WriteFile(scratch_ / "chain.rcp", kChainWithZeros);
    EXPECT_EQ(Run(kHead + Row(1, "chain.rcp"), "Inst"), "\nFile Inst1.rcp saved.");
    CRCPSP written;
    CRCPSP loaded;
    LoadFile(written, "Inst1.rcp", 1);
    LoadFile(loaded, "chain.rcp", 1);
    ExpectSameInstance(written, loaded);
}

// A multi-mode instance is written in the PSPLIB format as ".mm", after its
// irrelevant resources and dominated modes went: it reads back as the
// simplified instance. In dominated.mm the simplification removes a resource
// and a mode; modes.mm keeps its two modes per activity.
TEST_F(Generation, MultiModeInstanceIsWrittenSimplifiedInThePsplibFormat)
{
    for (const char* fixture : {"dominated.mm", "modes.mm"}) {
        SCOPED_TRACE(fixture);
        std::filesystem::copy_file(std::string(QUANDREL_TEST_DATA) + "/initiation/" + fixture, scratch_ / fixture);
        EXPECT_EQ(Run("Format;mm\nID;Ref1;Ref2;Ref3\n" + Row(6, fixture), "Inst"), "\nFile Inst6.mm saved.");
        CRCPSP written;
        CRCPSP expected;
        LoadFile(written, "Inst6.mm", 0);
        LoadFile(expected, fixture, 0);
        const int32_t loadedSize = InstanceSize(expected);
        SimplifyInstance(expected);
        if (std::string(fixture) == "dominated.mm") {
            EXPECT_LT(InstanceSize(expected), loadedSize);
        }
        ExpectSameInstance(written, expected);
    }
}

// A chain of 30 activities without duration between two that take time
// would bridge 2^30 arcs when simplified: no file for it, and the next
// instance is written.
TEST_F(Generation, ASimplificationThatWouldExplodeWritesNoFile)
{
    std::string chain = "34 0\n0 1 2\n1 1 3\n";
    for (int j = 3; j <= 32; ++j) chain += "0 1 " + std::to_string(j + 1) + "\n";
    chain += "1 1 34\n0 0\n";
    WriteFile(scratch_ / "chain.rcp", chain);
    EXPECT_EQ(Run(kHead + Row(1, "chain.rcp") + Row(2, "three.rcp"), "Inst"),
              "\nInstance 1: removing its activities of duration 0 would store more than 4194304 precedences."
              "\nFile Inst2.rcp saved.");
    EXPECT_EQ(Written(), (std::vector<std::string>{"Inst2.rcp", "chain.rcp"}));
}

}  // namespace
