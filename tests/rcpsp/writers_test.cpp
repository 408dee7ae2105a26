// The instance writers and the solution print: exact text, read-back round
// trips in every format, and the label rules of SAT-based instances.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "rcpsp/CRCPSP.h"
#include "rcpsp/CSchedule.h"
#include "tests/rcpsp/build_instance.h"
#include "tests/rcpsp/load_instance.h"
#include "tests/rcpsp/random_instance.h"

namespace {

using test_rcpsp::Build;
using test_rcpsp::LoadText;
using test_rcpsp::Mode;
using test_rcpsp::MultiModeInstance;
using test_rcpsp::Row;
using test_rcpsp::SingleModeInstance;

// Format codes for SetParameter(1, ...) and LoadText. The graph format is written with 2 and read
// back with 4.
constexpr int kPSPLIB = 0;
constexpr int kPatterson = 1;
constexpr int kGraph = 2;
constexpr int kGraphLoad = 4;

// What the engine writes in a format.
std::string Saved(CRCPSP& engine, int format)
{
    // SetParameter stays set on the engine after the call. The temporary file is rewound and read
    // to its end, so texts of any length come back whole.
    FILE* file = std::tmpfile();
    engine.SetParameter(1, format);
    engine.SaveInstance(file);
    std::string text;
    std::rewind(file);
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    std::fclose(file);
    return text;
}

// Durations, requirements, capacities and direct successors, as the
// readers and the model keep them.
void ExpectSameNetwork(CRCPSP& a, CRCPSP& b, bool withResources)
{
    // Indices 0 to n + 1 cover the source and the sink as well. Callers pass withResources false
    // for formats that carry only the network.
    ASSERT_EQ(a.ActivityCount(), b.ActivityCount());
    const int n = a.ActivityCount();
    for (int i = 0; i <= n + 1; ++i) {
        EXPECT_EQ(Row(a.successors, i), Row(b.successors, i)) << "successors of " << i;
        if (!withResources) continue;
        EXPECT_EQ(a.Duration(i), b.Duration(i)) << "duration of " << i;
        for (int k = 1; k <= a.ResourceCount(); ++k)
            EXPECT_EQ(a.CurrentRequirement(i, k), b.CurrentRequirement(i, k)) << i << " on " << k;
    }
    if (!withResources) return;
    ASSERT_EQ(a.ResourceCount(), b.ResourceCount());
    for (int k = 1; k <= a.ResourceCount(); ++k) EXPECT_EQ(a.Capacity(k), b.Capacity(k));
}

// Three activities with durations 3, 2 and 4 on two resources with capacities 5 and 2, and arcs 1
// -> 3 and 2 -> 3. PSPLIB numbers them from 2, after the supersource.
const SingleModeInstance kSmall{{3, 2, 4}, {5, 2}, {{2, 1}, {3, 0}, {1, 2}}, {{1, 3}, {2, 3}}};

TEST(PSPLIBWriter, ExactTextOfASingleModeInstance)
{
    CRCPSP engine;
    Build(engine, kSmall);
    const std::string stars(72, '*');
    // The horizon 9 is the sum of durations 3 + 2 + 4. Job lines give the job, its number of
    // modes, its number of successors and then the successors.
    const std::string expected =
        stars + "\n"
        "file with basedata            : (unknown)\n"
        "initial value random generator: \n" +
        stars + "\n"
        "projects                      :  1\n"
        "jobs (incl. supersource/sink ):  5\n"
        "horizon                       :  9\n"
        "RESOURCES\n"
        "  - renewable                 :  2   R\n"
        "  - nonrenewable              :  0   N\n"
        "  - doubly constrained        :  0   D\n" +
        stars + "\n"
        "PROJECT INFORMATION:\n"
        "pronr.  #jobs rel.date duedate tardcost  MPM-Time\n"
        "\t1     3      0       10        1       10\n" +
        stars + "\n"
        "PRECEDENCE RELATIONS:\n"
        "jobnr.    #modes  #successors   successors\n"
        "   1 1  2 2 3 \n"
        "   2 1  1 4 \n"
        "   3 1  1 4 \n"
        "   4 1  1 5 \n"
        "   5 1  0 \n" +
        stars + "\n"
        "REQUESTS/DURATIONS:\n"
        "jobnr. mode duration  R 1  R 2\n" +
        std::string(72, '-') + "\n"
        "  1 1     0   0  0\n"
        "  2 1     3   2  1\n"
        "  3 1     2   3  0\n"
        "  4 1     4   1  2\n"
        "  5 1     0   0  0\n" +
        stars + "\n"
        "RESOURCEAVAILABILITIES:\n"
        "  R 1  R 2\n"
        "  5  2\n" +
        stars + "\n";
    EXPECT_EQ(Saved(engine, kPSPLIB), expected);
}

TEST(PSPLIBWriter, MultiModeInstanceHasOneLinePerModeAndKeepsTheLongest)
{
    // Worked: the horizon 11 is the sum of each activity's longest mode, 5 + 6. The selected modes
    // 2 and 3 are those longest ones.
    const MultiModeInstance instance{
        {4, 7}, 1, {{{3, {4, 2}}, {5, {2, 1}}}, {{2, {3, 6}}, {4, {1, 3}}, {6, {1, 0}}}}, {{1, 2}}};
    CRCPSP engine;
    Build(engine, instance);
    const std::string text = Saved(engine, kPSPLIB);
    EXPECT_NE(text.find("horizon                       :  11\n"), std::string::npos);
    EXPECT_NE(text.find("  - renewable                 :  1   R\n  - nonrenewable              :  1   N\n"),
              std::string::npos);
    EXPECT_NE(text.find("   2 2  1 3 \n   3 3  1 4 \n"), std::string::npos);
    EXPECT_NE(text.find("jobnr. mode duration  R 1  N 1\n"), std::string::npos);
    EXPECT_NE(text.find("  1 1     0   0  0\n"
                        "  2 1     3   4  2\n"
                        "    2     5   2  1\n"
                        "  3 1     2   3  6\n"
                        "    2     4   1  3\n"
                        "    3     6   1  0\n"
                        "  4 1     0   0  0\n"),
              std::string::npos);
    EXPECT_EQ(engine.selectedMode[1], 2);
    EXPECT_EQ(engine.selectedMode[2], 3);

    CRCPSP back;
    LoadText(back, text, kPSPLIB);
    ASSERT_EQ(back.ActivityCount(), 2);
    ASSERT_TRUE(back.multiMode);
    for (int i = 1; i <= 2; ++i) {
        ASSERT_EQ(back.ModeCount(i), engine.ModeCount(i));
        for (int m = 1; m <= back.ModeCount(i); ++m) {
            EXPECT_EQ(back.ModeDuration(i, m), engine.ModeDuration(i, m));
            for (int k = 1; k <= 2; ++k) EXPECT_EQ(back.Requirement(i, k, m), engine.Requirement(i, k, m));
        }
    }
    EXPECT_EQ(back.RenewableCount(), 1);
    // Resource 2 is the nonrenewable one, and its capacity 7 survives the round trip.
    EXPECT_EQ(back.Capacity(2), 7);
}

// Random networks written in a format and read back give the instance again.
TEST(Writers, RandomInstancesReadBackTheSame)
{
    std::mt19937 random(108);
    for (int round = 0; round < 40; ++round) {
        // Each random instance is written in both PSPLIB and Patterson and must read back with the
        // same network and resources.
        const SingleModeInstance instance = test_rcpsp::RandomInstance(random, {12, 3, 9, 8, 0.3, 1});
        CRCPSP engine;
        Build(engine, instance);
        for (int format : {kPSPLIB, kPatterson}) {
            CRCPSP back;
            LoadText(back, Saved(engine, format), format);
            SCOPED_TRACE(format);
            ExpectSameNetwork(engine, back, true);
        }
    }
}

TEST(PattersonWriter, ExactTextAndTheBreakAfterTheNineteenthSuccessor)
{
    CRCPSP engine;
    Build(engine, kSmall);
    // The first line gives the activity count including source and sink, then the resource count.
    // The second line gives the capacities. Each activity line gives the duration, the
    // requirements, the successor count and the successors, each in a field 8 columns wide.
    EXPECT_EQ(Saved(engine, kPatterson),
              "5       2       \n"
              "5       2       \n"
              "0       0       0       2       2       3       \n"
              "3       2       1       1       4       \n"
              "2       3       0       1       4       \n"
              "4       1       2       1       5       \n"
              "0       0       0       0       \n");

    SingleModeInstance fan;
    // Activity 1 has 25 successors, 2 to 26, which the file numbers 3 to 27.
    fan.durations.assign(26, 1);
    fan.capacities = {1};
    for (int b = 2; b <= 26; ++b) fan.arcs.emplace_back(1, b);
    Build(engine, fan);
    const std::string text = Saved(engine, kPatterson);
    std::string line = "1       0       25      ";
    for (int s = 3; s <= 27; ++s) {
        line += std::to_string(s) + std::string(8 - std::to_string(s).size(), ' ');
        // Numbers 3 to 21 are the first 19 successors. The rest continue on a line that starts
        // with a space.
        if (s == 21) line += "\n ";
    }
    EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << text;
    CRCPSP back;
    LoadText(back, text, kPatterson);
    ExpectSameNetwork(engine, back, true);
}

TEST(GraphWriter, CommentLineProblemLineAndArcsToTheSink)
{
    CRCPSP engine;
    Build(engine, kSmall);
    const std::string text = Saved(engine, kGraph);
    // "p 3 3" gives 3 activities and 3 arcs. Arcs from the source are not written, but the arc
    // into the sink (4) is. Read back, every activity takes 1 and there are no resources.
    EXPECT_EQ(text, "c precedence network\np 3 3\ne 1 3\ne 2 3\ne 3 4\n");
    CRCPSP back;
    LoadText(back, text, kGraphLoad);
    ASSERT_EQ(back.ActivityCount(), 3);
    ExpectSameNetwork(engine, back, false);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(back.Duration(i), 1);
    EXPECT_EQ(back.ResourceCount(), 0);
}

TEST(Writers, NothingForAnEmptyInstanceOrAnUnknownFormat)
{
    CRCPSP engine;
    // No instance at all produces empty text. So does format 3, which has no writer.
    EXPECT_EQ(Saved(engine, kPSPLIB), "");
    Build(engine, kSmall);
    EXPECT_EQ(Saved(engine, 3), "");
}

// Hundreds of resources make names and capacities longer than any fixed
// buffer would hold; they are written whole and read back.
TEST(PSPLIBWriter, SevenHundredResourcesAreWrittenWhole)
{
    SingleModeInstance wide;
    wide.durations = {2, 3};
    for (int k = 0; k < 700; ++k) wide.capacities.push_back(10 + k % 80);
    wide.requirements = {std::vector<int>(700, 1), std::vector<int>(700, 2)};
    CRCPSP engine;
    Build(engine, wide);
    // The list of resource names alone exceeds the 4096-byte read buffer of Saved.
    EXPECT_GT(engine.ResourceNameText().size(), 4096u);
    CRCPSP back;
    LoadText(back, Saved(engine, kPSPLIB), kPSPLIB);
    ExpectSameNetwork(engine, back, true);
}

// Captures what a print writes to a file and to standard output.
struct Printed {
    std::string file;
    std::string console;
};

Printed Print(CRCPSP& engine)
{
    // Standard output is captured through gtest's internal capture, and the file through a rewound
    // temporary file.
    FILE* file = std::tmpfile();
    testing::internal::CaptureStdout();
    engine.PrintSolution(file);
    Printed printed;
    printed.console = testing::internal::GetCapturedStdout();
    std::rewind(file);
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) printed.file.append(buffer, got);
    std::fclose(file);
    return printed;
}

