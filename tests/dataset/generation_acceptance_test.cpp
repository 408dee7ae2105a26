// Instance generation and subsets on the public benchmark sets: the files
// generated from a reset set read back, in a set of their own, to the same
// bounds and indicators; subsets keep exactly the rows they name.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "DatasetTestSupport.h"
#include "QuandrelRunSupport.h"

namespace {

namespace fs = std::filesystem;
using dataset_test::Cells;
using dataset_test::InstanceRows;
using dataset_test::ReadFile;
using dataset_test::RunQuandrel;
using dataset_test::ScratchFolder;
using dataset_test::WriteFile;

struct GeneratedSet {
    const char* name;
    const char* folder;       // under the shared data folder
    const char* extension;    // of its instance files
    const char* format;       // the set file's "Format"
    const char* generated;    // extension of the generated files
    const char* newFormat;    // "Format" of the set over the generated files
    size_t every;             // every how many-th file is taken (sanitizer time)
};

const GeneratedSet kSets[] = {
    {"j30", "psplib/j30.sm", ".sm", "sm", ".rcp", "rcp", 4},
    {"rg300", "rg300", ".rcp", "rcp", ".rcp", "rcp", 12},
    {"mmlib50", "mmlib/mmlib50", ".mm", "mm", ".mm", "mm", 3},
};

void PrintTo(const GeneratedSet& set, std::ostream* out) { *out << set.name; }

class GenerationAcceptance : public dataset_test::SharedDataTest<GeneratedSet> {};

TEST_P(GenerationAcceptance, GeneratedFilesGiveTheSameBoundsAndIndicators)
{
    const GeneratedSet& p = GetParam();
    const fs::path folder = data / p.folder;
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    const std::vector<std::string> files = dataset_test::SortedFiles(folder, p.extension);
    std::vector<std::string> sample;
    for (size_t k = 0; k < files.size(); k += p.every) sample.push_back(files[k]);
    ASSERT_GT(sample.size(), 10u);

    // A reset copy of the set, IDs 1, 3, 5, ... so that names follow IDs.
    ScratchFolder scratch;
    fs::create_directories(scratch.Path() / "gen");
    std::string set = std::string("Format;") + p.format + "\nID;Ref1;Ref2;Ref3\n";
    std::string generatedSet = std::string("Format;") + p.newFormat + "\nID;Ref1;Ref2;Ref3\n";
    std::string saved;
    for (size_t k = 0; k < sample.size(); ++k) {
        const std::string id = std::to_string(2 * k + 1);
        set += id + ";" + sample[k] + ";0;0\n";
        generatedSet += id + ";g" + id + p.generated + ";0;0\n";
        saved += "\nFile gen/g" + id + p.generated + " saved.";
    }
    WriteFile(scratch / "set.csv", set);
    const std::string dataPath = " 'dataPath:" + folder.string() + "/'";
    RunQuandrel(scratch.Path(), "set.csv reset" + dataPath);

    EXPECT_EQ(RunQuandrel(scratch.Path(), "set.csv gen/g" + dataPath), saved + "\n");
    // Every bound and indicator the same: the generated files are already
    // simplified, so simplifying them again, or not at all, changes nothing.
    const auto original = InstanceRows(ReadFile(scratch / "set.csv"));
    ASSERT_EQ(original.size(), sample.size());
    for (const char* simplify : {"", " notSimplify"}) {
        SCOPED_TRACE(simplify);
        WriteFile(scratch / "generated.csv", generatedSet);
        const std::string output = RunQuandrel(scratch.Path(), std::string("generated.csv reset") + simplify + " dataPath:gen/");
        EXPECT_EQ(output.find("not"), std::string::npos) << output.substr(0, 2000);
        const auto regenerated = InstanceRows(ReadFile(scratch / "generated.csv"));
        ASSERT_EQ(regenerated.size(), sample.size());
        size_t k = 0;
        for (auto was = original.begin(), now = regenerated.begin(); was != original.end(); ++was, ++now, ++k) {
            SCOPED_TRACE(sample[k]);
            ASSERT_EQ(was->second.size(), 34u);
            ASSERT_EQ(now->second.size(), 34u);
            EXPECT_EQ(now->first, was->first);
            for (size_t c = 4; c < 34; ++c) EXPECT_EQ(now->second[c], was->second[c]) << "column " << c;
        }
    }
}

// The set text with one line per subset case: the instance rows whose
// condition holds stay, every other line stays as it is.
std::string ExpectedSubset(const std::string& text, bool (*keep)(long id, long lb, long ub))
{
    std::string expected;
    for (const std::string& line : benchmark_test::Lines(text)) {
        const std::vector<std::string> cells = Cells(line);
        const bool instance = cells.size() >= 13 && std::atol(cells[0].c_str()) >= 1;
        if (!instance || keep(std::atol(cells[0].c_str()), std::atol(cells[4].c_str()), std::atol(cells[7].c_str())))
            expected += line + "\n";
    }
    return expected;
}

TEST_P(GenerationAcceptance, SubsetsOfASetWithRecordSetBlocks)
{
    const GeneratedSet& p = GetParam();
    const fs::path folder = data / p.folder;
    const std::vector<std::string> files = dataset_test::SortedFiles(folder, p.extension);
    ASSERT_GE(files.size(), 60u);

    // A set of 60 instances as an upload leaves it: every third instance
    // closed (UB = LB), one with its LB above its UB, record-set blocks at
    // the end, the second of them for a submission on instances the list
    // below removes.
    ScratchFolder scratch;
    std::string set = std::string("Title;") + p.name + "\nFormat;" + p.format + "\nID;Ref1;Ref2;Ref3\n";
    for (size_t k = 0; k < 60; ++k) {
        const long lb = 40 + static_cast<long>(k);
        const long ub = k == 7 ? lb - 1 : (k % 3 == 0 ? lb : lb + 5);
        set += std::to_string(k + 1) + ";" + files[k] + ";0;0;" + std::to_string(lb) + ";CPM;0;" + std::to_string(ub) +
               ";1;12;0;0;0;31;210;30\n";
    }
    set += "# Record sets:\nID;1\nAuthor;one\nMethod;first\nID;2\nAuthor;two\n";
    WriteFile(scratch / "set.csv", set);

    struct Case {
        const char* selection;
        bool (*keep)(long id, long lb, long ub);
    };
    const Case cases[] = {
        {"open", [](long, long lb, long ub) { return lb != ub; }},
        {"closed", [](long, long lb, long ub) { return lb >= ub; }},
        {"1-40:3;7;50-55;55", [](long id, long, long) {
             return (id <= 40 && (id - 1) % 3 == 0) || id == 7 || (id >= 50 && id <= 55);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        fs::remove(scratch / "sub.csv");
        const std::string output = RunQuandrel(scratch.Path(), std::string("set.csv sub.csv '") + c.selection + "'");
        EXPECT_NE(output.find("\nSet file sub.csv created with "), std::string::npos) << output;
        EXPECT_EQ(ReadFile(scratch / "sub.csv"), ExpectedSubset(set, c.keep));
        EXPECT_EQ(ReadFile(scratch / "set.csv"), set);
    }

    // "Open" in capitals is no keyword: it selects no instance, and no
    // subset file is written.
    fs::remove(scratch / "sub.csv");
    const std::string output = RunQuandrel(scratch.Path(), "set.csv sub.csv Open");
    EXPECT_NE(output.find("\nThe selection \"Open\" selects no instance of set.csv: set file sub.csv not created."),
              std::string::npos)
        << output;
    EXPECT_FALSE(fs::exists(scratch / "sub.csv"));
    EXPECT_EQ(ReadFile(scratch / "set.csv"), set);
}

INSTANTIATE_TEST_SUITE_P(Sets, GenerationAcceptance, testing::ValuesIn(kSets),
                         [](const testing::TestParamInfo<GeneratedSet>& p) { return p.param.name; });

}  // namespace
