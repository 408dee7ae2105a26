#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "DatasetTestSupport.h"
#include "dataset/SetFile.h"
#include "rcpsp/CRCPSP.h"
#include "tests/engine/FailingAllocations.h"

using namespace dataset_test;

namespace {

const std::string kData = std::string(QUANDREL_TEST_DATA) + "/dataset/";

// Rows of set_small.csv, by index.
enum : int32_t {
    kRowTitle = 0,
    kRowColumns = 2,
    kRowThree = 3,        // ID 1, three.rcp
    kRowThreeSetA = 4,    // ID 2, three.rcp with resource set setA
    kRowEmpty = 5,        // ID 3, a file that is no instance
    kRowFour = 6,         // ID 4, four.rcp
    kRowTwelveCells = 7,
    kRowIdZero = 8,
    kRowIdText = 9,
    kRowBigCount = 10,    // ID 8, absurd resource count
    kRowGarbage = 11,     // ID 9, capacity "x9"
    kRowMissing = 12,     // ID 10, missing.rcp
    kRowMissingSet = 13,  // ID 11, missing.txt
    kRowRecordSets = 14,
    kRowCount = 15,
};

class SetFileLoad : public testing::Test {
protected:
    void SetUp() override
    {
        // An unexpected question must get no answer rather than wait.
        FeedStdin("");
        // Forget the caches and the set of an earlier test.
        CSVTable none;
        LoadSetInstance("", engine, 1, nullptr, nullptr, &none);
        g_loadFormat = 1;
    }

    void FeedStdin(const std::string& text)
    {
        std::string input = scratch / "stdin.txt";
        WriteFile(input, text);
        ASSERT_NE(std::freopen(input.c_str(), "r", stdin), nullptr);
    }

    // Names the set file once (which resets the folders) and then points
    // both folders at dataFolder, as Quandrel's command line would.
    void Open(const std::string& dataFolder = kData)
    {
        EXPECT_EQ(Load(kRowTitle), 0);
        std::strcpy(g_instancePath, dataFolder.c_str());
        std::strcpy(g_resourcePath, dataFolder.c_str());
    }

    int32_t Load(int32_t row, std::string* name = nullptr, std::string* path = nullptr)
    {
        return LoadSetInstance(setFile.c_str(), engine, row, name, path, nullptr);
    }

    // Loads row with standard output captured into shown.
    int32_t LoadShown(int32_t row, std::string& shown)
    {
        testing::internal::CaptureStdout();
        int32_t id = Load(row);
        shown = testing::internal::GetCapturedStdout();
        return id;
    }

    ScratchFolder scratch;
    CRCPSP engine;
    std::string setFile = kData + "set_small.csv";
};

TEST_F(SetFileLoad, WalksTheRowsOfASet)
{
    Open();
    std::string name, path;
    EXPECT_EQ(Load(kRowColumns), 0);
    EXPECT_EQ(Load(kRowThree, &name, &path), 1);
    EXPECT_EQ(name, "three.rcp");
    EXPECT_EQ(path, kData + "three.rcp");
    EXPECT_EQ(engine.ActivityCount(), 3);
    EXPECT_EQ(engine.Duration(3), 4);
    EXPECT_EQ(engine.Capacity(1), 4);
    EXPECT_EQ(Load(kRowFour), 4);
    EXPECT_EQ(engine.ActivityCount(), 4);
    EXPECT_EQ(engine.ResourceCount(), 2);
    EXPECT_EQ(Load(kRowTwelveCells), 0);
    EXPECT_EQ(Load(kRowIdZero), 0);
    EXPECT_EQ(Load(kRowIdText), 0);
    EXPECT_EQ(Load(kRowRecordSets), 0);
    EXPECT_EQ(Load(kRowCount), 0);
    EXPECT_EQ(Load(kRowCount + 1), -1);
    EXPECT_EQ(Load(-1), 0);
    EXPECT_EQ(g_loadFormat, 1);
}

// A file that opens but holds no instance must not leave the row with the
// instance loaded before it.
TEST_F(SetFileLoad, AFileThatIsNoInstanceIsReportedAndYieldsZero)
{
    Open();
    ASSERT_EQ(Load(kRowThree), 1);
    std::string shown;
    EXPECT_EQ(LoadShown(kRowEmpty, shown), 0);
    EXPECT_EQ(shown, "\nInstance 3, file " + kData + "empty.rcp is not a valid instance file.");
    EXPECT_LT(engine.ActivityCount(), 1);
}

TEST_F(SetFileLoad, AMissingInstanceFolderIsAsked)
{
    EXPECT_EQ(Load(kRowTitle), 0);  // the folders stay "./"
    FeedStdin(kData + "\n");
    std::string shown;
    EXPECT_EQ(LoadShown(kRowThree, shown), 1);
    EXPECT_EQ(shown,
              "\nInstance 1, file ./three.rcp does not open.\nPath to morphology instances: ");
    EXPECT_EQ(std::string(g_instancePath), kData);
    // Asked once per folder: the next row finds its file.
    EXPECT_EQ(LoadShown(kRowFour, shown), 4);
    EXPECT_EQ(shown, "");
}

// The answer is a prefix as typed: a folder written the Windows way works.
TEST_F(SetFileLoad, AFolderAnsweredWithBackslashesIsAPrefix)
{
    EXPECT_EQ(Load(kRowTitle), 0);
    std::string answer = kData;
    for (char& c : answer)
        if (c == '/') c = '\\';
    FeedStdin(answer + "\n");
    std::string name, path;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Load(kRowThree, &name, &path), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(g_instancePath), answer);
    EXPECT_EQ(name, "three.rcp");
    EXPECT_EQ(path, answer + "three.rcp");
    EXPECT_EQ(engine.ActivityCount(), 3);
}