TEST(SolutionPrint, WithoutABestScheduleEveryStartIsZeroAndTheProfileIsEmpty)
{
    CRCPSP engine;
    Build(engine, kSmall);
    const Printed printed = Print(engine);
    EXPECT_EQ(printed.file, "");
    // Four jobs per line. Without a best schedule ST is 0, while ES comes from the windows: job 4
    // starts after job 2's 3 units and job 5 after job 4's 4. The profile header lists the
    // capacities 5 and 2.
    EXPECT_EQ(printed.console,
              "\njob:  ES  ST   job:  ES  ST   job:  ES  ST   job:  ES  ST   \n"
              "  1:   0   0     2:   0   0     3:   0   0     4:   3   0   \n"
              "  5:   7   0   \n"
              "\ntime  5  2| activities on progress");

    std::string text = "before";
    // Appends to the string, keeping "before", and separates fields with tabs.
    engine.PrintSolutionText(text);
    EXPECT_EQ(text,
              "before"
              "\njob:\tES\tST\tjob:\tES\tST\tjob:\tES\tST\tjob:\tES\tST\n"
              "1:\t0\t0\t2:\t0\t0\t3:\t0\t0\t4:\t3\t0\t\n"
              "5:\t7\t0\t\n"
              "\ntime\t 5\t 2\t| activities on progress");
}

