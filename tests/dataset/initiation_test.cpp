// The set initiation: bounds, indicators, the record-set cut, the summary and
// the saved set file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "dataset/CSV.h"
#include "dataset/Initiation.h"
#include "dataset/SetFile.h"
#include "DatasetTestSupport.h"

namespace {

using dataset_test::ReadFile;
using dataset_test::ScratchFolder;
using dataset_test::WriteFile;

const char* const kColumns =
    "ID;Ref1;Ref2;Ref3;LB value;LB ref;LB time;UB value;UB ref;UB time;OPT value;OPT ref;OPT time;"
    "CPM;Sum PT;# Act;CNC;OS;SP/I2;AD/I3;LA/I4;I5;TF/I6;# RR;RF/RR;RU/RR;RS/RR;RC/RR;# NR;RF/NR;RU/NR;"
    "RS/NR;RC/NR;# Modes";

// The instance golden.rcp: 1 -> 2 and 3 in parallel, one resource.
const char* const kGoldenCells =
    "5;CPM;0;9;Sum PT;0;0;0;0;"
    "5;9;3;0,333;0,333;0,500;1,000;0,000;1,000;1,000;"
    "1;1,000;1,000;0,500;0,583;"
    "0;0,000;0,000;0,000;0,000;1,000";

std::string Repeat(const std::string& cell, int times)
{
    std::string text;
    for (int k = 0; k < times; ++k) text += ";" + cell;
    return text;
}

// Each test works in a scratch folder that is also the working folder, so
// that the instance files are found in the default folder "./" whatever
// set file the process read before. Standard input is empty: a missing file
// is given up at once.
class Initiation : public testing::Test {
protected:
    void SetUp() override
    {
        oldFolder_ = std::filesystem::current_path();
        std::filesystem::current_path(scratch_.Path());
        ResetSetFolders();
        g_simplify = 1;
        ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
    }
    void TearDown() override
    {
        std::filesystem::current_path(oldFolder_);
        g_simplify = 1;
    }

    void CopyFixture(const std::string& name)
    {
        std::filesystem::copy_file(std::string(QUANDREL_TEST_DATA) + "/initiation/" + name, scratch_ / name);
    }

    // Writes the set file and runs the initiation on it; returns what was
    // printed.
    std::string Run(const std::string& setText, bool reset)
    {
        WriteFile(SetPath(), setText);
        testing::internal::CaptureStdout();
        InitiateLBUB(SetPath().c_str(), reset);
        return testing::internal::GetCapturedStdout();
    }