TEST_F(SetFileLoad, AMissingResourceFolderIsAsked)
{
    Open();
    std::strcpy(g_resourcePath, scratch.Prefix().c_str());
    FeedStdin(kData + "\n");
    std::string shown;
    EXPECT_EQ(LoadShown(kRowThreeSetA, shown), 2);
    EXPECT_EQ(shown, "\nInstance 2, file " + scratch.Prefix() +
                         "resources.txt does not open.\nPath to resource instances: ");
    EXPECT_EQ(std::string(g_resourcePath), kData);
    EXPECT_EQ(engine.Capacity(1), 7);
}

TEST_F(SetFileLoad, GivingUpOnAFolderYieldsZero)
{
    Open();
    FeedStdin("\n");
    std::string shown;
    EXPECT_EQ(LoadShown(kRowMissing, shown), 0);
    EXPECT_EQ(shown, "\nInstance 10, file " + kData +
                         "missing.rcp does not open.\nPath to morphology instances: ");
    // Giving up is for that row only: the folder stays, and the next row
    // finds its file there without a question.
    EXPECT_EQ(std::string(g_instancePath), kData);
    EXPECT_EQ(LoadShown(kRowFour, shown), 4);
    EXPECT_EQ(shown, "");
    // At the end of the input the question is asked once per missing file,
    // not forever.
    EXPECT_EQ(LoadShown(kRowMissing, shown), 0);
    EXPECT_EQ(shown, "\nInstance 10, file " + kData + "missing.rcp does not open.\nPath to morphology instances: ");
    EXPECT_EQ(std::string(g_instancePath), kData);
}

TEST_F(SetFileLoad, AFolderAndNameTooLongToOpenAreAsked)
{
    Open();
    std::string longFolder(kFolderSize - 5, 'a');
    longFolder += "/";
    std::strcpy(g_instancePath, longFolder.c_str());
    FeedStdin(kData + "\n");
    std::string shown;
    EXPECT_EQ(LoadShown(kRowThree, shown), 1);
    EXPECT_NE(shown.find("\nPath to morphology instances: "), std::string::npos);
}

// A folder opens on this system but holds no instance; it is a file that
// does not open, so its folder is asked for.
TEST_F(SetFileLoad, AFolderNamedAsAFileDoesNotOpen)
{
    std::filesystem::create_directories(scratch / "sub");
    setFile = scratch / "set.csv";
    WriteFile(setFile, "ID;Ref1\n1;sub;0;0;0;0;0;0;0;0;0;0;0\n2;three.rcp;sub;s;0;0;0;0;0;0;0;0;0\n");
    WriteFile(scratch / "three.rcp", ReadFile(kData + "three.rcp"));
    Open(scratch.Prefix());
    std::string shown;
    EXPECT_EQ(LoadShown(1, shown), 0);
    EXPECT_EQ(shown, "\nInstance 1, file " + scratch.Prefix() + "sub does not open.\nPath to morphology instances: ");
    std::strcpy(g_instancePath, scratch.Prefix().c_str());
    EXPECT_EQ(LoadShown(2, shown), 0);
    EXPECT_EQ(shown, "\nInstance 2, file " + scratch.Prefix() + "sub does not open.\nPath to resource instances: ");
}

