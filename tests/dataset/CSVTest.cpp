#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <limits>

#include "dataset/CSV.h"
#include "DatasetTestSupport.h"
#include "engine/Host.h"
#include "tests/engine/FailingStream.h"

using namespace dataset_test;

namespace {

struct ReadCase {
    const char* name;
    std::string text;
    const char* separators;
    Rows rows;
    // The first line whose text goes on after a NUL byte or a carriage
    // return, as the reader names it; 0 for a text table.
    int32_t notTextLine = 0;
};

using namespace std::string_literals;

const ReadCase kReadCases[] = {
    {"ConsecutiveSeparatorsCountAsOne", "a;;b\n", ";", {{"a", "b"}}},
    {"LeadingAndTrailingSeparators", ";a;\n", ";", {{"a"}}},
    {"OnlyTheFirstQuotePairProtectsSemicolons",
     "x;\"a;b\";\"c;d\"\n",
     ";",
     {{"x", "\"a,b\"", "\"c", "d\""}}},
    {"UnpairedQuoteChangesNothing", "a;\"b;c\n", ";", {{"a", "\"b", "c"}}},
    {"CarriageReturnLineEnd", "a;b\r\nc\r\n", ";", {{"a", "b"}, {"c"}}},
    // A run of carriage returns before the line end, or at the end of the
    // file, is the line end.
    {"CarriageReturnsBeforeTheLineEnd", "a;b\r\r\nc\r\r\r\n", ";", {{"a", "b"}, {"c"}}},
    {"CarriageReturnAtTheEndOfTheFile", "a;b\nc\r", ";", {{"a", "b"}, {"c"}}},
    {"CarriageReturnsAtTheEndOfTheFile", "a;b\r\r", ";", {{"a", "b"}}},
    // A line that goes on after a carriage return or a NUL byte is read up to
    // it, and named: written back, it would lose the rest. Nothing after a
    // NUL byte is read at all.
    {"TextAfterCarriageReturnIsDropped", "a\rjunk;b\n", ";", {{"a"}}, 1},
    {"CarriageReturnsAsLineEnds", "a;b\rc;d\r", ";", {{"a", "b"}}, 1},
    {"LinesAfterACarriageReturnAreRead", "a\rx\nb\n", ";", {{"a"}, {"b"}}, 1},
    {"NulInTheMiddleOfALine", "a;b\nc\0d;e\nf\n"s, ";", {{"a", "b"}, {"c"}}, 2},
    {"NulAloneAtTheEndOfALine", "a;b\nc\0\nd\n"s, ";", {{"a", "b"}, {"c"}}, 2},
    {"NulAtTheStart", "\0a;b\nc\n"s, ";", {}, 1},
    {"NulAtTheEndOfTheFile", "a\nb\0"s, ";", {{"a"}, {"b"}}, 2},
    {"NulBeforeTheCarriageReturnLineEnd", "a\nb\0\r\n"s, ";", {{"a"}, {"b"}}, 2},
    {"TheFirstSuchLineIsNamed", "a\nb\rx\nc\0y\n"s, ";", {{"a"}, {"b"}, {"c"}}, 2},
    {"NulInALineOfItsOwnAtTheEnd", "a\n\0\n"s, " \t", {{"a"}}, 2},
    {"EmptyLinesInsideAndAtTheEnd", "A;B\n\nC\n\n\n", ";", {{"A", "B"}, {}, {"C"}}},
    {"EmptyFirstLine", "\nA\n", ";", {{}, {"A"}}},
    {"SeparatorsOnlyLine", "a\n;;;\nb\n", ";", {{"a"}, {}, {"b"}}},
    {"AllLinesEmpty", "\n\n\n", ";", {}},
    {"EmptyFile", "", ";", {}},
    {"LastLineWithoutLineEnd", "a;b\nc", ";", {{"a", "b"}, {"c"}}},
    {"ByteOrderMarkSkipped", "\xEF\xBB\xBFID;Ref1\n", ";", {{"ID", "Ref1"}}},
    {"BlanksAndTabsForResourceSets",
     "File 1  set7\n\tNumber\t \t4\n",
     " \t",
     {{"File", "1", "set7"}, {"Number", "4"}}},
    {"BlankIsTextForSetFiles", "LB value;UB value\n", ";", {{"LB value", "UB value"}}},
    {"QuoteRuleAlsoWithBlankSeparators", "a \"x;y z\"\n", " \t", {{"a", "\"x,y", "z\""}}},
};

// A failing case is named, not dumped as bytes.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class CSVRead : public testing::TestWithParam<ReadCase> {};

TEST_P(CSVRead, GivesTheRowsAndCells)
{
    ScratchFolder folder;
    CSVTable table;
    int32_t notTextLine = -1;
    LoadText(table, folder, GetParam().text, GetParam().separators, &notTextLine);
    EXPECT_EQ(TableRows(table), GetParam().rows);
    EXPECT_EQ(notTextLine, GetParam().notTextLine);
    FreeCSVData(table);
}

// A whole set, results or best-known-solutions file that is no text table
// is refused: the table stays empty, so nothing of it can be written back,
// and the console names the file and the line.
TEST(CSVReadFile, RefusesAFileThatIsNoTextTable)
{
    struct Case {
        std::string text;  // "" for no file at all
        CSVFileRead read;
        Rows rows;
        std::string says;
    };
    ScratchFolder folder;
    const std::string path = folder / "S.csv";
    const Case cases[] = {
        {"a;b\r\nc\r\r\n", CSVFileRead::read, {{"a", "b"}, {"c"}}, ""},
        {"", CSVFileRead::notOpen, {}, ""},
        {"a;b\nc\0d\n"s, CSVFileRead::notText, {},
         "\nFile " + path + " is not a text table: line 2 goes on after a NUL byte or a carriage return."},
        {"a\rb\n", CSVFileRead::notText, {},
         "\nFile " + path + " is not a text table: line 1 goes on after a NUL byte or a carriage return."},
    };
    for (const Case& c : cases) {
        std::remove(path.c_str());
        if (!c.text.empty()) WriteFile(path, c.text);
        CSVTable table;
        testing::internal::CaptureStdout();
        EXPECT_EQ(LoadCSVFile(table, path.c_str()), c.read) << c.text;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.says);
        EXPECT_EQ(TableRows(table), c.rows) << c.text;
        FreeCSVData(table);
    }
}

