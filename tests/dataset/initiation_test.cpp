// The set initiation: bounds, indicators, the record-set cut, the summary and
// the saved set file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <ostream>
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

// Each test works in a scratch folder that is also the working folder (see
// WorkingScratch).
class Initiation : public testing::Test {
protected:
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

    dataset_test::WorkingScratch scratch_;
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
    // Rows of fewer than four cells and rows without a positive ID are not
    // instance rows: they are neither filled nor computed.
    {"ShortRowsAndRowsWithoutIDAreNotTouched", "0;golden.rcp;0;0\n5;golden.rcp;0\nx;golden.rcp;0;0",
     "0;golden.rcp;0;0\n5;golden.rcp;0\nx;golden.rcp;0;0", ""},
    // The resource cells are all there: the instance is not simplified, and
    // # Act counts its zero-duration activity.
    {"NoResourceCellToDoKeepsTheInstanceWhole",
     "1;zero.rcp;0;0;0;0;0;7;2;100;0;0;0;5;9;-1;1;1;1;1;1;1;1;1;1;1;1;1;0;0;0;0;0;1",
     "1;zero.rcp;0;0;5;CPM;0;7;2;100;0;0;0;5;9;4;1;1;1;1;1;1;1;1;1;1;1;1;0;0;0;0;0;1",
     "\nNew results:\n 1 new lower bounds\n indicators calculated"},
    // A resource cell still to compute simplifies it first.
    {"ResourceCellToDoSimplifiesTheInstance",
     "1;zero.rcp;0;0;0;0;0;7;2;100;0;0;0;5;9;-1;1;1;1;1;1;1;1;-1;1;1;1;1;0;0;0;0;0;1",
     "1;zero.rcp;0;0;5;CPM;0;7;2;100;0;0;0;5;9;3;1;1;1;1;1;1;1;1;1;1;1;1;0;0;0;0;0;1",
     "\nNew results:\n 1 new lower bounds\n indicators calculated"},
};

void PrintTo(const NormalCase& c, std::ostream* out) { *out << c.name; }

class InitiationNormal : public Initiation, public testing::WithParamInterface<NormalCase> {};

TEST_P(InitiationNormal, CompletesOnlyWhatIsMissing)
{
    CopyFixture("golden.rcp");
    CopyFixture("zero.rcp");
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
    // The bridge over the removed activity stands twice: CNC counts 2 arcs
    // over 3 activities.
    {"ZeroDurationActivityIsRemoved", "zero.rcp", "rcp", 1,
     {{4, "5"}, {13, "5"}, {14, "9"}, {15, "3"}, {16, "0,667"}}},
    {"ZeroDurationActivityStaysWithoutSimplification", "zero.rcp", "rcp", 0,
     {{4, "5"}, {13, "5"}, {14, "9"}, {15, "4"}}},
    {"MultiModeCountsRenewableAndNonrenewableResources", "modes.mm", "mm", 1,
     {{4, "3"}, {7, "12"}, {13, "3"}, {14, "12"}, {15, "3"}, {23, "2"}, {28, "2"}, {33, "2,000"}}},
    // The irrelevant resource goes, and with it the only difference that
    // kept the slower mode of activity 1 from being dominated.
    {"IrrelevantResourceGoesAndTheModeItKeptFollows", "dominated.mm", "mm", 1, {{23, "1"}, {28, "0"}, {33, "1,000"}}},
    {"ResourcesAndModesStayWithoutSimplification", "dominated.mm", "mm", 0, {{23, "2"}, {33, "1,500"}}},
    // 3 of the 240 pairs of 40 activities and 6 resources are used: the
    // factor 3 / 240 is written "0,013", where the use 3 / 40 divided again
    // by 6 would round to "0,012".
    {"ResourceFactorIsUsedPairsOverAllPairs", "sparse40x6.rcp", "rcp", 0, {{23, "6"}, {24, "0,013"}, {25, "0,075"}}},
    {"SingleModeHasNoNonrenewableResource", "fourres.rcp", "rcp", 1,
     {{23, "4"}, {28, "0"}, {29, "0,000"}, {30, "0,000"}, {31, "0,000"}, {32, "0,000"}, {33, "1,000"}}},
};

void PrintTo(const ResetCase& c, std::ostream* out) { *out << c.name; }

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

struct FullRowCase {
    const char* name;
    const char* file;
    const char* format;
    int simplify;
    const char* cells;  // cells 4 to 33 after the reset
};

