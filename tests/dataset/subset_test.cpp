// Subsets: the ID-list parser, the row selection and the subset file with
// its messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "DatasetTestSupport.h"
#include "dataset/Subset.h"
#include "tests/engine/FailingAllocations.h"

namespace {

using dataset_test::LoadText;
using dataset_test::ReadFile;
using dataset_test::ScratchFolder;
using dataset_test::WriteFile;

// The IDs 1..limit the selection keeps, asked one by one (an open or
// closed instance is not in question here: LB and UB are left equal).
std::set<int32_t> KeptIds(const SubsetSelection& selection, int32_t limit)
{
    std::set<int32_t> kept;
    for (int32_t id = 1; id <= limit; ++id)
        if (selection.Keeps(id, 5, 5)) kept.insert(id);
    return kept;
}

// An independent reading of a well-formed list: every item expanded by
// brute force.
std::set<int32_t> Expanded(const std::vector<SubsetRange>& items)
{
    std::set<int32_t> ids;
    for (const SubsetRange& r : items)
        for (int64_t id = r.first; id <= r.last; id += r.step) ids.insert(static_cast<int32_t>(id));
    return ids;
}

struct ListCase {
    const char* name;
    const char* text;
    std::vector<SubsetRange> meaning;    // what the well-formed items name
    std::vector<std::string> rejected;   // items reported as selecting nothing
};

const ListCase kListCases[] = {
    {"StepRangeSingleAndRange", "1-10:3;2;4-5", {{1, 10, 3}, {2, 2, 1}, {4, 5, 1}}, {}},
    {"Singles", "1;2;3;4", {{1, 4, 1}}, {}},
    {"TwoRanges", "1-4;10-20", {{1, 4, 1}, {10, 20, 1}}, {}},
    {"StepsAndSingles", "1-1000:10;3;4", {{1, 1000, 10}, {3, 4, 1}}, {}},
    {"EmptyItemsAreSkipped", ";;7;;", {{7, 7, 1}}, {}},
    {"BlanksAroundNumbers", " 7 ; 2 - 3 ", {{7, 7, 1}, {2, 3, 1}}, {}},
    {"DuplicatesCountOnce", "3;3;1-5", {{1, 5, 1}}, {}},
    {"ZeroAsFirstNamesNoInstance", "0-3", {{1, 3, 1}}, {}},
    {"StepBeyondLast", "4-6:10", {{4, 4, 1}}, {}},
    {"EmptyText", "", {}, {}},
    // Words other than the two keywords, with their case, are list items.
    {"OpenInCapitals", "Open", {}, {"Open"}},
    {"ClosedWithBlank", "closed ", {}, {"closed "}},
    {"MissingLast", "3-", {}, {"3-"}},
    {"MissingFirst", "-5", {}, {"-5"}},
    {"Letters", "a", {}, {"a"}},
    {"NumberWithLetters", "12x;4", {{4, 4, 1}}, {"12x"}},
    {"StepZero", "1-10:0", {}, {"1-10:0"}},
    {"StepNegative", "1-10:-2", {}, {"1-10:-2"}},
    {"StepEmpty", "1-10:", {}, {"1-10:"}},
    {"FirstAboveLast", "9-2;5", {{5, 5, 1}}, {"9-2"}},
    {"ColonWithoutDash", "5:2", {}, {"5:2"}},
    {"Zero", "0", {}, {"0"}},
    {"BeyondThirtyTwoBits", "1-2147483648;2", {{2, 2, 1}}, {"1-2147483648"}},
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

class SubsetList : public testing::TestWithParam<ListCase> {};

TEST_P(SubsetList, SelectsWhatItsItemsNameAndReportsTheRest)
{
    const ListCase& c = GetParam();
    SubsetSelection selection = ParseSubsetSelection(c.text);
    EXPECT_EQ(selection.mode, SubsetSelection::list);
    EXPECT_EQ(KeptIds(selection, 1100), Expanded(c.meaning));
    EXPECT_EQ(selection.rejected, c.rejected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SubsetList, testing::ValuesIn(kListCases),
                         [](const testing::TestParamInfo<ListCase>& p) { return p.param.name; });

// Ranges are matched as ranges: the widest list holds one range, and the IDs
// at the 32-bit end are selected without overflow.
TEST(SubsetList, WholeRangeOfIdsIsMatchedWithoutExpanding)
{
    SubsetSelection all = ParseSubsetSelection("1-2147483647");
    ASSERT_EQ(all.ranges.size(), 1u);
    EXPECT_TRUE(all.Keeps(1, 0, 9));
    EXPECT_TRUE(all.Keeps(2147483647, 0, 9));

    SubsetSelection stepped = ParseSubsetSelection("1-2147483647:1000000000");
    std::vector<int32_t> ids = {1, 1000000000, 1000000001, 2000000001, 2147483647};
    std::vector<bool> kept;
    for (int32_t id : ids) kept.push_back(stepped.Keeps(id, 0, 9));
    EXPECT_EQ(kept, (std::vector<bool>{true, false, true, true, false}));

    SubsetSelection top = ParseSubsetSelection("2147483600-2147483647:7");
    EXPECT_TRUE(top.Keeps(2147483600 + 42, 0, 9));
    EXPECT_FALSE(top.Keeps(2147483647, 0, 9));
}

struct BoundCase {
    int32_t lb;
    int32_t ub;
    bool open;
    bool closed;
};

// "open" keeps LB != UB, "closed" keeps LB >= UB: an instance whose LB lies
// above its UB is kept by both.
TEST(SubsetKeywords, OpenAndClosedCompareTheBounds)
{
    const BoundCase cases[] = {{10, 12, true, false}, {12, 12, false, true}, {13, 12, true, true}, {0, 0, false, true}};
    SubsetSelection open = ParseSubsetSelection("open");
    SubsetSelection closed = ParseSubsetSelection("closed");
    EXPECT_EQ(open.mode, SubsetSelection::open);
    EXPECT_EQ(closed.mode, SubsetSelection::closed);
    for (const BoundCase& c : cases) {
        EXPECT_EQ(open.Keeps(1, c.lb, c.ub), c.open) << c.lb << " " << c.ub;
        EXPECT_EQ(closed.Keeps(1, c.lb, c.ub), c.closed) << c.lb << " " << c.ub;
    }
}

// A set with header rows, a short row, an ID-0 row, instances 1..4 and two
// record-set blocks; instance 3 is open, instance 4 has LB above UB.
const std::string kSet =
    "Title;Small set\nFormat;rcp\nID;Ref1;Ref2;Ref3;LB\n"
    "1;a.rcp;0;0;10;CPM;0;10;Sum PT;0;0;0;0;10\n"
    "2;b.rcp;0;0;7;CPM;0;7;1;0;0;0;0\n"
    "3;c.rcp;0;0;5;CPM;0;9;2;0;0;0;0;5\n"
    "9;short;0;0;1;1;1;1;1;1;1;1\n"
    "0;zero.rcp;0;0;1;CPM;0;2;1;0;0;0;0\n"
    "4;d.rcp;0;0;8;1;0;6;2;0;0;0;0\n"
    "# Record sets:\nID;1\nAuthor;someone\nID;2\nMethod;other\n";

struct SelectionCase {
    const char* name;
    const char* selection;
    std::vector<std::string> keptInstances;  // cell 0 of the instance rows kept
};

const SelectionCase kSelectionCases[] = {
    {"Open", "open", {"3", "4"}},
    {"Closed", "closed", {"1", "2", "4"}},
    {"List", "1-10:3;2", {"1", "2", "4"}},
    {"OpenInCapitalsKeepsNoInstance", "Open", {}},
    {"ShortAndZeroRowsAreNoInstances", "9;0", {}},
};

void PrintTo(const SelectionCase& c, std::ostream* out) { *out << c.name; }

class SubsetRows : public testing::TestWithParam<SelectionCase> {};

// The set's lines minus the instance lines the case does not keep.
std::vector<std::string> KeptLines(const SelectionCase& c)
{
    std::vector<std::string> expected;
    std::set<std::string> keep(c.keptInstances.begin(), c.keptInstances.end());
    const std::set<std::string> instances = {"1", "2", "3", "4"};
    size_t start = 0;
    while (start < kSet.size()) {
        const size_t end = kSet.find('\n', start);
        const std::string line = kSet.substr(start, end - start);
        start = end + 1;
        const std::string id = line.substr(0, line.find(';'));
        if (!instances.count(id) || keep.count(id)) expected.push_back(line);
    }
    return expected;
}

std::vector<std::string> TableLines(const CSVTable& table)
{
    std::vector<std::string> lines;
    for (const auto& row : dataset_test::TableRows(table)) {
        std::string line;
        for (const std::string& cell : row) line += (line.empty() ? "" : ";") + cell;
        lines.push_back(line);
    }
    return lines;
}

TEST_P(SubsetRows, KeepEveryOtherRowInItsOrder)
{
    ScratchFolder scratch;
    CSVTable table;
    LoadText(table, scratch, kSet);
    const int32_t kept = SelectSubsetRows(table, ParseSubsetSelection(GetParam().selection));
    EXPECT_EQ(TableLines(table), KeptLines(GetParam()));
    EXPECT_EQ(kept, static_cast<int32_t>(GetParam().keptInstances.size()));
    FreeCSVData(table);
}

// Whichever allocation fails, the selection is made or throws, and the
// table is whole either way: each cell string in one row only, so that
// releasing the table releases each once. (A cell found twice is taken out
// of the later row here, so that the test itself releases it once.)
TEST_P(SubsetRows, MemoryThatRunsOutLeavesEachCellInOneRow)
{
    ScratchFolder scratch;
    const SubsetSelection selection = ParseSubsetSelection(GetParam().selection);
    bool refused = true;
    for (long at = 1; refused; ++at) {
        SCOPED_TRACE(testing::Message() << "allocation " << at << " fails");
        CSVTable table;
        LoadText(table, scratch, kSet);
        bool threw = false;
        {
            test_alloc::FailingAllocations failing(at, false);
            try {
                SelectSubsetRows(table, selection);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            refused = failing.Refused() > 0;
        }
        std::set<const char*> cells;
        for (int32_t r = 0; r < table.count; ++r) {
            CSVRow& row = table.items[r];
            for (int32_t c = 0; c < row.count; ++c) {
                if (cells.insert(row.items[c]).second) continue;
                ADD_FAILURE() << "row " << r << " holds the cell \"" << row.items[c] << "\" of an earlier row";
                row.items[c] = nullptr;
            }
        }
        if (!threw) {
            EXPECT_EQ(TableLines(table), KeptLines(GetParam()));
        }
        FreeCSVData(table);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SubsetRows, testing::ValuesIn(kSelectionCases),
                         [](const testing::TestParamInfo<SelectionCase>& p) { return p.param.name; });

std::string RunSubset(const std::string& source, const std::string& target, const char* selection)
{
    testing::internal::CaptureStdout();
    GenerateSubset(source.c_str(), target.c_str(), selection);
    return testing::internal::GetCapturedStdout();
}

std::string CreatedMessage(const std::string& target, int kept, const std::string& source)
{
    return "\nSet file " + target + " created with " + std::to_string(kept) + " instances from " + source +
           " set. \nOpen the file and update the necessary data. Keep the ID of instances, to allow\n"
           "to use the same result file for updating both, the set and the subset.";
}

TEST(GenerateSubset, WritesTheSubsetAndLeavesTheSourceAsItWas)
{
    ScratchFolder scratch;
    const std::string source = scratch / "S.csv";
    const std::string target = scratch / "T.csv";
    WriteFile(source, kSet);
    EXPECT_EQ(RunSubset(source, target, "closed"), CreatedMessage(target, 3, source));
    EXPECT_EQ(ReadFile(source), kSet);
    const std::string subset = ReadFile(target);
    EXPECT_EQ(subset.find("\n3;c.rcp"), std::string::npos);
    EXPECT_NE(subset.find("\n4;d.rcp;0;0;8;1;0;6;2;0;0;0;0\n# Record sets:\nID;1\nAuthor;someone\nID;2\n"),
              std::string::npos)
        << subset;
}

TEST(GenerateSubset, ReportsItemsThatSelectNothingBeforeTheResult)
{
    ScratchFolder scratch;
    const std::string source = scratch / "S.csv";
    const std::string target = scratch / "T.csv";
    WriteFile(source, kSet);
    EXPECT_EQ(RunSubset(source, target, "3-;2;a"),
              "\nSubset item \"3-\" is not valid: it selects no instance."
              "\nSubset item \"a\" is not valid: it selects no instance." +
                  CreatedMessage(target, 1, source));
}

// Backslashes in a name are folder separators: the subset lands in the
// folder, never in a file whose name holds a backslash.
TEST(GenerateSubset, NamesWithBackslashesAreFolders)
{
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch.Path() / "sub");
    WriteFile(scratch / "sub/S.csv", kSet);
    const std::string source = scratch.Prefix() + "sub\\S.csv";
    const std::string target = scratch.Prefix() + "sub\\T.csv";
    EXPECT_EQ(RunSubset(source, target, "1"), CreatedMessage(target, 1, source));
    EXPECT_TRUE(std::filesystem::exists(scratch.Path() / "sub" / "T.csv"));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch.Path()))
        EXPECT_EQ(entry.path().filename().string().find('\\'), std::string::npos) << entry.path();
}

// Failures write nothing and never report a subset as created.
TEST(GenerateSubset, MissingSourceWritesNothing)
{
    ScratchFolder scratch;
    const std::string source = scratch / "absent.csv";
    const std::string target = scratch / "T.csv";
    EXPECT_EQ(RunSubset(source, target, "open"), "\nCannot open " + source + " file.");
    EXPECT_TRUE(std::filesystem::is_empty(scratch.Path()));
}

TEST(GenerateSubset, TargetNamingTheSourceIsRefused)
{
    ScratchFolder scratch;
    const std::string source = scratch / "S.csv";
    WriteFile(source, kSet);
    const std::string sameFile = scratch.Prefix() + "./S.csv";
    EXPECT_EQ(RunSubset(source, sameFile, "1"), "\nSubset file " + sameFile + " is the set file " + source +
                                                     " itself: a subset is written to a file of its own.");
    EXPECT_EQ(ReadFile(source), kSet);
}

// A subset that cannot be written whole (here the disk is full after 20
// bytes) leaves an earlier file of that name as it was, and no temporary
// file.
TEST(GenerateSubset, SubsetWrittenPartlyLeavesTheOldFileWhole)
{
    ScratchFolder scratch;
    const std::string source = scratch / "S.csv";
    const std::string target = scratch / "T.csv";
    WriteFile(source, kSet);
    const std::string old = "an earlier subset\n";
    WriteFile(target, old);
    const std::string shown =
        dataset_test::RunWithFileSizeLimit(20, [&] { GenerateSubset(source.c_str(), target.c_str(), "1-4"); });
    EXPECT_EQ(shown, "\nFile " + target + " cannot be open.");
    EXPECT_EQ(ReadFile(target), old);
    EXPECT_EQ(ReadFile(source), kSet);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()), {}), 2);
}