// Places the starts in index order and makes the schedule the engine's best.
void SetBestSchedule(CRCPSP& engine, const std::vector<int>& starts)
{
    // CheckAndSchedule returns a negative value when a start cannot be placed, which stops the
    // helper.
    CSchedule schedule(&engine);
    for (int a = 0; a < static_cast<int>(starts.size()); ++a) ASSERT_GE(schedule.CheckAndSchedule(a, starts[a]), 0) << a;
    engine.NewBestSchedule(&schedule);
}

TEST(SolutionPrint, ProfileRowsWithTheSameActivitiesPrintOnce)
{
    CRCPSP engine;
    Build(engine, kSmall);
    SetBestSchedule(engine, {0, 0, 0, 3, 7});
    const Printed printed = Print(engine);
    EXPECT_EQ(printed.file, "\n0 0 0 3 7 \n");
    // Each profile row gives the time, the usage of each resource and the activities in progress.
    // At 0, jobs 2 and 3 use 2 + 3 = 5 and 1 + 0 = 1. Job 3 ends at 2, leaving 2 and 1. Job 4 uses
    // 1 and 2 from 3 to 7.
    EXPECT_EQ(printed.console,
              "\njob:  ES  ST   job:  ES  ST   job:  ES  ST   job:  ES  ST   \n"
              "  1:   0   0     2:   0   0     3:   0   0     4:   3   3   \n"
              "  5:   7   7   \n"
              "\ntime  5  2| activities on progress"
              "\n   0  5  1| 2 3 "
              "\n   2  2  1| 2 "
              "\n   3  1  2| 4 "
              "\n   7  0  0| ");

    std::string text;
    engine.PrintSolutionText(text);
    EXPECT_EQ(text,
              "0 0 0 3 7 \n"
              "\njob:\tES\tST\tjob:\tES\tST\tjob:\tES\tST\tjob:\tES\tST\n"
              "1:\t0\t0\t2:\t0\t0\t3:\t0\t0\t4:\t3\t3\t\n"
              "5:\t7\t7\t\n"
              "\ntime\t 5\t 2\t| activities on progress"
              "\n   0\t  5\t  1\t| 2 3 "
              "\n   2\t  2\t  1\t| 2 "
              "\n   3\t  1\t  2\t| 4 "
              "\n   7\t  0\t  0\t| ");
}