// Every cell of a reset row, worked out by hand from the instance.
const FullRowCase kFullRowCases[] = {
    // Two renewable resources (R 1 used by activities 1 and 3, R 2 by 2 and
    // 3) and two nonrenewable ones used by every activity; all modes pooled
    // for RF, RU and RC, the largest and the smallest mode sums for RS/NR.
    {"MultiMode", "modes.mm", "mm", 1,
     "3;CPM;0;12;Sum PT;0;0;0;0;3;12;3;0,333;0,333;0,500;1,000;0,000;1,000;1,000;"
     "2;0,667;1,333;1,000;0,583;2;1,000;2,000;0,500;0,335;2,000"},
    // Two parallel activities that need 2 of 3 units of four resources: the
    // capacity bound 4 lies above the critical path 3.
    {"CapacityBoundAboveTheCriticalPath", "fourres.rcp", "rcp", 1,
     "4;Capacity LB;0;5;Sum PT;0;0;0;0;3;5;2;0,000;0,000;0,000;0,000;1,000;1,000;0,000;"
     "4;1,000;4,000;0,500;0,667;0;0,000;0,000;0,000;0,000;1,000"},
    // A capacity of 0 makes the relative demand infinite.
    {"ZeroCapacityGivesAnInfiniteConstrainedness", "zerocap.rcp", "rcp", 0,
     "2;CPM;0;2;Sum PT;0;0;0;0;2;2;1;0,000;0,000;0,000;0,000;1,000;1,000;0,000;"
     "1;1,000;1,000;1,000;inf;0;0,000;0,000;0,000;0,000;1,000"},
};

void PrintTo(const FullRowCase& c, std::ostream* out) { *out << c.name; }

class InitiationFullRow : public Initiation, public testing::WithParamInterface<FullRowCase> {};

