// The four tables over the window's line tables: what a set file or a
// results file fills them with, the text and the attributes of their cells,
// the format errors, and a real benchmark set reset by Quandrel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../dataset/DatasetTestSupport.h"
#include "CommandTestSupport.h"
#include "GuiTestSupport.h"
#include "dataset/CSV.h"
#include "engine/Host.h"
#include "gui/MyListModel.h"

namespace {

namespace fs = std::filesystem;
using gui_test::CellShown;
using gui_test::FrameTest;
using gui_test::LoadDataset;
using gui_test::LoadResults;

const std::string kData = std::string(QUANDREL_TEST_DATA) + "/gui/";

// A scratch file of the test's own, in a folder the program removes when it
// ends.
std::string WriteScratch(const std::string& name, const std::string& text)
{
    static const dataset_test::ScratchFolder folder;
    const std::string path = folder / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The cells a model shows in its first columns, row by row.
std::vector<std::vector<std::string>> Shown(MyListModel* model, unsigned int columns)
{
    std::vector<std::vector<std::string>> rows;
    for (unsigned int r = 0; r < model->GetCount(); ++r) {
        rows.emplace_back();
        for (unsigned int c = 0; c < columns; ++c) rows.back().push_back(CellShown(model, r, c));
    }
    return rows;
}

TEST_F(FrameTest, ATemplateSetFillsBothDatasetTables)
{
    const std::string path = WriteScratch(
        "template.csv",
        "Title;unknown\nDescription;unknown\nNumber;2\nFormat;rcp\nID;Ref1;Ref2;Ref3;\n"
        "1;filename1.rcp;0;0\n2;filename2.rcp;0;0\n# Record sets:\n");
    ASSERT_TRUE(LoadDataset(frame, path));
    using Rows = std::vector<std::vector<std::string>>;
    EXPECT_EQ(Shown(frame->Model(kDatasetInfoTable), 2),
              (Rows{{"Title", "unknown"}, {"Description", "unknown"}, {"Number", "2"}, {"Format", "rcp"},
                    {"# Record sets:", ""}}));
    EXPECT_EQ(Shown(frame->Model(kDatasetTable), 5),
              (Rows{{"1", "filename1.rcp", "0", "0", ""}, {"2", "filename2.rcp", "0", "0", ""}}));
    EXPECT_TRUE(dialogs.shown.empty());
}

struct ColumnRowCase {
    const char* columnRow;
    bool accepted;
};

class ColumnRow : public FrameTest, public testing::WithParamInterface<ColumnRowCase> {};

TEST_P(ColumnRow, OnlyIdRef1Ref2Ref3InAnyCaseIsASetFile)
{
    const std::string path =
        WriteScratch("columns.csv", std::string("Title;x\n") + GetParam().columnRow + "\n1;a.rcp;0;0\n");
    EXPECT_EQ(LoadDataset(frame, path), GetParam().accepted);
    if (GetParam().accepted) {
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_EQ(frame->Model(kDatasetInfoTable)->GetCount(), 1u);
        EXPECT_EQ(frame->Model(kDatasetTable)->GetCount(), 1u);
        return;
    }
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Dataset file format");
    EXPECT_EQ(dialogs.shown[0].message,
              "Dataset file is not in the correct format. \nYou can initiate a new dataset file with the New "
              "command.");
    EXPECT_EQ(frame->Model(kDatasetInfoTable)->GetCount(), 0u);
    EXPECT_EQ(frame->Model(kDatasetTable)->GetCount(), 0u);
    EXPECT_EQ(frame->datasetLines.count, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColumnRow,
                         testing::Values(ColumnRowCase{"ID;Ref1;Ref2;Ref3", true},
                                         ColumnRowCase{"id;ref1;REF2;Ref3", true},
                                         ColumnRowCase{"ID;Ref1;Ref2;Ref4", false},
                                         ColumnRowCase{"ID;Ref1;Ref2;Ref3x;LB value", false},
                                         ColumnRowCase{"Id;Ref1;Ref3;Ref2", false}));

TEST_F(FrameTest, AnEmptySetFileGivesTwoEmptyTables)
{
    ASSERT_TRUE(LoadDataset(frame, kData + "set_colours.csv"));
    ASSERT_GT(frame->Model(kDatasetTable)->GetCount(), 0u);
    EXPECT_TRUE(LoadDataset(frame, WriteScratch("empty.csv", "\n\n")));
    EXPECT_EQ(frame->Model(kDatasetInfoTable)->GetCount(), 0u);
    EXPECT_EQ(frame->Model(kDatasetTable)->GetCount(), 0u);
    EXPECT_TRUE(dialogs.shown.empty());
}

// An attribute case: what GetAttrByRow says for a cell.
struct AttrCase {
    int table;
    unsigned int row;
    unsigned int column;
    bool set;
    bool bold;
    bool italic;
    const char* colour;    // a colour database name, or null for none
};

class Attributes : public FrameTest, public testing::WithParamInterface<AttrCase> {};

TEST_P(Attributes, FollowTheReferenceOfEachBound)
{
    ASSERT_TRUE(LoadDataset(frame, kData + "set_colours.csv"));
    ASSERT_TRUE(LoadResults(frame, kData + "results_small.csv"));
    const AttrCase& c = GetParam();
    wxDataViewItemAttr attr;
    EXPECT_EQ(frame->Model(c.table)->GetAttrByRow(c.row, c.column, attr), c.set);
    EXPECT_EQ(attr.GetBold(), c.bold);
    EXPECT_EQ(attr.GetItalic(), c.italic);
    EXPECT_EQ(attr.HasColour(), c.colour != nullptr);
    if (c.colour) {
        EXPECT_EQ(attr.GetColour(), wxTheColourDatabase->Find(c.colour)) << c.colour;
    }
}

// Table 1 rows: ID 1 (LB ref CPM, UB ref 62), ID 2 (LB and OPT ref 61, UB
// ref "Sum PT"), ID 3 (four cells). Table 0 rows: Title, Format, "# Record
// sets:", ID;3, # Author(s), an empty row, # Reference, ID;62, # Date.
INSTANTIATE_TEST_SUITE_P(
    Cases, Attributes,
    testing::Values(
        AttrCase{kDatasetTable, 0, 7, true, true, false, "BLUE"},
        AttrCase{kDatasetTable, 0, 8, true, true, false, "BLUE"},
        AttrCase{kDatasetTable, 0, 9, true, true, false, "BLUE"},
        AttrCase{kDatasetTable, 1, 4, true, true, false, "AQUAMARINE"},
        AttrCase{kDatasetTable, 1, 12, true, true, false, "AQUAMARINE"},
        AttrCase{kDatasetTable, 0, 4, false, false, false, nullptr},     // "CPM"
        AttrCase{kDatasetTable, 1, 7, false, false, false, nullptr},     // "Sum PT"
        AttrCase{kDatasetTable, 2, 4, false, false, false, nullptr},     // a row of four cells
        AttrCase{kDatasetTable, 0, 0, true, true, false, nullptr},       // the ID
        AttrCase{kDatasetTable, 2, 0, true, true, false, nullptr},
        AttrCase{kDatasetTable, 0, 1, false, false, false, nullptr},
        AttrCase{kDatasetTable, 0, 13, true, false, false, "GREY"},     // indicators
        AttrCase{kDatasetTable, 1, 33, true, false, false, "GREY"},
        AttrCase{kDatasetTable, 2, 20, true, false, false, "GREY"},     // in every row
        AttrCase{kDatasetTable, 3, 4, false, false, false, nullptr},     // past the rows
        AttrCase{kDatasetInfoTable, 0, 1, false, false, false, nullptr}, // above the first ID row
        AttrCase{kDatasetInfoTable, 2, 0, false, false, false, nullptr},
        AttrCase{kDatasetInfoTable, 3, 0, true, true, false, "BROWN"},  // ID;3 heads its block
        AttrCase{kDatasetInfoTable, 4, 1, true, false, false, "BROWN"},
        AttrCase{kDatasetInfoTable, 5, 0, true, false, false, "BROWN"}, // the empty row
        AttrCase{kDatasetInfoTable, 6, 0, true, false, false, "BROWN"}, // found past the empty row
        AttrCase{kDatasetInfoTable, 7, 0, true, true, false, "BLUE"},   // ID;62
        AttrCase{kDatasetInfoTable, 8, 1, true, false, false, "BLUE"},
        AttrCase{kResultsTable, 0, 4, true, false, true, nullptr},      // the solution
        AttrCase{kResultsTable, 0, 0, true, true, false, nullptr},
        AttrCase{kResultsTable, 0, 2, false, false, false, nullptr},
        AttrCase{kResultsInfoTable, 0, 0, false, false, false, nullptr}));

TEST_F(FrameTest, AnIdRowFirstInTheInfoTableColoursNothing)
{
    ASSERT_TRUE(LoadDataset(frame, WriteScratch("first.csv", "ID;4\n# Date;2017\nID;Ref1;Ref2;Ref3\n")));
    ASSERT_EQ(frame->Model(kDatasetInfoTable)->GetCount(), 2u);
    for (unsigned int row : {0u, 1u}) {
        wxDataViewItemAttr attr;
        EXPECT_FALSE(frame->Model(kDatasetInfoTable)->GetAttrByRow(row, 0, attr)) << row;
    }
}

TEST_F(FrameTest, AResultsFileFillsTheResultsTables)
{
    ASSERT_TRUE(LoadResults(frame, kData + "results_small.csv"));
    using Rows = std::vector<std::vector<std::string>>;
    EXPECT_EQ(Shown(frame->Model(kResultsInfoTable), 2),
              (Rows{{"# Author(s)", "A. Researcher"}, {"# Reference", "A study of schedules"}, {"# Date", "2017"}}));
    EXPECT_EQ(Shown(frame->Model(kResultsTable), 5),
              (Rows{{"5", "heuristic", "42", "1000", "0 3 7 "},
                    {"j301_1.sm", "lower bound", "40", "250", ""},
                    {"2", "optimal", "43", "1200", "0 1 2 3 4 "}}));
}

TEST_F(FrameTest, AResultsFileWithAWrongColumnRowIsRefused)
{
    ASSERT_TRUE(LoadResults(frame, kData + "results_small.csv"));
    EXPECT_FALSE(LoadResults(frame, WriteScratch("bad.csv", "# Date;2017\nID;Typ;Value;Time\n1;optimal;4;0\n")));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Results file format");
    EXPECT_EQ(dialogs.shown[0].message,
              "Results file is not in the correct format. \nYou can initiate a new results file with the New "
              "command.");
    EXPECT_EQ(frame->Model(kResultsInfoTable)->GetCount(), 0u);
    EXPECT_EQ(frame->Model(kResultsTable)->GetCount(), 0u);
    EXPECT_EQ(frame->resultsLines.count, 0);
    // Case is ignored, and a file without a column row is taken as it is.
    EXPECT_TRUE(LoadResults(frame, WriteScratch("lower.csv", "id;type;value;time;solution\n1;optimal;4;0\n")));
    EXPECT_TRUE(LoadResults(frame, WriteScratch("none.csv", "1;optimal;4;0\n2;heuristic;5;0\n")));
    EXPECT_EQ(frame->Model(kResultsTable)->GetCount(), 2u);
}

// Every call sets a string, even outside the table; an emptied model shows
// no row.
TEST_F(FrameTest, CellsOutsideATableAreEmptyTexts)
{
    ASSERT_TRUE(LoadResults(frame, kData + "results_small.csv"));
    MyListModel* model = frame->Model(kResultsTable);
    EXPECT_EQ(CellShown(model, 1, 4), "");    // a row of four cells
    EXPECT_EQ(CellShown(model, 3, 0), "");    // past the last row
    EXPECT_EQ(CellShown(model, 0, 7), "");    // past the last column
    EXPECT_EQ(CellShown(frame->Model(kDatasetTable), 0, 33), "");
    model->Empty();
    EXPECT_EQ(model->GetCount(), 0u);
    EXPECT_EQ(CellShown(model, 0, 0), "");
}

TEST_F(FrameTest, CellsInUtf8OrLatin1ShowTheirText)
{
    // "Müller" in UTF-8, then in Latin-1 (a set file saved by a Windows
    // program), then a text with a percent sign.
    ASSERT_TRUE(LoadDataset(frame, WriteScratch("text.csv", "Title;M\xc3\xbcller\nAuthor;M\xfcller\nNote;50%s%n\n")));
    EXPECT_EQ(CellShown(frame->Model(kDatasetInfoTable), 0, 1), "M\xc3\xbcller");
    EXPECT_EQ(CellShown(frame->Model(kDatasetInfoTable), 1, 1), "M\xc3\xbcller");
    EXPECT_EQ(CellShown(frame->Model(kDatasetInfoTable), 2, 1), "50%s%n");
}

std::string Repeat(const std::string& text, size_t times)
{
    std::string repeated;
    for (size_t k = 0; k < times; ++k) repeated += text;
    return repeated;
}

// The mark after a cell's text that goes on, as UTF-8.
const std::string kMark = "\xe2\x80\xa6";

// A cell longer than a person reads in a table: the file's text, where the
// table shows it, what it shows, and the line table's cell (null for the
// Solution column, which joins cells).
struct LongCellCase {
    const char* name;
    bool results;    // a results file, else a set file
    std::string text;
    int table;
    unsigned int row;
    unsigned int column;
    std::string shown;
    std::string cell;
};

void PrintTo(const LongCellCase& c, std::ostream* os) { *os << c.name; }

class LongCells : public FrameTest, public testing::WithParamInterface<LongCellCase> {};

TEST_P(LongCells, AreShownCutWithAMarkAndKeptWhole)
{
    const LongCellCase& c = GetParam();
    const std::string path = WriteScratch(std::string(c.name) + ".csv", c.text);
    ASSERT_TRUE(c.results ? LoadResults(frame, path) : LoadDataset(frame, path));
    MyListModel* model = frame->Model(c.table);
    EXPECT_EQ(CellShown(model, c.row, c.column), c.shown);
    if (!c.cell.empty()) {
        EXPECT_EQ(CellText(model->Row(static_cast<int32_t>(c.row)), c.column), c.cell);
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

const std::string kSetHead = "Title;t\nID;Ref1;Ref2;Ref3\n";
const std::string kResultsColumns = "ID;Type;Value;Time;Solution\n";
const std::string kLong = std::string(100000, 'x');
const std::string kEAcute = "\xc3\xa9";
const std::string kFourBytes = "\xf0\x9f\x98\x80";

INSTANTIATE_TEST_SUITE_P(
    Cases, LongCells,
    testing::Values(
        // One line of one long cell, as a file picked by mistake.
        LongCellCase{"oneLine", false, kLong + "\n", kDatasetInfoTable, 0, 0, std::string(256, 'x') + kMark, kLong},
        LongCellCase{"value", false, "Title;" + kLong + "\n", kDatasetInfoTable, 0, 1,
                     std::string(256, 'x') + kMark, kLong},
        LongCellCase{"fileName", false, kSetHead + "1;" + kLong + ";0;0\n", kDatasetTable, 0, 1,
                     std::string(256, 'x') + kMark, kLong},
        // As long as is shown, and one character more.
        LongCellCase{"justShown", false, "Title;" + std::string(256, 'y') + "\n", kDatasetInfoTable, 0, 1,
                     std::string(256, 'y'), std::string(256, 'y')},
        LongCellCase{"oneMore", false, "Title;" + std::string(257, 'y') + "\n", kDatasetInfoTable, 0, 1,
                     std::string(256, 'y') + kMark, std::string(257, 'y')},
        // UTF-8 is cut between characters, whatever their bytes.
        LongCellCase{"utf8", false, "Title;" + Repeat(kEAcute, 300) + "\n", kDatasetInfoTable, 0, 1,
                     Repeat(kEAcute, 256) + kMark, Repeat(kEAcute, 300)},
        LongCellCase{"utf8Odd", false, "Title;a" + Repeat(kEAcute, 300) + "\n", kDatasetInfoTable, 0, 1,
                     "a" + Repeat(kEAcute, 255) + kMark, "a" + Repeat(kEAcute, 300)},
        LongCellCase{"utf8Short", false, "Title;" + Repeat("\xe2\x82\xac", 256) + "\n", kDatasetInfoTable, 0, 1,
                     Repeat("\xe2\x82\xac", 256), Repeat("\xe2\x82\xac", 256)},
        // Characters of four bytes: 256 of them fill the bytes the cell is
        // read for, and only the byte past them tells whether it goes on.
        LongCellCase{"utf8FourBytes", false, "Title;" + Repeat(kFourBytes, 257) + "\n", kDatasetInfoTable, 0, 1,
                     Repeat(kFourBytes, 256) + kMark, Repeat(kFourBytes, 257)},
        LongCellCase{"utf8FourBytesShown", false, "Title;" + Repeat(kFourBytes, 256) + "\n", kDatasetInfoTable, 0,
                     1, Repeat(kFourBytes, 256), Repeat(kFourBytes, 256)},
        // Latin-1, a character per byte, also where its bytes would not
        // start UTF-8 characters.
        LongCellCase{"latin1", false, "Title;" + std::string(300, '\xe9') + "\n", kDatasetInfoTable, 0, 1,
                     Repeat(kEAcute, 256) + kMark, std::string(300, '\xe9')},
        LongCellCase{"latin1Degrees", false, "Title;" + std::string(600, '\xb0') + "\n", kDatasetInfoTable, 0, 1,
                     Repeat("\xc2\xb0", 256) + kMark, std::string(600, '\xb0')},
        // The Solution column joins the cells of a row of many cells, or of
        // one long one, only as far as it is shown.
        LongCellCase{"manyCells", true, kResultsColumns + "1;heuristic;5;0" + Repeat(";123", 100000) + "\n",
                     kResultsTable, 0, 4, Repeat("123 ", 64) + kMark, ""},
        LongCellCase{"longSolution", true, kResultsColumns + "1;heuristic;5;0;" + kLong + "\n", kResultsTable, 0, 4,
                     std::string(256, 'x') + kMark, ""},
        LongCellCase{"longTime", true, kResultsColumns + "1;heuristic;5;" + kLong + ";0;1\n", kResultsTable, 0, 3,
                     std::string(256, 'x') + kMark, kLong}),
    [](const testing::TestParamInfo<LongCellCase>& p) { return std::string(p.param.name); });

// The width of every column of the page of firstTable.
std::vector<int> ColumnWidths(MyFrame* frame, int firstTable)
{
    std::vector<int> widths;
    for (int index = firstTable; index < firstTable + 2; ++index)
        for (unsigned int column = 0; column < frame->tables[index]->GetColumnCount(); ++column)
            widths.push_back(frame->tables[index]->GetColumn(column)->GetWidth());
    return widths;
}

// ColumnWidths once the columns are laid out. Every file read into a page
// makes its columns anew, and a column made anew has no width (0) until GTK
// sizes its table in the next frame of the window's frame clock; Settle alone
// may return before that frame is due, and read the widths as all 0.
std::vector<int> LaidOutWidths(MyFrame* frame, int firstTable)
{
    const auto laidOut = [frame, firstTable] {
        const std::vector<int> widths = ColumnWidths(frame, firstTable);
        return std::find(widths.begin(), widths.end(), 0) == widths.end();
    };
    EXPECT_TRUE(gui_test::SettleUntil(laidOut)) << "the columns were never laid out";
    return ColumnWidths(frame, firstTable);
}

// A file opened on a page after one with a long cell: a fixture of the test
// data, or a scratch file of the case's text; refused or not.
struct PageCase {
    const char* name;
    bool results;
    const char* fixture;
    std::string text;
    bool accepted;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class ColumnsAfterALongCell : public FrameTest, public testing::WithParamInterface<PageCase> {};

// A file opened after one with a long cell shows its columns as wide as
// they are when it is the first file opened: all of them in view. A refused
// file leaves the columns of an empty page.
TEST_P(ColumnsAfterALongCell, FitTheNextFile)
{
    const PageCase& c = GetParam();
    const int first = c.results ? kResultsInfoTable : kDatasetInfoTable;
    const auto load = [&](const std::string& path) { return c.results ? LoadResults(frame, path) : LoadDataset(frame, path); };
    const std::string next = c.fixture ? kData + c.fixture : WriteScratch(std::string(c.name) + ".csv", c.text);
    frame->notebook->SetSelection(c.results ? 1 : 0);
    const std::vector<int> empty = LaidOutWidths(frame, first);
    EXPECT_EQ(load(next), c.accepted);
    const std::vector<int> fitted = LaidOutWidths(frame, first);
    if (!c.accepted) {
        EXPECT_EQ(fitted, empty);
    }

    ASSERT_TRUE(load(WriteScratch("long.csv", std::string(100000, 'x') + "\n")));
    ASSERT_EQ(frame->Model(first)->GetCount(), 1u);
    ASSERT_GT(LaidOutWidths(frame, first)[0], frame->tables[first]->GetClientSize().x);
    EXPECT_EQ(load(next), c.accepted);
    EXPECT_EQ(LaidOutWidths(frame, first), fitted);
    int info = 0;
    for (unsigned int column = 0; column < frame->tables[first]->GetColumnCount(); ++column)
        info += frame->tables[first]->GetColumn(column)->GetWidth();
    EXPECT_LE(info, frame->tables[first]->GetClientSize().x);
    EXPECT_EQ(dialogs.shown.size(), c.accepted ? 0u : 2u);
}

const std::string kNul("1;a.rcp;0;0\0tail\n", 17);

INSTANTIATE_TEST_SUITE_P(
    Pages, ColumnsAfterALongCell,
    testing::Values(PageCase{"dataset", false, "set_colours.csv", "", true},
                    PageCase{"results", true, "results_small.csv", "", true},
                    // A line that goes on after a NUL byte or a carriage
                    // return: no text table.
                    PageCase{"datasetNotText", false, nullptr, kSetHead + kNul, false},
                    PageCase{"resultsNotText", true, nullptr, "# Date;2017\rjunk\n" + kResultsColumns, false},
                    PageCase{"datasetColumnRow", false, nullptr, "Title;t\nID;Ref1;Ref2;Ref4\n", false},
                    PageCase{"resultsColumnRow", true, nullptr, "ID;Typ;Value;Time\n1;optimal;4;0\n", false},
                    PageCase{"datasetEmpty", false, nullptr, "\n", true},
                    PageCase{"resultsEmpty", true, nullptr, "\n", true}),
    [](const testing::TestParamInfo<PageCase>& p) { return std::string(p.param.name); });

TEST_F(FrameTest, StatusTextsNameTheOpenFiles)
{
    frame->UpdateStatus();
    EXPECT_EQ(frame->datasetStatus->GetLabel(), "No dataset loaded.");
    EXPECT_EQ(frame->resultsStatus->GetLabel(), "No results loaded.");
    frame->Model(kDatasetInfoTable)->fileName = "/data/j30 & more.csv";
    frame->Model(kResultsInfoTable)->fileName = "r";    // one character: no file
    frame->UpdateStatus();
    EXPECT_TRUE(frame->HasDatasetFile());
    EXPECT_FALSE(frame->HasResultsFile());
    EXPECT_EQ(frame->datasetStatus->GetLabelText(), "Dataset /data/j30 & more.csv loaded.");
    EXPECT_EQ(frame->resultsStatus->GetLabel(), "No results loaded.");
    frame->Model(kResultsInfoTable)->fileName = "r.csv";
    frame->UpdateStatus();
    EXPECT_EQ(frame->resultsStatus->GetLabel(), "Results r.csv loaded.");
}

// A set of real instances, reset by Quandrel, shown through the Dataset page:
// the short rows in table 0, every instance row in table 1 with the text of
// the file, method references uncoloured, indicators grey.
TEST_F(FrameTest, ARealSetResetByQuandrelFillsTheDatasetPage)
{
    const fs::path instances = gui_test::J30Folder();
    if (!fs::exists(instances)) GTEST_SKIP() << "no shared benchmark data at " << instances;
    const std::vector<std::string> files = gui_test::J30Files(40);

    std::string set = "Title;j30 sample\nDescription;the first instances of j30\nFormat;sm\nID;Ref1;Ref2;Ref3\n";
    for (size_t k = 0; k < files.size(); ++k) set += std::to_string(k + 1) + ";" + files[k] + ";0;0\n";
    const std::string path = WriteScratch("j30.csv", set);
    gui_test::RunQuandrel(fs::path(path).parent_path(), {"j30.csv", "reset", "dataPath:" + instances.string() + "/"});
    if (HasFatalFailure()) return;

    ASSERT_TRUE(LoadDataset(frame, path));
    CSVTable lines;
    ASSERT_EQ(LoadCSVFile(lines, path.c_str()), CSVFileRead::read);
    MyListModel* info = frame->Model(kDatasetInfoTable);
    MyListModel* table = frame->Model(kDatasetTable);
    ASSERT_EQ(table->GetCount(), files.size());
    unsigned int shortRows = 0, instanceRows = 0;
    for (int32_t r = 0; r < lines.count; ++r) {
        const CSVRow& row = lines.items[r];
        if (row.count < 4) {
            EXPECT_EQ(CellShown(info, shortRows, 0), CellText(row, 0));
            ++shortRows;
        } else if (std::string(CellText(row, 0)) != "ID") {
            ASSERT_EQ(row.count, 34);
            for (int c = 0; c < 34; ++c) EXPECT_EQ(CellShown(table, instanceRows, c), CellText(row, c)) << r;
            wxDataViewItemAttr attr;
            EXPECT_FALSE(table->GetAttrByRow(instanceRows, 5, attr)) << CellText(row, 5);
            EXPECT_TRUE(table->GetAttrByRow(instanceRows, 13, attr));
            EXPECT_EQ(attr.GetColour(), wxTheColourDatabase->Find("GREY"));
            ++instanceRows;
        }
    }
    FreeCSVData(lines);
    EXPECT_EQ(info->GetCount(), shortRows);
    EXPECT_EQ(instanceRows, files.size());
    EXPECT_EQ(CellShown(table, 0, 1), files[0]);

    frame->Model(kDatasetInfoTable)->fileName = path;
    frame->UpdateStatus();
    EXPECT_NE(gui_test::Screenshot(frame, "dataset-page-j30"), "");
}

// A picture of each page as a user sees it, under the build folder.
TEST_F(FrameTest, ScreenshotsOfBothPages)
{
    ASSERT_TRUE(LoadDataset(frame, kData + "set_colours.csv"));
    ASSERT_TRUE(LoadResults(frame, kData + "results_small.csv"));
    frame->Model(kDatasetInfoTable)->fileName = kData + "set_colours.csv";
    frame->Model(kResultsInfoTable)->fileName = kData + "results_small.csv";
    frame->UpdateStatus();
    frame->notebook->SetSelection(0);
    EXPECT_NE(gui_test::Screenshot(frame, "dataset-page"), "");
    frame->notebook->SetSelection(1);
    EXPECT_NE(gui_test::Screenshot(frame, "results-page"), "");
}

}  // namespace