TEST_F(SetFileLoad, AResourceSetReplacesCapacitiesAndDemands)
{
    Open();
    ASSERT_EQ(Load(kRowThreeSetA), 2);
    ASSERT_EQ(engine.ActivityCount(), 3);
    ASSERT_EQ(engine.ResourceCount(), 2);
    // The first "Resource" row is followed by three capacities, one too many.
    EXPECT_EQ(engine.Capacity(1), 7);
    EXPECT_EQ(engine.Capacity(2), 9);
    const int32_t demands[3][2] = {{1, 2}, {2, 4}, {3, 6}};
    for (int32_t a = 1; a <= 3; ++a)
        for (int32_t k = 1; k <= 2; ++k)
            EXPECT_EQ(engine.CurrentRequirement(a, k), demands[a - 1][k - 1]) << a << "," << k;
    EXPECT_EQ(engine.Duration(1), 3);  // durations stay the instance's own
}

TEST_F(SetFileLoad, DemandsAreTakenForTheFirstThirtyActivitiesOnly)
{
    // 32 activities, each with duration 1 and demands 8 and 8 of its own.
    std::string instance = "34 2\n10 10\n0 0 0 32";
    for (int a = 2; a <= 33; ++a) instance += " " + std::to_string(a);
    instance += "\n";
    for (int a = 1; a <= 32; ++a) instance += "1 8 8 1 34\n";
    instance += "0 0 0 0\n";
    WriteFile(scratch / "big.rcp", instance);
    WriteFile(scratch / "resources.txt", ReadFile(kData + "resources.txt"));
    setFile = scratch / "big.csv";
    WriteFile(setFile, "ID;Ref1\n1;big.rcp;resources.txt;setA;0;0;0;0;0;0;0;0;0\n");
    Open(scratch.Prefix());

    ASSERT_EQ(Load(1), 1);
    ASSERT_EQ(engine.ActivityCount(), 32);
    EXPECT_EQ(engine.CurrentRequirement(30, 1), 30 % 7);
    EXPECT_EQ(engine.CurrentRequirement(30, 2), 60 % 9);
    EXPECT_EQ(engine.CurrentRequirement(31, 1), 8);
    EXPECT_EQ(engine.CurrentRequirement(32, 2), 8);
}

TEST_F(SetFileLoad, AMalformedResourceSetIsReportedAndYieldsZero)
{
    Open();
    std::string shown;
    EXPECT_EQ(LoadShown(kRowBigCount, shown), 0);
    EXPECT_EQ(shown, "\nInstance 8, resource set setBigCount of file " + kData +
                         "resources.txt: \"99999999\" is not a valid number of resources.");
    EXPECT_LT(engine.ActivityCount(), 1);
    EXPECT_EQ(LoadShown(kRowGarbage, shown), 0);
    EXPECT_EQ(shown, "\nInstance 9, resource set setGarbage of file " + kData +
                         "resources.txt: \"x9\" is not a valid number.");
    EXPECT_LT(engine.ActivityCount(), 1);
}

TEST_F(SetFileLoad, TheResourceSetFileIsReadOncePerPath)
{
    WriteFile(scratch / "resources.txt", ReadFile(kData + "resources.txt"));
    Open();
    std::strcpy(g_resourcePath, scratch.Prefix().c_str());
    ASSERT_EQ(Load(kRowThreeSetA), 2);
    EXPECT_EQ(engine.Capacity(1), 7);

    WriteFile(scratch / "resources.txt", "File 1 setA\nNumber 2\nResource\n3 5\nx\n");
    ASSERT_EQ(Load(kRowThreeSetA), 2);
    EXPECT_EQ(engine.Capacity(1), 7);  // still the file read first
    // A row without a resource set leaves the cached file alone.
    ASSERT_EQ(Load(kRowThree), 1);
    ASSERT_EQ(Load(kRowThreeSetA), 2);
    EXPECT_EQ(engine.Capacity(1), 7);

    // A walk past the end forgets the file, so the next row reads it again.
    EXPECT_EQ(Load(kRowCount + 1), -1);
    ASSERT_EQ(Load(kRowThreeSetA), 2);
    EXPECT_EQ(engine.Capacity(1), 3);
    EXPECT_EQ(engine.Capacity(2), 5);
}