// A read that fails part-way, or a device that never ends, is no end of
// the file: the table is refused whole, with the reason.
TEST(CSVReadFile, RefusesAFileThatCannotBeReadToItsEnd)
{
    ScratchFolder folder;
    const struct {
        std::string path;
        CSVFileRead read;
        std::string says;
    } cases[] = {
        {"/dev/zero", CSVFileRead::notText,
         "\nFile /dev/zero is not a text table: line 1 goes on after a NUL byte or a carriage return."},
        {"/dev/full", CSVFileRead::notText,
         "\nFile /dev/full is not a text table: line 1 goes on after a NUL byte or a carriage return."},
        // A folder opens for reading here, but every read of it fails.
        {folder.Path().string(), CSVFileRead::failed,
         "\nFile " + folder.Path().string() + " cannot be read: Is a directory."},
    };
    for (const auto& c : cases) {
        CSVTable table;
        testing::internal::CaptureStdout();
        EXPECT_EQ(LoadCSVFile(table, c.path.c_str()), c.read) << c.path;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.says);
        EXPECT_EQ(table.count, 0) << c.path;
        FreeCSVData(table);
    }
}

// A read that fails part-way is refused whole and said as a failure, also
// after a line that is no text table: the reading did not get to the end.
TEST(CSVReadFile, AReadThatFailsPartWayIsRefusedWhole)
{
    const struct {
        std::string text;  // then the read fails
        Rows rows;         // the line the failure cut is not taken for a whole one
        int32_t notTextLine;
    } cases[] = {
        {"a;b\nc;d\ne;f", {{"a", "b"}, {"c", "d"}}, 0},
        {"a;b\nc\rd\ne", {{"a", "b"}, {"c"}}, 2},
    };
    for (const auto& c : cases) {
        FILE* file = test_streams::FailingAfter(c.text);
        ASSERT_NE(file, nullptr);
        CSVTable table;
        const CSVLoad load = LoadCSVFile(table, file, ";");
        std::fclose(file);
        EXPECT_EQ(load.error, EIO) << c.text;
        EXPECT_EQ(load.notTextLine, c.notTextLine) << c.text;
        EXPECT_EQ(TableRows(table), c.rows) << c.text;
        testing::internal::CaptureStdout();
        EXPECT_EQ(RefuseUnread(table, "S.csv", load), CSVFileRead::failed) << c.text;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nFile S.csv cannot be read: Input/output error.");
        EXPECT_EQ(table.count, 0) << c.text;
    }
}

// An endless run of NUL bytes after a header: one row, the line named, and
// no more than the stream's buffer read.
TEST(CSVReadFile, AnEndlessDeviceIsLeftAtItsFirstNul)
{
    size_t* given = nullptr;
    FILE* file = test_streams::EndlessAfter("ID;Type\n1;x", std::string(1, '\0'), &given);
    ASSERT_NE(file, nullptr);
    CSVTable table;
    const CSVLoad load = LoadCSVFile(table, file, ";");
    EXPECT_LE(*given, size_t{1} << 16);
    std::fclose(file);
    EXPECT_EQ(load.error, 0);
    EXPECT_EQ(load.notTextLine, 2);
    EXPECT_EQ(TableRows(table), (Rows{{"ID", "Type"}, {"1", "x"}}));
    FreeCSVData(table);
}