// A submitted schedule may idle for a long time: the profile shows one row
// per change, and builds no row for the instants between.
TEST(SolutionPrint, ALongIdleTimeGivesOneRowPerChange)
{
    CRCPSP engine;
    Build(engine, kSmall);
    CSchedule schedule(&engine);
    const std::vector<int> starts = {0, 0, 0, 50000000, 50000004};
    // Schedule with false and -1 places the starts as given, so the start at 50000000 is accepted.
    for (int a = 0; a < static_cast<int>(starts.size()); ++a) schedule.Schedule(a, starts[a], false, -1, -1);
    engine.NewBestSchedule(&schedule);
    const std::string console = Print(engine).console;
    const size_t profile = console.find("\ntime");
    ASSERT_NE(profile, std::string::npos) << console;
    EXPECT_EQ(console.substr(profile),
              "\ntime  5  2| activities on progress"
              "\n   0  5  1| 2 3 "
              "\n   2  2  1| 2 "
              "\n   3  0  0| "
              "\n50000000  1  2| 4 "
              "\n50000004  0  0| ");
}

TEST(SolutionPrint, TwentyFiveActivitiesInProgressTakeThreeLines)
{
    SingleModeInstance wide;
    wide.durations.assign(25, 1);
    wide.capacities = {30};
    wide.requirements.assign(25, {1});
    CRCPSP engine;
    Build(engine, wide);
    // All 25 real activities start at 0 and the sink starts at 1. The progress list wraps after
    // every ten numbers onto a line that starts with "       |".
    std::vector<int> starts(27, 0);
    starts[26] = 1;
    SetBestSchedule(engine, starts);
    const std::string console = Print(engine).console;
    EXPECT_NE(console.find("\n   0 25| 2 3 4 5 6 7 8 9 10 "
                           "\n       | 11 12 13 14 15 16 17 18 19 20 "
                           "\n       | 21 22 23 24 25 26 "
                           "\n   1  0| "),
              std::string::npos)
        << console;
}