TEST_F(SetFileLoad, AGivenUpResourceFileIsNotAskedForAgain)
{
    Open();
    FeedStdin("\n\n");
    std::string shown;
    EXPECT_EQ(LoadShown(kRowMissingSet, shown), 0);
    EXPECT_EQ(shown, "\nInstance 11, file " + kData +
                         "missing.txt does not open.\nPath to resource instances: ");
    // The folder stays as it was, and the file given up is not asked for
    // again.
    EXPECT_EQ(std::string(g_resourcePath), kData);
    EXPECT_EQ(LoadShown(kRowMissingSet, shown), 0);
    EXPECT_EQ(shown, "");
}

// Memory that runs out while a row's files are read is said, and gives up
// on nothing: whichever allocation of the row fails, the next row naming
// the same resource-set file reads it and gets its set.
TEST_F(SetFileLoad, AResourceSetFileUnreadForMemoryIsReadForTheNextRow)
{
    Open();
    bool refused = true;
    for (long at = 1; refused; ++at) {
        SCOPED_TRACE(testing::Message() << "allocation " << at << " fails");
        ForgetSetCaches();
        ASSERT_EQ(Load(kRowThree), 1);  // the set file read, the resource set not yet
        int32_t id = 0;
        bool threw = false;
        testing::internal::CaptureStdout();
        {
            test_alloc::FailingAllocations failing(at, false);
            try {
                id = Load(kRowThreeSetA);
            } catch (const std::bad_alloc&) {
                // The operation's guard says it and forgets the caches.
                threw = true;
                ForgetSetCaches();
            }
            refused = failing.Refused() > 0;
        }
        const std::string shown = testing::internal::GetCapturedStdout();
        if (!threw && id != 2) {
            EXPECT_NE(shown.find("memory"), std::string::npos) << shown;
        }
        ASSERT_EQ(Load(kRowThreeSetA), 2);
        EXPECT_EQ(engine.Capacity(1), 7);
        EXPECT_EQ(engine.Capacity(2), 9);
    }
}

TEST_F(SetFileLoad, TheSetFileIsReadOncePerNameWrittenEitherWay)
{
    setFile = scratch / "set.csv";
    WriteFile(setFile, ReadFile(kData + "set_small.csv"));
    Open();
    ASSERT_EQ(Load(kRowThree), 1);

    // Rewritten on disk: the walk goes on with the table read first, also
    // when the name is written with backslashes.
    std::string text = ReadFile(setFile);
    text.replace(text.find("1;three.rcp"), 11, "1;four.rcp");
    WriteFile(setFile, text);
    for (char& c : setFile)
        if (c == '/') c = '\\';
    ASSERT_EQ(Load(kRowThree), 1);
    EXPECT_EQ(engine.ActivityCount(), 3);
    EXPECT_EQ(std::string(g_instancePath), kData);  // the same set keeps its folders

    EXPECT_EQ(Load(kRowCount + 1), -1);
    ASSERT_EQ(Load(kRowThree), 1);
    EXPECT_EQ(engine.ActivityCount(), 4);
}

// The desktop program forgets the caches before each command: the same set,
// edited since, is read again with its Format row, and a resource-set file
// given up on is asked for again; the folders stay.
TEST_F(SetFileLoad, ForgottenCachesAreReadAgainUnderTheSameName)
{
    setFile = scratch / "set.csv";
    WriteFile(setFile, ReadFile(kData + "set_small.csv"));
    Open();
    FeedStdin("\n\n\n");
    std::string shown;
    EXPECT_EQ(LoadShown(kRowMissingSet, shown), 0);
    EXPECT_EQ(LoadShown(kRowMissingSet, shown), 0);
    EXPECT_EQ(LoadShown(kRowMissingSet, shown), 0);
    EXPECT_EQ(shown, "");  // given up on
    ForgetSetCaches();
    std::strcpy(g_resourcePath, kData.c_str());
    EXPECT_EQ(LoadShown(kRowMissingSet, shown), 0);
    EXPECT_NE(shown.find("missing.txt does not open"), std::string::npos) << shown;

    std::string text = ReadFile(setFile);
    text.replace(text.find("Format;j30.rcp"), 14, "Format;sm");
    WriteFile(setFile, text);
    EXPECT_EQ(Load(kRowThree), 1);  // the Format row read before
    EXPECT_EQ(g_loadFormat, 1);
    ForgetSetCaches();
    EXPECT_EQ(LoadShown(kRowThree, shown), 0);  // three.rcp is no PSPLIB file
    EXPECT_EQ(g_loadFormat, 0);
    EXPECT_STREQ(g_instancePath, kData.c_str());
}

