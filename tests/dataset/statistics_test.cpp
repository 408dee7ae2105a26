// The set statistics as printed by Quandrel.
#include <gtest/gtest.h>

#include <string>

#include "dataset/CSV.h"
#include "dataset/Statistics.h"
#include "DatasetTestSupport.h"

namespace {

using dataset_test::LoadText;
using dataset_test::ScratchFolder;

std::string StatisticsOf(const std::string& setText)
{
    ScratchFolder scratch;
    CSVTable table;
    LoadText(table, scratch, setText);
    testing::internal::CaptureStdout();
    SetStatistics(table);
    std::string shown = testing::internal::GetCapturedStdout();
    FreeCSVData(table);
    return shown;
}

const char* const kHead = "Format;rcp\nID;Ref1;Ref2;Ref3\n";

TEST(SetStatistics, OneOpenInstanceWithAnUploadedUpperBound)
{
    std::string shown = StatisticsOf(std::string(kHead) + "1;a.rcp;0;0;10;CPM;0;12;3;0;0;0;0;8;20\n");
    EXPECT_EQ(shown,
              "\nSet statistics:\nNumber of instances:\t 1"
              "\n- Solved (exact proc.):\t 0 (0.00%)"
              "\n- Closed (LB=UB):\t 0 (0.00%)"
              "\n- Open (LB<UB):\t\t 1 (100.00%)"
              "\nAverage deviation over CPM:\n- Lower bound:\t25.00%\n- Upper bound:\t50.00%"
              "\nSum of lower bounds:\t 10"
              "\nSum of upper bounds:\t 12"
              "\nOpen time units:\t 2 (20.00%)"
              "\nAvg CPU lower bounds:\t 0.000s (max 0.000s)"
              "\nAvg CPU upper bounds:\t 0.000s (max 0.000s)"
              "\nAvg CPU optimal sol.:\t 0.000s (max 0.000s)"
              "\n"
              "\nReference 3:"
              "\n- Upper bounds:\t 1 (100.00%)");
}

TEST(SetStatistics, NoInstanceRowsGiveTheFirstLineOnly)
{
    EXPECT_EQ(StatisticsOf(kHead), "\nSet statistics:\nNumber of instances:\t 0");
    EXPECT_EQ(StatisticsOf(""), "\nSet statistics:\nNumber of instances:\t 0");
}

// Rows of 12 cells and rows with ID 0 are no instances; a row of 13 cells
// has no critical path and adds its bounds but no deviation. References are
// listed in the order first met, each row giving lower bound, upper bound
// and optimum references in this order.
TEST(SetStatistics, CountsInstanceRowsAndListsReferencesInOrderFirstMet)
{
    std::string shown = StatisticsOf(std::string(kHead) +
                                     "1;a;0;0;10;5;1000;10;4;3000;10;5;2000;5\n"
                                     "2;b;0;0;8;4;0;9;2;500;0;0;0\n"
                                     "0;c;0;0;100;9;0;100;9;0;100;9;0;50\n"
                                     "3;d;0;0;100;9;0;100;9;0;100;9\n"
                                     "4;e;0;0;0;0;0;0;0;0;0;0;0;7\n");
    EXPECT_NE(shown.find("Number of instances:\t 3"), std::string::npos) << shown;
    EXPECT_NE(shown.find("- Solved (exact proc.):\t 1 (33.33%)"), std::string::npos) << shown;
    // Row 4 has both bounds 0: closed, like row 1.
    EXPECT_NE(shown.find("- Closed (LB=UB):\t 2 (66.67%)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("- Open (LB<UB):\t\t 1 (33.33%)"), std::string::npos) << shown;
    // Only row 1 has a critical path: (10 - 5) / 5 over three instances.
    EXPECT_NE(shown.find("- Lower bound:\t33.33%\n- Upper bound:\t33.33%"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Sum of lower bounds:\t 18"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Sum of upper bounds:\t 19"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Open time units:\t 1 (5.56%)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Avg CPU lower bounds:\t 0.333s (max 1.000s)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Avg CPU upper bounds:\t 1.167s (max 3.000s)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Avg CPU optimal sol.:\t 0.667s (max 2.000s)"), std::string::npos) << shown;
    const std::string references =
        "\n"
        "\nReference 5:\n- Lower bounds:\t 1 (33.33%)\n- Optimal solutions:\t 1 (33.33%)"
        "\nReference 4:\n- Lower bounds:\t 1 (33.33%)\n- Upper bounds:\t 1 (33.33%)"
        "\nReference 2:\n- Upper bounds:\t 1 (33.33%)";
    ASSERT_GE(shown.size(), references.size());
    EXPECT_EQ(shown.substr(shown.size() - references.size()), references);
}

// A sum of lower bounds of 0 divides by zero: the values read "inf" and
// "nan" as in the set file, never with the sign the runtime may give an
// undefined value.
TEST(SetStatistics, DivisionByAZeroSumOfLowerBoundsReadsInfOrNan)
{
    EXPECT_NE(StatisticsOf(std::string(kHead) + "1;a;0;0;0;0;0;7;Sum PT;0;0;0;0;0\n")
                  .find("\nOpen time units:\t 7 (inf%)"),
              std::string::npos);
    EXPECT_NE(StatisticsOf(std::string(kHead) + "1;a;0;0;0;0;0;0;0;0;0;0;0;0\n")
                  .find("\nOpen time units:\t 0 (nan%)"),
              std::string::npos);
}

// Sums over a large set pass 32 bits: they are printed as they are, not
// wrapped around.
TEST(SetStatistics, SumsBeyondThirtyTwoBitsStayRight)
{
    std::string shown = StatisticsOf(std::string(kHead) +
                                     "1;a;0;0;2000000000;1;2000000000;2000000000;1;2000000000;0;0;0\n"
                                     "2;b;0;0;2000000000;1;2000000000;2100000000;1;2000000000;0;0;0\n");
    EXPECT_NE(shown.find("Sum of lower bounds:\t 4000000000"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Sum of upper bounds:\t 4100000000"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Open time units:\t 100000000 (2.50%)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Avg CPU lower bounds:\t 2000000.000s (max 2000000.000s)"), std::string::npos)
        << shown;
}

}  // namespace