TEST_P(InitiationFullRow, WritesEveryCell)
{
    CopyFixture(GetParam().file);
    g_simplify = GetParam().simplify;
    Run(std::string("Format;") + GetParam().format + "\nID;Ref1;Ref2;Ref3\n1;" + GetParam().file + ";0;0\n",
        true);
    EXPECT_EQ(SetText(), std::string("Format;") + GetParam().format + "\n" + kColumns + "\n1;" +
                             GetParam().file + ";0;0;" + GetParam().cells + "\n# Record sets:\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, InitiationFullRow, testing::ValuesIn(kFullRowCases),
                         [](const testing::TestParamInfo<FullRowCase>& p) { return p.param.name; });

struct ColumnRowCase {
    const char* name;
    std::string before;
    bool reset;
    std::string after;
};

const std::string kWrongNames = "ID;File;Ref2;Ref3" + Repeat("x", 30);

// The column row gets the canonical names in cells 1 to 33: always in a
// reset, in a normal run only when it is shorter than 34 cells. Cell 0 and
// cells past the 34th stay.
const ColumnRowCase kColumnRowCases[] = {
    {"NormalRunLeavesAFullRowAlone", kWrongNames, false, kWrongNames},
    {"NormalRunCompletesAShortRow", "ID;ref1;Ref2;Ref3;LB", false, kColumns},
    {"ResetRewritesAFullRowAndKeepsCellsPastTheLast", kWrongNames + ";extra", true,
     std::string(kColumns) + ";extra"},
};

void PrintTo(const ColumnRowCase& c, std::ostream* out) { *out << c.name; }

class InitiationColumnRow : public Initiation, public testing::WithParamInterface<ColumnRowCase> {};

TEST_P(InitiationColumnRow, GetsTheCanonicalNames)
{
    CopyFixture("golden.rcp");
    const std::string row = std::string("1;golden.rcp;0;0;") + kGoldenCells;
    Run("Format;rcp\n" + GetParam().before + "\n" + row + "\n", GetParam().reset);
    std::vector<std::string> lines = SetLines();
    ASSERT_GE(lines.size(), 3u) << SetText();
    EXPECT_EQ(lines[1], GetParam().after);
    EXPECT_EQ(lines[2], row);
}

INSTANTIATE_TEST_SUITE_P(Cases, InitiationColumnRow, testing::ValuesIn(kColumnRowCases),
                         [](const testing::TestParamInfo<ColumnRowCase>& p) { return p.param.name; });

// The "Format" row is read from the set file of every run, also when the
// last run of the process worked on a set file of the same name.
TEST_F(Initiation, FormatIsReadAgainForTheSameSetFile)
{
    CopyFixture("golden.rcp");
    // No reader for this format: the row stays as it is.
    std::string shown = Run("Format;prb\nID;Ref1;Ref2;Ref3\n1;golden.rcp;0;0\n", true);
    EXPECT_NE(shown.find("is not a valid instance file"), std::string::npos) << shown;
    Run("Format;rcp\nID;Ref1;Ref2;Ref3\n1;golden.rcp;0;0\n", true);
    EXPECT_EQ(SetText(), std::string("Format;rcp\n") + kColumns + "\n1;golden.rcp;0;0;" + kGoldenCells +
                             "\n# Record sets:\n");
}

// Over 100 rows and more the row loop prints one mark per percent of its
// rows, a bar at every tenth.
TEST_F(Initiation, RowLoopShowsItsProgress)
{
    std::string set = "Title;Progress\n";
    for (int k = 1; k < 100; ++k) set += "Note;" + std::to_string(k) + "\n";
    std::string marks;
    for (int k = 1; k <= 99; ++k) marks += k % 10 == 0 ? "|" : ".";
    EXPECT_EQ(Run(set, false), marks + "\nSet statistics:\nNumber of instances:\t 0");
}

struct CutCase {
    const char* name;
    std::string before;  // the set file before the reset
    std::string after;   // and after it
};

const std::string kOldRecord = "\n# Record sets:\nID;1\n# Author(s);someone\n# Reference;a paper\n";

// After the last row that yielded an instance, the rows of three or more
// cells stay up to the first shorter row; that row and everything after it
// go, and the file ends with the record-set marker.
const CutCase kCutCases[] = {
    {"RecordOfPastUploadsGoes",
     std::string("Format;rcp\n") + kColumns + "\n1;golden.rcp;0;0;9;1;5;9;1;5;9;1;5\n7;x;y\n" + kOldRecord +
         "ID;2\n# Author(s);someone else\n",
     std::string("Format;rcp\n") + kColumns + "\n1;golden.rcp;0;0;" + kGoldenCells + "\n7;x;y\n# Record sets:\n"},
    // A row of "ID" and names inside the record is no column row of the set:
    // it goes with the record, and the marker is not written twice.
    {"NamesRowInsideTheRecordGoesWithIt",
     std::string("Format;rcp\n") + kColumns + "\n1;golden.rcp;0;0\n# Record sets:\nID;1\nID;a;b;c\n",
     std::string("Format;rcp\n") + kColumns + "\n1;golden.rcp;0;0;" + kGoldenCells + "\n# Record sets:\n"},
    // No row yields an instance: the cut starts after the column row, so the
    // rows that did not load stay.
    {"RowsThatDidNotLoadStay",
     std::string("Format;rcp\n") + kColumns + "\n1;missing.rcp;0;0\n" + kOldRecord,
     std::string("Format;rcp\n") + kColumns + "\n1;missing.rcp;0;0" + Repeat("-1", 30) + "\n# Record sets:\n"},
    // Without any instance row the header and column rows are the set's own
    // and stay; an old marker does not pile up.
    {"HeaderAndColumnRowsStayWithoutInstanceRows",
     "Title;Empty\nFormat;rcp\nID;Ref1;Ref2;Ref3" + kOldRecord,
     std::string("Title;Empty\nFormat;rcp\n") + kColumns + "\n# Record sets:\n"},
    // Nothing to compute and no column row to write: nothing is saved.
    {"NothingSavedWithoutColumnRow", "Title;No column row\n# Record sets:\nID;1\n",
     "Title;No column row\n# Record sets:\nID;1\n"},
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

class InitiationCut : public Initiation, public testing::WithParamInterface<CutCase> {};

TEST_P(InitiationCut, ResetCutsTheRecordOfPastUploads)
{
    CopyFixture("golden.rcp");
    Run(GetParam().before, true);
    EXPECT_EQ(SetText(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Cases, InitiationCut, testing::ValuesIn(kCutCases),
                         [](const testing::TestParamInfo<CutCase>& p) { return p.param.name; });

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

// A mistyped set file name is reported, not read as an empty set; the
// statistics follow and nothing is created.
TEST_F(Initiation, MissingSetFileIsReported)
{
    for (const bool reset : {false, true}) {
        testing::internal::CaptureStdout();
        InitiateLBUB((scratch_ / "absent.csv").c_str(), reset);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "\nCannot open " + (scratch_ / "absent.csv") + " file.\nSet statistics:\nNumber of instances:\t 0");
        EXPECT_TRUE(std::filesystem::is_empty(scratch_.Path()));
    }
}

}  // namespace

namespace {

// How the set file is reached when it is saved.
struct SaveCase {
    const char* name;
    enum { symbolicLink, readOnly, hardLink } kind;
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

class InitiationSave : public Initiation, public testing::WithParamInterface<SaveCase> {};

// The set file is named through set.csv; the file itself is real.csv.
TEST_P(InitiationSave, RespectsTheFileItReplaces)
{
    CopyFixture("golden.rcp");
    const std::string text = "Format;rcp\nID;Ref1;Ref2;Ref3\n1;golden.rcp;0;0\n";
    const std::string real = scratch_ / "real.csv";
    WriteFile(real, text);
    switch (GetParam().kind) {
    case SaveCase::symbolicLink: ASSERT_EQ(symlink("real.csv", SetPath().c_str()), 0); break;
    case SaveCase::hardLink: ASSERT_EQ(link(real.c_str(), SetPath().c_str()), 0); break;
    case SaveCase::readOnly:
        ASSERT_EQ(rename(real.c_str(), SetPath().c_str()), 0);
        ASSERT_EQ(chmod(SetPath().c_str(), 0444), 0);
        break;
    }
    testing::internal::CaptureStdout();
    InitiateLBUB(SetPath().c_str(), true);
    const std::string shown = testing::internal::GetCapturedStdout();

    if (GetParam().kind == SaveCase::readOnly) {
        EXPECT_NE(shown.find("\nResults cannot be saved in " + SetPath() + "\nSet statistics:"), std::string::npos)
            << shown;
        EXPECT_EQ(SetText(), text);
    } else {
        EXPECT_NE(shown.find("\nResults saved in " + SetPath() + "\nSet statistics:"), std::string::npos) << shown;
        EXPECT_NE(ReadFile(real).find(std::string("\n1;golden.rcp;0;0;") + kGoldenCells + "\n"), std::string::npos)
            << ReadFile(real);
        EXPECT_EQ(SetText(), ReadFile(real));
    }
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_.Path()),
                            std::filesystem::directory_iterator()),
              GetParam().kind == SaveCase::readOnly ? 2 : 3);
}

const SaveCase kSaveCases[] = {
    {"ThroughASymbolicLink", SaveCase::symbolicLink},
    {"AReadOnlyFileIsNotSaved", SaveCase::readOnly},
    {"AHardLinkedFileKeepsItsLinks", SaveCase::hardLink},
};

INSTANTIATE_TEST_SUITE_P(Cases, InitiationSave, testing::ValuesIn(kSaveCases),
                         [](const testing::TestParamInfo<SaveCase>& p) { return p.param.name; });

}  // namespace