TEST_F(SetFileLoad, AnotherSetFileResetsTheFolders)
{
    Open();
    ASSERT_EQ(Load(kRowThree), 1);
    setFile = scratch / "other.csv";
    WriteFile(setFile, "Format;sm\nID;Ref1\n");
    EXPECT_EQ(Load(1), 0);
    EXPECT_STREQ(g_instancePath, "./");
    EXPECT_STREQ(g_resourcePath, "./");
    EXPECT_EQ(g_loadFormat, 0);
}

TEST_F(SetFileLoad, AMissingSetFileGivesAnEmptyTableSilently)
{
    setFile = scratch / "none.csv";
    std::string shown;
    EXPECT_EQ(LoadShown(0, shown), 0);
    EXPECT_EQ(LoadShown(1, shown), -1);
    EXPECT_EQ(shown, "");
}

TEST_F(SetFileLoad, TheCallersTableIsUsedInsteadOfTheFile)
{
    CSVTable table;
    LoadText(table, scratch, "Format;rcp\nID;Ref1\n7;four.rcp;0;0;0;0;0;0;0;0;0;0;0\n");
    const char* name = "no/such/set.csv";
    EXPECT_EQ(LoadSetInstance(name, engine, 0, nullptr, nullptr, &table), 0);
    std::strcpy(g_instancePath, kData.c_str());
    EXPECT_EQ(LoadSetInstance(name, engine, 2, nullptr, nullptr, &table), 7);
    EXPECT_EQ(engine.ActivityCount(), 4);
    EXPECT_EQ(LoadSetInstance(name, engine, 4, nullptr, nullptr, &table), -1);
    EXPECT_EQ(table.count, 3);  // the caller's table is the caller's
    FreeCSVData(table);
}

// A set of one row in the scratch folder: ID 1, the instance three.rcp (one
// resource of capacity 4; activities 1 to 3 of durations 3, 2, 4 and demands
// 2, 1, 3) and the resource set "s" of the file res.txt.
class ResourceSetBlock : public SetFileLoad {
protected:
    int32_t LoadWith(const std::string& resourceText, std::string& shown)
    {
        WriteFile(scratch / "three.rcp", ReadFile(kData + "three.rcp"));
        WriteFile(scratch / "res.txt", resourceText);
        setFile = scratch / "set.csv";
        WriteFile(setFile, "ID;Ref1\n1;three.rcp;res.txt;s;0;0;0;0;0;0;0;0;0\n");
        Open(scratch.Prefix());
        return LoadShown(1, shown);
    }
};

struct LayoutCase {
    const char* name;
    std::string text;
    std::vector<int32_t> capacities;           // of resources 1..R
    std::vector<std::vector<int32_t>> demands;  // of activities 1..3
};

const std::vector<std::vector<int32_t>> kOwnDemands = {{2}, {1}, {3}};

const LayoutCase kLayoutCases[] = {
    {"NoBlockForTheSet", "File 1 other\nNumber 1\nResource\n9\nx\n5\n5\n5\n", {4}, kOwnDemands},
    {"FileRowNeedsExactlyThreeTokens", "File 1 s x\nNumber 1\nResource\n9\nx\n5\n5\n5\n", {4},
     kOwnDemands},
    {"NumberRowBeforeTheBlockIsNotUsed", "Number 1\nFile 1 s\nResource\n9\nx\n5\n5\n5\n", {4},
     kOwnDemands},
    // The count is set before the capacities are looked for.
    {"NoCapacitiesRow", "File 1 s\nNumber 2\nResource\n9\n", {4, 0}, {{2, 0}, {1, 0}, {3, 0}}},
    {"WholeSet", "File 1 s\nNumber of resources 2\nResource R1 R2\n9 8\nskipped 1 2\n5 1\n6 2\n7 3\n",
     {9, 8}, {{5, 1}, {6, 2}, {7, 3}}},
    {"TheBlockOfTheRowsSet",
     "File 1 a\nNumber 1\nResource\n1\nx\n1\n1\n1\nFile 1 s\nNumber 1\nResource\n9\nx\n5\n6\n7\n", {9},
     {{5}, {6}, {7}}},
    {"ResourceTokenMustBeExact", "File 1 s\nNumber 1\nResources\n1\nResource\n9\nx\n5\n6\n7\n", {9},
     {{5}, {6}, {7}}},
    {"FewerDemandRowsThanActivities", "File 1 s\nNumber 1\nResource\n9\nx\n5\n", {9}, {{5}, {1}, {3}}},
    {"ShortAndLongDemandRows", "File 1 s\nNumber 2\nResource\n9 8\nx\n5\n6 2 99\n7 3\n", {9, 8},
     {{5, 0}, {6, 2}, {7, 3}}},
};