TEST(SolutionPrint, MultiModeListsTheSelectedModes)
{
    const MultiModeInstance instance{{4, 7}, 1, {{{3, {4, 2}}, {5, {2, 1}}}, {{2, {3, 6}}}}, {}};
    CRCPSP engine;
    Build(engine, instance);
    // Activity 1 moves to mode 2. The file line "2 1" lists the selected mode of each real
    // activity.
    engine.SelectMode(1, 2);
    const Printed printed = Print(engine);
    EXPECT_EQ(printed.file, "2 1 \n");
    EXPECT_EQ(printed.console.substr(0, 62), "\njob/mod:   ES  ST   job/mod:   ES  ST   job/mod:   ES  ST   \n");
    EXPECT_NE(printed.console.find("    1/ 1:   0   0       2/ 2:   0   0       3/ 1:   0   0   \n"),
              std::string::npos)
        << printed.console;
    EXPECT_NE(printed.console.find("\ntime  4| activities on progress"), std::string::npos);
}

// A SAT-based instance whose activity B is left out: as the results upload
// does, its literal is false and its duration 0. Only the realized
// activities are listed, under their labels (the dummies stand for the two
// "0|0" entries), and every time is shown divided by the factor 10.
TEST(SolutionPrint, SATPartShowsTheRealizedActivitiesInScaledTime)
{
    CRCPSP engine;
    LoadText(engine,
             "<satk>\nc labels [A] [B] [C]\nc #1 2\nc #2 0\nc (multiply factor 10)\n"
             "p satk 5 2\n1 1 0\n1 5 0\n</satk>\n"
             "<rcpsp>\n5 1\n4\n0 0 3 2 3 4\n15 2 1 5\n20 3 1 5\n10 1 1 5\n0 0 0\n",
             7);
    ASSERT_EQ(engine.ActivityCount(), 3);
    ASSERT_EQ(engine.timeFactor, 10);
    TSATPB& sat = engine.SATPart();
    // Literal -3 makes variable 3 false, which is activity 2 (B). The others are made true.
    for (const int literal : {1, 2, -3, 4, 5}) sat.Assign(literal, -1);
    ASSERT_FALSE(sat.contradiction);
    engine.duration[2] = 0;
    engine.Preprocess();
    SetBestSchedule(engine, {0, 0, 0, 5, 15});

    const Printed printed = Print(engine);
    EXPECT_EQ(printed.file, "\n0 0 5 15 \n0[0|0] 1[A] 1[C] \n");
    // Worked: C starts at 5, shown as 0.50. A (duration 15, requirement 2) and C (duration 10,
    // requirement 1) use 3 together, and both end at 15, shown as 1.50.
    EXPECT_EQ(printed.console,
              "\njob/mod:     ES    ST   job/mod:     ES    ST   job/mod:     ES    ST   \n"
              "  0[0|0]:  0.00  0.00       1[A]:  0.00  0.00       1[C]:  0.00  0.50   \n"
              "  2[0|0]:  1.50  1.50   \n"
              "\ntime   4| activities on progress"
              "\n 0.00  2| 1[A] "
              "\n 0.50  3| 1[A] 1[C] "
              "\n 1.50  0| ");

    std::string text;
    engine.PrintSolutionText(text);
    EXPECT_EQ(text,
              "0 0 5 15 \n0[0|0] 1[A] 1[C] \n"
              "\njob/mod:\tES\tST\tjob/mod:\tES\tST\tjob/mod:\tES\tST\n"
              "0[0|0]:\t 0.00\t 0.00\t1[A]:\t 0.00\t 0.00\t1[C]:\t 0.00\t 0.50\t\n"
              "2[0|0]:\t 1.50\t 1.50\t\n"
              "\ntime\t 4\t| activities on progress"
              "\n 0.00\t  2\t| 1[A] "
              "\n 0.50\t  3\t| 1[A] 1[C] "
              "\n 1.50\t  0\t| ");
}