    std::string SetPath() const { return scratch_ / "set.csv"; }
    std::string SetText() const { return ReadFile(SetPath()); }
    std::vector<std::string> SetLines() const
    {
        std::vector<std::string> lines;
        std::string text = SetText(), line;
        for (char c : text) {
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        if (!line.empty()) lines.push_back(line);
        return lines;
    }

    ScratchFolder scratch_;

private:
    std::filesystem::path oldFolder_;
};

TEST_F(Initiation, ResetComputesBoundsAndIndicatorsAndSaysSo)
{
    CopyFixture("golden.rcp");
    std::string shown = Run("Title;Golden\nFormat;rcp\nID;Ref1;Ref2;Ref3\n1;golden.rcp;0;0\n", true);

    EXPECT_EQ(SetText(), std::string("Title;Golden\nFormat;rcp\n") + kColumns + "\n1;golden.rcp;0;0;" +
                             kGoldenCells + "\n# Record sets:\n");
    EXPECT_EQ(shown, "\nNew results:\n 1 new lower bounds\n 1 new upper bounds\n indicators calculated"
                     "\nResults saved in " + SetPath() +
                     "\nSet statistics:\nNumber of instances:\t 1"
                     "\n- Solved (exact proc.):\t 0 (0.00%)"
                     "\n- Closed (LB=UB):\t 0 (0.00%)"
                     "\n- Open (LB<UB):\t\t 1 (100.00%)"
                     "\nAverage deviation over CPM:\n- Lower bound:\t0.00%\n- Upper bound:\t80.00%"
                     "\nSum of lower bounds:\t 5"
                     "\nSum of upper bounds:\t 9"
                     "\nOpen time units:\t 4 (80.00%)"
                     "\nAvg CPU lower bounds:\t 0.000s (max 0.000s)"
                     "\nAvg CPU upper bounds:\t 0.000s (max 0.000s)"
                     "\nAvg CPU optimal sol.:\t 0.000s (max 0.000s)"
                     "\n");
}

// A new set file: a normal run fills every row with "-1" and rewrites the
// column row, but a bound of "-1" is not empty, so nothing is computed; a
// reset then computes every row and clears the optimum.
TEST_F(Initiation, NewSetFileIsFilledFirstAndComputedByAReset)
{
    CopyFixture("golden.rcp");
    std::string shown = Run("Format;rcp\nID;Ref1;Ref2;Ref3\n1;golden.rcp;0;0\n2;golden.rcp;0;0\n", false);
    const std::string filled = Repeat("-1", 30);
    EXPECT_EQ(SetText(), std::string("Format;rcp\n") + kColumns + "\n1;golden.rcp;0;0" + filled +
                             "\n2;golden.rcp;0;0" + filled + "\n");
    EXPECT_EQ(shown.substr(0, shown.find("\nSet statistics:")),
              "\nNew results:\n indicators calculated\nResults saved in " + SetPath());

    shown = Run(SetText(), true);
    EXPECT_EQ(SetText(), std::string("Format;rcp\n") + kColumns + "\n1;golden.rcp;0;0;" + kGoldenCells +
                             "\n2;golden.rcp;0;0;" + kGoldenCells + "\n# Record sets:\n");
    EXPECT_NE(shown.find("\n 2 new lower bounds\n 2 new upper bounds\n indicators calculated"),
              std::string::npos)
        << shown;
}

struct NormalCase {
    const char* name;
    const char* row;       // the instance row before the run
    const char* expected;  // the row after it
    const char* summary;   // the report before the statistics
};

const NormalCase kNormalCases[] = {
    // Only the empty lower bound is written; the indicators are all there.
    {"EmptyLowerBoundOnly",
     "1;golden.rcp;0;0;0;0;0;7;2;100;0;0;0;4;9;3;1;1;1;1;1;1;1;1;1;1;1;1;0;0;0;0;0;1",
     "1;golden.rcp;0;0;5;CPM;0;7;2;100;0;0;0;4;9;3;1;1;1;1;1;1;1;1;1;1;1;1;0;0;0;0;0;1",
     "\nNew results:\n 1 new lower bounds"},
    // Only the cells that still read negative are computed.
    {"NegativeIndicatorsOnly",
     "1;golden.rcp;0;0;3;1;0;0;0;0;0;0;0;-1;9;3;-1;1;1;1;1;1;1;1;1;1;-1;1;0;0;0;0;0;1",
     "1;golden.rcp;0;0;3;1;0;9;Sum PT;0;0;0;0;5;9;3;0,333;1;1;1;1;1;1;1;1;1;0,500;1;0;0;0;0;0;1",
     "\nNew results:\n 1 new upper bounds\n indicators calculated"},
    // Both bounds set: nothing is loaded, nothing saved.
    {"BothBoundsSetChangeNothing",
     "1;golden.rcp;0;0;3;1;0;8;1;0;0;0;0;-1;9;3;-1;1;1;1;1;1;1;1;1;1;-1;1;0;0;0;0;0;1",
     "1;golden.rcp;0;0;3;1;0;8;1;0;0;0;0;-1;9;3;-1;1;1;1;1;1;1;1;1;1;-1;1;0;0;0;0;0;1", ""},
};

class InitiationNormal : public Initiation, public testing::WithParamInterface<NormalCase> {};

TEST_P(InitiationNormal, CompletesOnlyWhatIsMissing)
{
    CopyFixture("golden.rcp");
    const std::string head = std::string("Format;rcp\n") + kColumns + "\n";
    std::string shown = Run(head + GetParam().row + "\n", false);
    EXPECT_EQ(SetText(), head + GetParam().expected + "\n");
    std::string summary = GetParam().summary;
    if (!summary.empty()) summary += "\nResults saved in " + SetPath();
    EXPECT_EQ(shown.substr(0, shown.find("\nSet statistics:")), summary);
}

INSTANTIATE_TEST_SUITE_P(Cases, InitiationNormal, testing::ValuesIn(kNormalCases),
                         [](const testing::TestParamInfo<NormalCase>& p) { return p.param.name; });

// The cells of the one instance row of a reset set file.
std::vector<std::string> ResetRow(const std::vector<std::string>& lines)
{
    std::vector<std::string> cells;
    for (const std::string& line : lines) {
        if (line.rfind("1;", 0) != 0) continue;
        std::string cell;
        for (char c : line + ";") {
            if (c == ';') {
                cells.push_back(cell);
                cell.clear();
            } else {
                cell += c;
            }
        }
    }
    return cells;
}

struct ResetCase {
    const char* name;
    const char* file;
    const char* format;
    int simplify;
    // Expected cells, by column; an empty text is not checked.
    std::vector<std::pair<int, const char*>> cells;
};

const ResetCase kResetCases[] = {
    {"InstanceWithoutResourcesHasTheCriticalPathAsUpperBound", "noresource.rcp", "rcp", 1,
     {{4, "5"}, {5, "CPM"}, {7, "5"}, {8, "CPM"}, {13, "5"}, {14, "8"}, {23, "0"}, {24, "0,000"}}},
    {"ZeroDurationActivityIsRemoved", "zero.rcp", "rcp", 1, {{4, "5"}, {13, "5"}, {14, "9"}, {15, "3"}}},
    {"ZeroDurationActivityStaysWithoutSimplification", "zero.rcp", "rcp", 0,
     {{4, "5"}, {13, "5"}, {14, "9"}, {15, "4"}}},
    {"MultiModeCountsRenewableAndNonrenewableResources", "modes.mm", "mm", 1,
     {{4, "3"}, {7, "12"}, {13, "3"}, {14, "12"}, {15, "3"}, {23, "2"}, {28, "2"}, {33, "2,000"}}},
    {"SingleModeHasNoNonrenewableResource", "fourres.rcp", "rcp", 1,
     {{23, "4"}, {28, "0"}, {29, "0,000"}, {30, "0,000"}, {31, "0,000"}, {32, "0,000"}, {33, "1,000"}}},
};

class InitiationReset : public Initiation, public testing::WithParamInterface<ResetCase> {};

TEST_P(InitiationReset, WritesTheInstanceFigures)
{
    CopyFixture(GetParam().file);
    g_simplify = GetParam().simplify;
    Run(std::string("Format;") + GetParam().format + "\nID;Ref1;Ref2;Ref3\n1;" + GetParam().file + ";0;0\n",
        true);
    std::vector<std::string> cells = ResetRow(SetLines());
    ASSERT_EQ(cells.size(), 34u) << SetText();
    for (const auto& [column, text] : GetParam().cells) EXPECT_EQ(cells[column], text) << "column " << column;
}

INSTANTIATE_TEST_SUITE_P(Cases, InitiationReset, testing::ValuesIn(kResetCases),
                         [](const testing::TestParamInfo<ResetCase>& p) { return p.param.name; });

// After the last row that yielded an instance, the rows of three or more
// cells stay up to the first shorter row; that row and everything after it
// go, and the file ends with the record-set marker.
TEST_F(Initiation, ResetCutsTheRecordOfPastUploads)
{
    CopyFixture("golden.rcp");
    Run(std::string("Format;rcp\n") + kColumns + "\n1;golden.rcp;0;0;9;1;5;9;1;5;9;1;5\n" +
            "7;x;y\n"
            "\n# Record sets:\nID;1\n# Author(s);someone\n# Reference;a paper\n"
            "ID;2\n# Author(s);someone else\n",
        true);
    EXPECT_EQ(SetText(), std::string("Format;rcp\n") + kColumns + "\n1;golden.rcp;0;0;" + kGoldenCells +
                             "\n7;x;y\n# Record sets:\n");
}

// Without any instance row the header and column rows are the set's own and
// stay; an old marker does not pile up.
TEST_F(Initiation, ResetWithoutInstanceRowsKeepsHeaderAndColumnRows)
{
    Run("Title;Empty\nFormat;rcp\nID;Ref1;Ref2;Ref3\n# Record sets:\nID;1\n# Author(s);someone\n", true);
    EXPECT_EQ(SetText(), std::string("Title;Empty\nFormat;rcp\n") + kColumns + "\n# Record sets:\n");
    // Nothing to compute and no column row to write: nothing is saved.
    Run("Title;No column row\n# Record sets:\nID;1\n", true);
    EXPECT_EQ(SetText(), "Title;No column row\n# Record sets:\nID;1\n");
}

// A row whose instance does not load keeps its cells (filled up to 34), and
// no row gets the bounds or indicators of the instance loaded before it.
TEST_F(Initiation, RowsWhoseInstanceDoesNotLoadAreLeftAsTheyAre)
{
    CopyFixture("golden.rcp");
    CopyFixture("broken.rcp");
    std::string shown = Run(std::string("Format;rcp\n") + kColumns +
                                "\n1;golden.rcp;0;0\n2;broken.rcp;0;0;7;3;0\n3;missing.rcp;0;0\n"
                                "4;golden.rcp;missing.txt;1\n",
                            true);
    std::vector<std::string> lines = SetLines();
    ASSERT_EQ(lines.size(), 7u) << SetText();
    EXPECT_EQ(lines[2], std::string("1;golden.rcp;0;0;") + kGoldenCells);
    EXPECT_EQ(lines[3], "2;broken.rcp;0;0;7;3;0" + Repeat("-1", 27));
    EXPECT_EQ(lines[4], "3;missing.rcp;0;0" + Repeat("-1", 30));
    EXPECT_EQ(lines[5], "4;golden.rcp;missing.txt;1" + Repeat("-1", 30));
    EXPECT_EQ(lines[6], "# Record sets:");
    EXPECT_NE(shown.find("\n 1 new lower bounds\n 1 new upper bounds"), std::string::npos) << shown;
}

// An instance whose activities all take no time has none left after the
// simplification: the resource use of the nonrenewable resources and the
// average mode count are 0 / 0, written "nan".
TEST_F(Initiation, UndefinedIndicatorsAreWrittenNan)
{
    WriteFile(scratch_ / "none.rcp", "4 1\n5\n0 0 2 2 3\n0 1 1 4\n0 2 1 4\n0 0 0\n");
    Run("Format;rcp\nID;Ref1;Ref2;Ref3\n1;none.rcp;0;0\n", true);
    std::vector<std::string> cells = ResetRow(SetLines());
    ASSERT_EQ(cells.size(), 34u) << SetText();
    EXPECT_EQ(cells[15], "0");
    EXPECT_EQ(cells[30], "nan");
    EXPECT_EQ(cells[33], "nan");
}

std::set<char*> CellPointers(const CSVTable& table)
{
    std::set<char*> cells;
    for (int32_t r = 0; r < table.count; ++r)
        for (int32_t c = 0; c < table.items[r].count; ++c) cells.insert(table.items[r].items[c]);
    return cells;
}

// The desktop program passes the table it shows: the operation works on it
// and reads no file. A set file that cannot be written is reported, and the
// statistics come from the changed table all the same.
TEST_F(Initiation, PassedTableIsWorkedOnAndAnUnwritableFileIsReported)
{
    CopyFixture("golden.rcp");
    CSVTable table;
    dataset_test::LoadText(table, scratch_, "Format;rcp\nID;Ref1;Ref2;Ref3\n1;golden.rcp;0;0;0;0;0;0;0;0;0;0;0\n");
    const std::string unwritable = scratch_ / "no-such-folder/set.csv";
    const std::set<char*> before = CellPointers(table);
    testing::internal::CaptureStdout();
    InitiateLBUB(unwritable.c_str(), false, &table);
    std::string shown = testing::internal::GetCapturedStdout();
    // The window may still show the replaced strings: they are left to it,
    // and released here as the window does once it has rebuilt its views.
    const std::set<char*> after = CellPointers(table);
    for (char* cell : before)
        if (!after.count(cell)) FreeCell(cell);

    EXPECT_NE(shown.find("\nResults cannot be saved in " + unwritable + "\nSet statistics:"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("\nSum of upper bounds:\t 9"), std::string::npos) << shown;
    ASSERT_EQ(table.count, 3);
    EXPECT_EQ(table[2].count, 34);
    EXPECT_STREQ(CellText(table[2], 4), "5");
    EXPECT_STREQ(CellText(table[2], 16), "0,333");
    EXPECT_FALSE(std::filesystem::exists(unwritable));
    FreeCSVData(table);
}

TEST_F(Initiation, MissingSetFileReportsAnEmptySet)
{
    testing::internal::CaptureStdout();
    InitiateLBUB((scratch_ / "absent.csv").c_str(), true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nSet statistics:\nNumber of instances:\t 0");
    EXPECT_FALSE(std::filesystem::exists(scratch_ / "absent.csv"));
}

}  // namespace