namespace {

// A chain of 30 activities without duration between two that take time:
// each removal doubles the bridges the next one copies, so the simplified
// network would hold 2^30 arcs. The row fails with a message instead, and
// the row after it is computed.
TEST_F(Initiation, ASimplificationThatWouldExplodeFailsItsRow)
{
    std::string chain = "34 0\n0 1 2\n1 1 3\n";
    for (int j = 3; j <= 32; ++j) chain += "0 1 " + std::to_string(j + 1) + "\n";
    chain += "1 1 34\n0 0\n";
    WriteFile(scratch_ / "chain.rcp", chain);
    CopyFixture("golden.rcp");
    std::string shown = Run("Format;rcp\nID;Ref1;Ref2;Ref3\n1;chain.rcp;0;0\n2;golden.rcp;0;0\n", true);
    EXPECT_EQ(shown.rfind("\nInstance 1: removing its activities of duration 0 would store more than 4194304 "
                          "precedences.\nNew results:\n 1 new lower bounds",
                          0),
              0u)
        << shown;
    std::vector<std::string> lines = SetLines();
    ASSERT_EQ(lines.size(), 5u) << SetText();
    EXPECT_EQ(lines[2], "1;chain.rcp;0;0" + Repeat("-1", 30));
    EXPECT_EQ(lines[3], std::string("2;golden.rcp;0;0;") + kGoldenCells);
    // Without the simplification the chain is computed as it stands.
    g_simplify = 0;
    shown = Run("Format;rcp\nID;Ref1;Ref2;Ref3\n1;chain.rcp;0;0\n", true);
    EXPECT_EQ(shown.find("precedences"), std::string::npos) << shown;
    EXPECT_EQ(ResetRow(SetLines())[15], "32");
}

}  // namespace