class ResourceSetLayout : public ResourceSetBlock, public testing::WithParamInterface<LayoutCase> {};

TEST_P(ResourceSetLayout, GivesCapacitiesAndDemands)
{
    std::string shown;
    ASSERT_EQ(LoadWith(GetParam().text, shown), 1);
    EXPECT_EQ(shown, "");
    ASSERT_EQ(engine.ActivityCount(), 3);
    std::vector<int32_t> capacities;
    for (int32_t k = 1; k <= engine.ResourceCount(); ++k) capacities.push_back(engine.Capacity(k));
    EXPECT_EQ(capacities, GetParam().capacities);
    std::vector<std::vector<int32_t>> demands(3);
    for (int32_t a = 1; a <= 3; ++a)
        for (int32_t k = 1; k <= engine.ResourceCount(); ++k)
            demands[a - 1].push_back(engine.CurrentRequirement(a, k));
    EXPECT_EQ(demands, GetParam().demands);
    EXPECT_EQ(engine.Duration(3), 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResourceSetLayout, testing::ValuesIn(kLayoutCases),
                         [](const testing::TestParamInfo<LayoutCase>& p) { return p.param.name; });

struct BadSetCase {
    const char* name;
    std::string text;
    std::string message;  // after "Instance 1, resource set s of file <path>: "
};

const BadSetCase kBadSetCases[] = {
    {"CountNotANumber", "File 1 s\nNumber of resources x\n", "\"x\" is not a valid number of resources."},
    {"CountNegative", "File 1 s\nNumber -2\n", "\"-2\" is not a valid number of resources."},
    {"CountBeyondEveryRow", "File 1 s\nNumber 5\nResource\n1 2\n", "\"5\" is not a valid number of resources."},
    {"CapacityNegative", "File 1 s\nNumber 2\nResource\n-3 5\n", "\"-3\" is not a valid number."},
    {"DemandNotANumber", "File 1 s\nNumber 1\nResource\n9\nx\n5\n6y\n", "\"6y\" is not a valid number."},
    {"DemandBeyond32Bits", "File 1 s\nNumber 1\nResource\n9\nx\n99999999999\n",
     "\"99999999999\" is not a valid number."},
    // Values the engine's 32-bit sums could not hold.
    {"CapacityTooLarge", "File 1 s\nNumber 1\nResource\n2000000000\nx\n1\n1\n1\n",
     "the capacity or the demands of resource 1 are too large."},
    {"DemandsTooLarge", "File 1 s\nNumber 2\nResource\n9 9\nx\n0 200000000\n0 200000000\n0 200000000\n",
     "the capacity or the demands of resource 2 are too large."},
};

class ResourceSetMalformed : public ResourceSetBlock, public testing::WithParamInterface<BadSetCase> {};

TEST_P(ResourceSetMalformed, IsReportedAndTheRowGetsNoInstance)
{
    std::string shown;
    EXPECT_EQ(LoadWith(GetParam().text, shown), 0);
    EXPECT_EQ(shown, "\nInstance 1, resource set s of file " + scratch.Prefix() + "res.txt: " +
                         GetParam().message);
    EXPECT_LT(engine.ActivityCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResourceSetMalformed, testing::ValuesIn(kBadSetCases),
                         [](const testing::TestParamInfo<BadSetCase>& p) { return p.param.name; });

// A resource-set file that is no text table would give the instance the
// demands of a table that lacks the rest of a line (or, after a NUL byte,
// of the file): it is refused by name, and the row gets no instance.
TEST_F(ResourceSetBlock, ANoTextTableIsRefused)
{
    using namespace std::string_literals;
    const struct {
        std::string text;
        int32_t line;
    } cases[] = {
        {"File 1 s\nNumber 1\nResource\n9\nx\n5\r6\n7\n", 6},
        {"File 1 s\nNumber 1\nResource\n9\nx\n5\n6\0\n7\n"s, 7},
    };
    for (const auto& c : cases) {
        ForgetSetCaches();
        std::string shown;
        EXPECT_EQ(LoadWith(c.text, shown), 0);
        EXPECT_EQ(shown, "\nFile " + scratch.Prefix() + "res.txt is not a text table: line " + std::to_string(c.line) +
                             " goes on after a NUL byte or a carriage return.");
    }
}

struct FormatLoadCase {
    const char* name;
    const char* format;  // cell 1 of the "Format" row
    const char* file;
    int32_t id;
};

const FormatLoadCase kFormatLoadCases[] = {
    {"SmReadsPSPLIB", "sm", "tiny.sm", 1},
    {"RcpReadsPatterson", "j30.rcp", "three.rcp", 1},
    {"PattersonFileUnderSm", "sm", "three.rcp", 0},
    {"PSPLIBFileUnderRcp", "rcp", "tiny.sm", 0},
};

class SetFormatLoad : public SetFileLoad, public testing::WithParamInterface<FormatLoadCase> {};

TEST_P(SetFormatLoad, TheFormatRowChoosesTheReader)
{
    WriteFile(scratch / "three.rcp", ReadFile(kData + "three.rcp"));
    WriteFile(scratch / "tiny.sm", ReadFile(std::string(QUANDREL_TEST_DATA) + "/readers/tiny.sm"));
    setFile = scratch / "set.csv";
    WriteFile(setFile, std::string("Format;") + GetParam().format + "\nID;Ref1\n1;" + GetParam().file +
                           ";0;0;0;0;0;0;0;0;0;0;0\n");
    Open(scratch.Prefix());
    std::string shown;
    EXPECT_EQ(LoadShown(2, shown), GetParam().id);
    if (GetParam().id > 0) {
        EXPECT_EQ(shown, "");
        EXPECT_EQ(engine.ActivityCount(), 3);
    } else {
        EXPECT_EQ(shown, "\nInstance 1, file " + scratch.Prefix() + GetParam().file +
                             " is not a valid instance file.");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SetFormatLoad, testing::ValuesIn(kFormatLoadCases),
                         [](const testing::TestParamInfo<FormatLoadCase>& p) { return p.param.name; });

struct FormatCase {
    const char* name;
    std::string text;
    int32_t format;  // starting from 5
};

const FormatCase kFormatCases[] = {
    {"SingleMode", "Format;sm\n", 0},
    {"MultiMode", "Title;x\nFormat;mm\n", 0},
    {"ContainsRcp", "Format;j30.rcp\n", 1},
    {"ContainsPrb", "Format;boctor.prb\n", 6},
    {"LaterTestOverrides", "Format;j30.rcp.rcs\n", 7},
    {"UpperCaseUnknown", "Format;SM\n", 5},
    {"NoValue", "Format\n", 5},
    {"AfterTheFirstInstanceRow", "ID;Ref1\n1;a;0;0;0;0;0;0;0;0;0;0;0\nFormat;sm\n", 5},
    {"AtRowTen", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nFormat;sm\n", 5},
    {"AtRowNine", "a\nb\nc\nd\ne\nf\ng\nh\ni\nFormat;sm\n", 0},
    {"CellZeroMustBeExact", "Format:;sm\n", 5},
};

class SetFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(SetFormat, IsReadFromTheFormatRow)
{
    ScratchFolder folder;
    CSVTable table;
    LoadText(table, folder, GetParam().text);
    EXPECT_EQ(ReadSetFormat(table, 5), GetParam().format);
    FreeCSVData(table);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetFormat, testing::ValuesIn(kFormatCases),
                         [](const testing::TestParamInfo<FormatCase>& p) { return p.param.name; });

TEST(SetRow, InstanceRowsNeedThirteenCellsAndAPositiveId)
{
    ScratchFolder folder;
    CSVTable table;
    LoadText(table, folder,
             "5;a;0;0;0;0;0;0;0;0;0;0;0\n"
             "5;a;0;0;0;0;0;0;0;0;0;0\n"
             "0;a;0;0;0;0;0;0;0;0;0;0;0\n"
             "ID;a;0;0;0;0;0;0;0;0;0;0;0\n"
             "-3;a;0;0;0;0;0;0;0;0;0;0;0\n");
    const bool expected[] = {true, false, false, false, false};
    for (int32_t r = 0; r < 5; ++r) EXPECT_EQ(IsInstanceRow(table[r]), expected[r]) << r;
    FreeCSVData(table);
}

TEST(SetRow, ABoundIsEmptyWhenValueAndReferenceReadZero)
{
    ScratchFolder folder;
    CSVTable table;
    LoadText(table, folder,
             "1;a;0;0;0;0;0;0;CPM;0;-1;-1;-1\n"
             "1;a;0;0;12;CPM;0;15;3;250;0;2;0\n");
    EXPECT_TRUE(BoundIsEmpty(table[0], kLB));
    EXPECT_TRUE(BoundIsEmpty(table[0], kUB));   // "CPM" reads as 0
    EXPECT_FALSE(BoundIsEmpty(table[0], kOPT));  // -1 is a value still to compute
    EXPECT_FALSE(BoundIsEmpty(table[1], kLB));
    EXPECT_EQ(BoundValue(table[1], kUB), 15);
    EXPECT_EQ(BoundReference(table[1], kUB), 3);
    EXPECT_EQ(BoundTime(table[1], kUB), 250);
    EXPECT_FALSE(BoundIsEmpty(table[1], kOPT));  // a reference without a value
    FreeCSVData(table);
}

TEST(SetRow, SetResultWritesATripleAndGrowsTheRow)
{
    CSVTable table;
    table[1].Add(NewCell("4"));
    SetResult(table, 1, 57, 12, 1500, kOPT, false);
    ASSERT_EQ(table[1].count, 13);
    EXPECT_STREQ(table[1][10], "57");
    EXPECT_STREQ(table[1][11], "12");
    EXPECT_STREQ(table[1][12], "1500");
    EXPECT_STREQ(CellText(table[1], 5), "");

    // Kept for a table view that may still show them.
    char* shown[3] = {table[1][10], table[1][11], table[1][12]};
    SetResult(table, 1, 56, 13, 0, kOPT, true);
    EXPECT_STREQ(table[1][10], "56");
    EXPECT_STREQ(shown[0], "57");
    EXPECT_STREQ(shown[2], "1500");
    for (char* cell : shown) FreeCell(cell);
    FreeCSVData(table);
}

// An operation that memory ends says whether it had saved anything by then,
// after the lines it printed before: a count of new bounds followed by
// "nothing was saved" is not read as results taken.
struct OperationEnd {
    const char* name;
    int filesWritten;      // before memory runs out
    bool lengthError;      // a container that cannot grow, not std::bad_alloc
    const char* printed;   // all the operation prints
};

void PrintTo(const OperationEnd& c, std::ostream* out) { *out << c.name; }

const OperationEnd kOperationEnds[] = {
    {"BeforeAnyFileIsSaved", 0, false, "\nNew results:\n 2 new upper bounds\nOut of memory: nothing was saved."},
    {"AfterAFileWasSaved", 1, false, "\nNew results:\n 2 new upper bounds\nOut of memory."},
    {"AfterTwoFilesWereSaved", 2, false, "\nNew results:\n 2 new upper bounds\nOut of memory."},
    {"AContainerThatCannotGrow", 0, true, "\nNew results:\n 2 new upper bounds\nOut of memory: nothing was saved."},
};

class OperationEndedByMemory : public testing::TestWithParam<OperationEnd> {};

TEST_P(OperationEndedByMemory, SaysWhetherItSavedAnything)
{
    ScratchFolder folder;
    const OperationEnd& c = GetParam();
    OwnedCSVTable table;
    LoadText(table, folder, "ID;1\n");
    testing::internal::CaptureStdout();
    const bool ended = WithinOperation([&] {
        ShowMessage("\nNew results:");
        ShowMessage("\n %d new upper bounds", 2);
        for (int k = 0; k < c.filesWritten; ++k)
            ASSERT_TRUE(SaveCSVFile(table, (folder / ("S" + std::to_string(k) + ".csv")).c_str()));
        if (c.lengthError) throw std::length_error("vector");
        throw std::bad_alloc();
    });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    EXPECT_FALSE(ended);
}

INSTANTIATE_TEST_SUITE_P(Cases, OperationEndedByMemory, testing::ValuesIn(kOperationEnds),
                         [](const testing::TestParamInfo<OperationEnd>& p) { return std::string(p.param.name); });

}  // namespace