struct EmptySelectionCase {
    const char* name;
    const char* selection;
    const char* itemsReported;  // the lines on items not taken, before the result
};

// A selection that keeps no instance writes no file, so that a mistyped
// selection never becomes an empty set (nor empties a subset written
// before), and the report says why.
const EmptySelectionCase kEmptySelections[] = {
    {"Letters", "abc", "\nSubset item \"abc\" is not valid: it selects no instance."},
    {"CommaForSemicolon", "1,2", "\nSubset item \"1,2\" is not valid: it selects no instance."},
    {"StepZero", "1-2:0", "\nSubset item \"1-2:0\" is not valid: it selects no instance."},
    {"OpenInCapitals", "Open", "\nSubset item \"Open\" is not valid: it selects no instance."},
    {"IdsNotInTheSet", "5-8;9", ""},
    {"Nothing", "", ""},
};

void PrintTo(const EmptySelectionCase& c, std::ostream* out) { *out << c.name; }

class SubsetSelectingNothing : public testing::TestWithParam<EmptySelectionCase> {};

TEST_P(SubsetSelectingNothing, WritesNoFileAndSaysWhy)
{
    const EmptySelectionCase& c = GetParam();
    ScratchFolder scratch;
    const std::string source = scratch / "S.csv";
    const std::string target = scratch / "T.csv";
    WriteFile(source, kSet);
    const std::string older = "Title;an older subset\n";
    WriteFile(target, older);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(GenerateSubset(source.c_str(), target.c_str(), c.selection));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(c.itemsReported) + "\nThe selection \"" +
                                                          c.selection + "\" selects no instance of " + source +
                                                          ": set file " + target + " not created.");
    EXPECT_EQ(ReadFile(target), older);
    EXPECT_EQ(ReadFile(source), kSet);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()), {}), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, SubsetSelectingNothing, testing::ValuesIn(kEmptySelections),
                         [](const testing::TestParamInfo<EmptySelectionCase>& p) { return p.param.name; });

TEST(GenerateSubset, TargetThatCannotBeWrittenIsReported)
{
    ScratchFolder scratch;
    const std::string source = scratch / "S.csv";
    const std::string target = scratch / "absent/T.csv";
    WriteFile(source, kSet);
    EXPECT_EQ(RunSubset(source, target, "1"), "\nFile " + target + " cannot be open.");
    EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "absent"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()), {}), 1);
}

}  // namespace