// A line, or a table, that memory cannot hold, in a process that may take
// 64 MB more: the reading fails with the reason, and nothing escapes as an
// exception.
TEST(CSVReadFile, ATableBeyondMemoryIsAFailure)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a limited address space leaves no room for the address sanitizer";
#else
    for (const char* fill : {"x", "x;yz\n"}) {
        EXPECT_EXIT(test_streams::ExitWithLittleRoom(rlim_t{64} << 20,
                                                     [fill] {
                                                         FILE* file = test_streams::EndlessAfter("a;b\nc;", fill);
                                                         CSVTable table;
                                                         const CSVLoad load = LoadCSVFile(table, file, ";");
                                                         return load.error == ENOMEM && table.count >= 1 ? 0 : 1;
                                                     }),
                    testing::ExitedWithCode(0), "")
            << fill;
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Cases, CSVRead, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& p) { return p.param.name; });

// Runs in a child process that may write at most 64 bytes per file, so that
// a table larger than that fails to be written, as on a full disk. Exits
// with 0 when the save reported the failure.
void SaveOnAFullDisk(const std::string& path)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    CSVTable table;
    for (int r = 0; r < 100; ++r) table[r].Add(NewCell("a longer row than the old file"));
    std::_Exit(SaveCSVFile(table, path.c_str()) ? 1 : 0);
}

// A results file holds whole schedules in one line; a line cut into pieces
// would split a schedule into two rows and be written back as two lines.
TEST(CSVLongLine, IsReadWholeAndWrittenBackAsOneLine)
{
    ScratchFolder folder;
    std::string first(4000, 'x');
    std::string second(999, 'y');
    std::string line = first + ";" + second;
    ASSERT_EQ(line.size(), 5000u);

    CSVTable table;
    LoadText(table, folder, line + "\nnext\n");
    EXPECT_EQ(TableRows(table), (Rows{{first, second}, {"next"}}));

    std::string out = folder / "out.csv";
    ASSERT_TRUE(SaveCSVFile(table, out.c_str()));
    EXPECT_EQ(ReadFile(out), line + "\nnext\n");
    FreeCSVData(table);
}

TEST(CSVLongLine, ManyCellsBeyondAnyBufferSize)
{
    ScratchFolder folder;
    std::string line;
    for (int k = 0; k < 3000; ++k) line += std::to_string(k) + ";";
    CSVTable table;
    LoadText(table, folder, line + "\n");
    ASSERT_EQ(table.count, 1);
    ASSERT_EQ(table[0].count, 3000);
    EXPECT_STREQ(table[0][2999], "2999");
    FreeCSVData(table);
}

TEST(CSVWrite, JoinsCellsAndTurnsSemicolonsIntoCommasInTheTable)
{
    ScratchFolder folder;
    CSVTable table;
    table[0].Add(NewCell("x;y"));
    table[0].Add(NewCell("z"));
    table[2].Add(NewCell("a;"));  // row 1 stays without cells
    // Slots made by growth hold no string: only their separators are written.
    table[3][2] = NewCell("b");
    std::string out = folder / "out.csv";
    ASSERT_TRUE(SaveCSVFile(table, out.c_str()));
    EXPECT_EQ(ReadFile(out), "x,y;z\n\na,\n;;b\n");
    EXPECT_STREQ(table[0][0], "x,y");
    EXPECT_STREQ(table[2][0], "a,");
    FreeCSVData(table);
}

TEST(CSVWrite, ReadThenWriteKeepsASetFile)
{
    ScratchFolder folder;
    const std::string text = "Title;j30\nFormat;sm\nID;Ref1;Ref2;Ref3\n\n1;j301_1.sm;0;0\n";
    CSVTable table;
    LoadText(table, folder, text);
    std::string out = folder / "out.csv";
    ASSERT_TRUE(SaveCSVFile(table, out.c_str()));
    EXPECT_EQ(ReadFile(out), text);
    FreeCSVData(table);
}

TEST(CSVWrite, ReportsAFailedWrite)
{
    FILE* full = std::fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "no /dev/full";
    CSVTable table;
    for (int r = 0; r < 2000; ++r) table[r].Add(NewCell("some text for the disk"));
    EXPECT_FALSE(SaveCSVFile(table, full));
    std::fclose(full);
    FreeCSVData(table);
}