// Labels of a SAT-based instance: groups start at the file numbers of
// labelIndex; the last entry is the sink's group.
struct LabelCase {
    // labelIndex holds the group starts. labels are added after the engine's own "0|0". index is
    // the activity index, and expected is the label it should get.
    const char* name;
    std::vector<int> labelIndex;
    std::vector<const char*> labels;  // after the "0|0" the engine starts with
    int index;
    const char* expected;
    int expandedMode;
};

// With no groups the label is the file number, index + 1. With starts {2, 5, 8}, index 5 is file
// number 6, the second member of the group that starts at 5, which gives "2/2". Index 7 is file
// number 8, which gives "3/1".
const LabelCase kLabelCases[] = {
    {"NoGroupsGiveTheFileNumber", {}, {}, 4, "5", 1},
    {"FirstGroupWithoutLabels", {2, 5, 8}, {"0|0"}, 1, "1/1", 1},
    {"SecondInItsGroup", {2, 5, 8}, {"0|0"}, 5, "2/2", 2},
    {"SourceIsGroupZero", {2, 5, 8}, {"0|0"}, 0, "0/0", 0},
    {"SinkIsTheLastGroup", {2, 5, 8}, {"0|0"}, 7, "3/1", 4},
    {"PastTheSinkIsAPlainNumber", {2, 5, 8}, {"0|0"}, 8, "9", 5},
    {"LabelledActivity", {2, 5, 8}, {"a", "b", "c", "d"}, 2, "1[b]", 2},
    {"LabelledBeyondTheLabels", {2, 5, 20}, {"a", "b", "c"}, 6, "7", 3},
    {"SinkWithLabels", {2, 4}, {"a", "b", "c"}, 3, "2[c]", 3},
};

class ActivityLabels : public testing::TestWithParam<LabelCase> {};

TEST_P(ActivityLabels, FollowTheGroups)
{
    const LabelCase& c = GetParam();
    CRCPSP engine;
    // Nine real activities of duration 1, so indices 0 to 10 exist.
    Build(engine, SingleModeInstance{{1, 1, 1, 1, 1, 1, 1, 1, 1}, {1}, {}, {}});
    for (int entry : c.labelIndex) engine.labelIndex.Add(entry);
    for (const char* label : c.labels) engine.labels.Add(CRCPSP::NewText(label));
    EXPECT_EQ(engine.ActivityLabel(c.index), c.expected);
    EXPECT_EQ(engine.ExpandedMode(c.index), c.expandedMode);
}

INSTANTIATE_TEST_SUITE_P(Rules, ActivityLabels, testing::ValuesIn(kLabelCases),
                         [](const testing::TestParamInfo<LabelCase>& test) { return test.param.name; });

TEST(ActivityLabel, LongLabelIsHeldWhole)
{
    CRCPSP engine;
    Build(engine, SingleModeInstance{{1, 1}, {1}, {}, {}});
    const std::string label(300, 'x');
    engine.labelIndex.Add(2);
    engine.labelIndex.Add(4);
    engine.labels.Add(CRCPSP::NewText("a"));
    // Index 2 picks the 300-character label, which must come back whole inside the brackets.
    engine.labels.Add(CRCPSP::NewText(label.c_str()));
    EXPECT_EQ(engine.ActivityLabel(2), "1[" + label + "]");
}

}  // namespace
