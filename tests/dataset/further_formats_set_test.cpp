// Set files whose "Format" row names a further instance format: the
// initiation loads their instances and computes their bounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "dataset/Initiation.h"
#include "dataset/SetFile.h"
#include "DatasetTestSupport.h"

namespace {

using dataset_test::ReadFile;
using dataset_test::ScratchFolder;
using dataset_test::WriteFile;

std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, ';')) cells.push_back(cell);
    return cells;
}

struct SetCase {
    const char* format;
    const char* instance;
    const char* lowerBound;
    const char* upperBound;
    const char* activities;
};

class FurtherFormatSets : public testing::TestWithParam<SetCase> {
protected:
    dataset_test::WorkingScratch scratch_;
};

TEST_P(FurtherFormatSets, InitiationLoadsTheInstances)
{
    const SetCase& c = GetParam();
    std::filesystem::copy_file(std::string(QUANDREL_TEST_DATA) + "/further/" + c.instance,
                               scratch_ / c.instance);
    const std::string set = scratch_ / "set.csv";
    WriteFile(set, std::string("Format;") + c.format + "\nID;Ref1;Ref2;Ref3\n1;" + c.instance + ";0;0\n");
    testing::internal::CaptureStdout();
    InitiateLBUB(set.c_str(), true);
    const std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_NE(shown.find(" 1 new upper bounds"), std::string::npos) << shown;

    std::stringstream text(ReadFile(set));
    std::string line, row;
    while (std::getline(text, line))
        if (line.rfind("1;", 0) == 0) row = line;
    const std::vector<std::string> cells = Cells(row);
    ASSERT_GE(cells.size(), 16u) << row;
    EXPECT_EQ(cells[4], c.lowerBound) << row;
    EXPECT_EQ(cells[7], c.upperBound) << row;
    EXPECT_EQ(cells[15], c.activities) << row;
}

INSTANTIATE_TEST_SUITE_P(Formats, FurtherFormatSets,
                         // A SAT-based instance has no critical-path bound (its
                         // modes are in the SAT part); the Boctor instance's
                         // one resource never binds and is simplified away,
                         // leaving the critical path as its upper bound.
                         testing::Values(SetCase{"j30.rcp.rcs", "sat_based.rcs", "0", "9", "3"},
                                         SetCase{"prb", "boctor_example.prb", "8", "8", "3"}),
                         [](const auto& p) { return std::string(p.param.format[0] == 'j' ? "rcs" : "prb"); });

}  // namespace