TEST(CSVWrite, AFailedWriteLeavesTheOldFileAsItWas)
{
    ScratchFolder folder;
    std::string path = folder / "set.csv";
    const std::string old = "ID;Ref1\n1;a.rcp\n";
    WriteFile(path, old);

    EXPECT_EXIT(SaveOnAFullDisk(path), testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadFile(path), old);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(CSVWrite, IntoAMissingFolderFails)
{
    ScratchFolder folder;
    CSVTable table;
    table[0].Add(NewCell("a"));
    std::string path = folder / "no/such/set.csv";
    EXPECT_FALSE(SaveCSVFile(table, path.c_str()));
    FreeCSVData(table);
}

TEST(HostReplaceFile, KeepsTheOldFileWhenTheWriterFails)
{
    ScratchFolder folder;
    std::string path = folder / "set.csv";
    WriteFile(path, "old\n");
    bool ok = HostReplaceFile(path.c_str(), [](FILE* file) {
        std::fputs("half written", file);
        return false;
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadFile(path), "old\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(HostReplaceFile, ReplacesAndKeepsThePermissions)
{
    ScratchFolder folder;
    std::string path = folder / "set.csv";
    WriteFile(path, "old\n");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    // Written the Windows way, as set file names are.
    std::string windowsPath = path;
    for (char& c : windowsPath)
        if (c == '/') c = '\\';
    ASSERT_TRUE(HostReplaceFile(windowsPath.c_str(), [](FILE* file) {
        return std::fputs("new\n", file) != EOF;
    }));
    EXPECT_EQ(ReadFile(path), "new\n");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(CSVFree, EmptiesTheTableForTheNextFile)
{
    ScratchFolder folder;
    CSVTable table;
    LoadText(table, folder, "a;b\nc\n");
    FreeCSVData(table);
    EXPECT_EQ(table.count, 0);
    LoadText(table, folder, "d\n");
    EXPECT_EQ(TableRows(table), (Rows{{"d"}}));
    FreeCSVData(table);
}

struct RealCase {
    double value;
    const char* text;
};

TEST(CSVCells, SetCellRealWritesThreeDecimalsWithADecimalComma)
{
    volatile double zero = 0.0;
    const RealCase cases[] = {
        {1.2346, "1,235"},
        // Rounded as the standard formatter rounds: the double nearest to
        // 1.2345 lies just below it.
        {1.2345, "1,234"},
        {2.0, "2,000"},
        {0.5, "0,500"},
        {-1.0, "-1,000"},
        {1234567.0, "1234567,000"},
        // However the runtime spells an undefined value, the file holds one.
        {zero / zero, "nan"},
        {-(zero / zero), "nan"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const RealCase& c : cases) {
        char* cell = NewCell("old");
        SetCellReal(cell, c.value, true);
        EXPECT_STREQ(cell, c.text) << c.value;
        FreeCell(cell);
    }
}

TEST(CSVCells, SetCellIntReplacesTheCell)
{
    CSVRow row;
    row.Add(NewCell("0"));
    SetCellInt(row[0], -1, true);
    EXPECT_STREQ(row[0], "-1");
    SetCellInt(row[3], 2147483647, true);  // a slot made by growth holds no string
    EXPECT_STREQ(row[3], "2147483647");
    EXPECT_EQ(row.count, 4);
    EXPECT_STREQ(CellText(row, 1), "");
    for (int c = 0; c < row.count; ++c) FreeCell(row[c]);
}

TEST(CSVCells, SetCellTextKeepsTheOldStringWhenAsked)
{
    char* old = NewCell("shown elsewhere");
    char* cell = old;
    SetCellText(cell, "CPM", false);
    EXPECT_STREQ(cell, "CPM");
    EXPECT_STREQ(old, "shown elsewhere");
    FreeCell(cell);
    FreeCell(old);
}

TEST(CSVCells, NumbersReadWithTheStandardIntegerConversion)
{
    CSVRow row;
    // As stored set files hold them: reals read as their integer part, with
    // a decimal comma or a point, and blanks around a number do not count.
    const char* texts[] = {"2,500", "CPM", " 12", "-1", "99999999999", "-99999999999", "7x", "12.9", "\t5 "};
    const int32_t values[] = {2, 0, 12, -1, 2147483647, -2147483647 - 1, 7, 12, 5};
    constexpr int kCells = 9;
    for (const char* t : texts) row.Add(NewCell(t));
    for (int c = 0; c < kCells; ++c) EXPECT_EQ(CellInt(row, c), values[c]) << texts[c];
    EXPECT_EQ(CellInt(row, kCells), 0);  // past the row
    EXPECT_EQ(CellInt(row, -1), 0);
    EXPECT_EQ(row.count, kCells);        // reading never grows the row
    for (int c = 0; c < row.count; ++c) FreeCell(row[c]);
}

}  // namespace
