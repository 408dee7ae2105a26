// The further instance formats: bin packing, job shop or flow shop, DIMACS
// graph, open shop, Boctor and the SAT-based format with its SAT part.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "rcpsp/CRCPSP.h"
#include "tests/rcpsp/load_instance.h"

namespace {

// Format codes handed to Load and LoadText as the load format. The SAT test later reads the same
// value back through GetParameter(0), so these numbers are also what the engine stores as its
// parameter 0.
constexpr int kPSPLIB = 0;
constexpr int kBinPacking = 2;
constexpr int kJobShop = 3;
constexpr int kGraph = 4;
constexpr int kOpenShop = 5;
constexpr int kBoctor = 6;
constexpr int kSATBased = 7;

using test_rcpsp::Load;
using test_rcpsp::LoadText;
using test_rcpsp::Row;

// Every fixture of this file is looked up through DataFile under the "further" group, so a case
// names only the file.
std::string Fixture(const std::string& name) { return test_rcpsp::DataFile("further", name); }

// Writes the SAT part's instance text into a POSIX memory stream and returns it as a string, so
// two states of the part can be compared as text. The stream must be closed before data and size
// are read, because fclose flushes the buffer and fixes its final length. The buffer belongs to
// the caller and is freed once it has been copied.
std::string SATText(TSATPB& sat)
{
    char* data = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&data, &size);
    sat.SaveInstance(file);
    std::fclose(file);
    std::string text(data, size);
    std::free(data);
    return text;
}

// One loaded fixture and the model it must give. An empty requirements list skips the requirement
// check (the graph cases). successorRows are checked only for the activities they list, where 0 is
// the source and n + 1 the sink; for example, in jobshop_example (n = 4) activity 2's successor 5
// is the sink.
struct FormatCase {
    const char* file;
    int format;
    int n;
    std::vector<int> durations;
    std::vector<int> capacities;
    std::vector<std::vector<int>> requirements;  // [activity - 1][resource - 1]
    std::vector<std::pair<int, std::vector<int>>> successorRows;
};

// Makes gtest name a failing case by its fixture file instead of printing the struct's bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.file; }

class FurtherLoads : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FurtherLoads, FillsTheModel)
{
    const FormatCase& c = GetParam();
    CRCPSP engine;
    ASSERT_TRUE(Load(engine, Fixture(c.file), c.format)) << c.file;
    ASSERT_EQ(engine.ActivityCount(), c.n);
    // The resource count must match the number of listed capacities, so the graph cases, with no
    // capacities, expect zero resources.
    ASSERT_EQ(engine.ResourceCount(), static_cast<int>(c.capacities.size()));
    for (int i = 1; i <= c.n; ++i) EXPECT_EQ(engine.Duration(i), c.durations[i - 1]) << "activity " << i;
    for (int k = 1; k <= engine.ResourceCount(); ++k) EXPECT_EQ(engine.Capacity(k), c.capacities[k - 1]) << k;
    // The emptiness test sits in the loop condition, so a case without requirements skips the
    // whole double loop rather than indexing an empty vector.
    for (int i = 1; i <= c.n && !c.requirements.empty(); ++i)
        for (int k = 1; k <= engine.ResourceCount(); ++k)
            EXPECT_EQ(engine.CurrentRequirement(i, k), c.requirements[i - 1][k - 1]) << i << "," << k;
    for (const auto& [activity, row] : c.successorRows)
        EXPECT_EQ(Row(engine.successors, activity), row) << "successors of " << activity;
    // The frame preprocessed the model.
    EXPECT_GT(engine.upperBound, 0);
}

// Worked case, flowshop_titled: 9 operations on 3 machines. Each operation needs exactly one
// machine, cycling through 1, 2, 3, and the rows chain 1 -> 2 -> 3 -> 10, where 10 is the sink n +
// 1.
const FormatCase kLoads[] = {
    {"binpack_example.txt", kBinPacking, 3, {1, 1, 1}, {10}, {{4}, {5}, {6}}, {{0, {1, 2, 3}}}},
    {"binpack_titled.txt", kBinPacking, 4, {1, 1, 1, 1}, {12}, {{5}, {7}, {3}, {9}}, {}},
    {"jobshop_example.txt", kJobShop, 4, {3, 2, 4, 1}, {1, 1}, {{1, 0}, {0, 1}, {0, 1}, {1, 0}},
     {{0, {1, 3}}, {1, {2}}, {2, {5}}, {3, {4}}}},
    {"flowshop_titled.txt", kJobShop, 9, {1, 3, 6, 8, 5, 10, 5, 4, 8}, {1, 1, 1},
     {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
     {{1, {2}}, {2, {3}}, {3, {10}}, {4, {5}}}},
    // The edge 3 -> 2 runs against index order: counted and dropped.
    {"graph_example.txt", kGraph, 3, {1, 1, 1}, {}, {}, {{0, {1, 3}}, {1, {2}}, {2, {4}}, {3, {4}}}},
    // The edge to vertex 6 (past the sink) is dropped too.
    {"graph_titled.txt", kGraph, 5, {1, 1, 1, 1, 1}, {}, {}, {{0, {1}}, {1, {2, 3}}, {2, {4}}, {3, {5}}, {4, {6}}}},
    {"openshop_plain.txt", kOpenShop, 4, {3, 4, 5, 6}, {1, 1, 1, 1},
     {{1, 0, 1, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {0, 1, 0, 1}}, {{0, {1, 2, 3, 4}}}},
    {"openshop_mpos.txt", kOpenShop, 4, {3, 4, 5, 6}, {2, 1, 1, 1},
     {{1, 0, 1, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {0, 1, 0, 1}}, {}},
    // Shortest modes selected.
    {"boctor_example.prb", kBoctor, 3, {3, 5, 2}, {4}, {{2}, {3}, {1}}, {{0, {1}}, {1, {2, 3}}}},
    {"sat_based.rcs", kSATBased, 3, {3, 2, 4}, {4}, {{2}, {3}, {1}}, {{0, {1, 2, 3}}}},
    {"sat_based_satlib_end.rcs", kSATBased, 3, {3, 2, 4}, {4}, {{2}, {3}, {1}}, {{0, {1, 2, 3}}}},
};

// gtest test names must be identifiers, so every non-alphanumeric character becomes '_';
// "binpack_example.txt" runs as binpack_example_txt.
INSTANTIATE_TEST_SUITE_P(Fixtures, FurtherLoads, ::testing::ValuesIn(kLoads),
                         [](const ::testing::TestParamInfo<FormatCase>& p) {
                             std::string name = p.param.file;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Activities 1 and 3 have two modes each. The kLoads durations 3 and 2 are their selected modes,
// while mode 2 lasts 4 for both. durationSum takes the longest mode of each activity: max(3,4) + 5
// + max(2,4) = 13.
TEST(FurtherLoads, BoctorModes)
{
    CRCPSP engine;
    ASSERT_TRUE(Load(engine, Fixture("boctor_example.prb"), kBoctor));
    EXPECT_EQ(engine.multiMode, 1);
    EXPECT_EQ(engine.RenewableCount(), 1);
    EXPECT_EQ(engine.ModeCount(1), 2);
    EXPECT_EQ(engine.ModeCount(2), 1);
    EXPECT_EQ(engine.ModeCount(3), 2);
    EXPECT_EQ(engine.ModeDuration(1, 2), 4);
    EXPECT_EQ(engine.Requirement(1, 1, 2), 1);
    EXPECT_EQ(engine.ModeDuration(3, 2), 4);
    EXPECT_EQ(engine.Requirement(3, 1, 2), 2);
    EXPECT_EQ(engine.durationSum, 4 + 5 + 4);
}

TEST(FurtherLoads, SATBasedPartsBesideTheNetwork)
{
    CRCPSP engine;
    ASSERT_TRUE(Load(engine, Fixture("sat_based.rcs"), kSATBased));
    ASSERT_EQ(engine.ActivityCount(), 3);
    // The two "0|0" entries bracket the labels the file gives (Start, A, B, C, End), which makes
    // seven for this fixture.
    const char* labels[] = {"0|0", "Start", "A", "B", "C", "End", "0|0"};
    ASSERT_EQ(engine.labels.count, 7);
    for (int k = 0; k < 7; ++k) EXPECT_STREQ(engine.labels[k], labels[k]) << k;
    // "#2 0" names the last label.
    ASSERT_EQ(engine.labelIndex.count, 2);
    EXPECT_EQ(engine.labelIndex[0], 2);
    // A zero second piece resolves to the label count: 7 here, and 4 in
    // LastIndexZeroNamesTheLastLabel, where two labels sit between the "0|0" pair.
    EXPECT_EQ(engine.labelIndex[1], 7);
    EXPECT_EQ(engine.timeFactor, 10);
    // The load format is back where the caller set it.
    EXPECT_EQ(engine.GetParameter(0), kSATBased);

    TSATPB& sat = engine.SATPart();
    // With n = 3, indicator 1 is n + 2 = 5; TheSATPartLeavesWithItsInstance checks the same 5
    // directly.
    EXPECT_EQ(sat.Indicator(1), engine.ActivityCount() + 2);
    EXPECT_EQ(sat.Indicator(2), 2);
    EXPECT_EQ(sat.LiteralState(1), 1);
    EXPECT_EQ(sat.LiteralState(5), 1);
    EXPECT_EQ(sat.LiteralState(2), -1);
}

// What the results upload does with a SAT-form solution: copy the clause
// store, assign the string literal by literal, stop at the contradiction,
// restore the store and write the instance text.
TEST(FurtherLoads, SATPartThroughAnUploadSequence)
{
    CRCPSP engine;
    ASSERT_TRUE(Load(engine, Fixture("sat_based.rcs"), kSATBased));
    TSATPB& sat = engine.SATPart();
    const std::string loaded = SATText(sat);

    struct Attempt {
        std::vector<int32_t> literals;
        // Index of the first literal after which the part reports a contradiction. The loop below
        // stops there, so later literals are never assigned.
        int contradictionAt;  // index into literals, -1 none
    };
    const Attempt attempts[] = {
        {{1, 2, -3, 4, 5}, -1},
        {{1, 2, 3, 4, 5}, 2},  // 2 true forbids 3
        {{1, -2, -3, 4, 5}, 2},  // with 2 false, at least two of 2, 3, 4 needs 3 and 4
        {{-1, 2, -3, 4, 5}, 0},
    };
    for (const Attempt& attempt : attempts) {
        // The clause store is saved before the attempt and assigned back after it. Comparing the
        // instance text with the loaded text then checks that this round trip gives back the
        // loaded instance.
        TSetOfSetsSAT saved = sat.clauses;
        int at = -1;
        // The at < 0 condition ends the loop at the first contradiction, so every attempt records
        // at most one index.
        for (size_t i = 0; i < attempt.literals.size() && at < 0; ++i) {
            sat.Assign(attempt.literals[i], -1);
            if (sat.contradiction) at = static_cast<int>(i);
        }
        EXPECT_EQ(at, attempt.contradictionAt) << attempt.literals[1] << " " << attempt.literals[2];
        sat.clauses = saved;
        EXPECT_EQ(SATText(sat), loaded);
        // The next attempt starts from the load again.
        ASSERT_TRUE(Load(engine, Fixture("sat_based.rcs"), kSATBased));
    }
}

// The SAT part must be emptied whenever the engine loads anything else, whether a load in another
// format or a failed load in any format.
TEST(FurtherLoads, TheSATPartLeavesWithItsInstance)
{
    CRCPSP engine;
    ASSERT_TRUE(Load(engine, Fixture("sat_based.rcs"), kSATBased));
    ASSERT_EQ(engine.SATPart().Indicator(1), 5);
    // Another format.
    ASSERT_TRUE(Load(engine, Fixture("jobshop_example.txt"), kJobShop));
    EXPECT_EQ(engine.SATPart().Indicator(1), 0);
    EXPECT_EQ(engine.SATPart().clauses.Count(), 0);
    // A failed load.
    ASSERT_TRUE(Load(engine, Fixture("sat_based.rcs"), kSATBased));
    // The test expects Load to return true even for a file that does not parse (as in
    // FurtherFails). The failure shows only as an activity count of -2.
    ASSERT_TRUE(Load(engine, Fixture("fail_sat_based_unclosed.rcs"), kSATBased));
    EXPECT_EQ(engine.ActivityCount(), -2);
    EXPECT_EQ(engine.SATPart().Indicator(1), 0);
    ASSERT_TRUE(Load(engine, Fixture("sat_based.rcs"), kSATBased));
    // A failed load in another format clears the SAT part as well.
    ASSERT_TRUE(Load(engine, Fixture("fail_jobshop_extra_pair.txt"), kJobShop));
    EXPECT_EQ(engine.SATPart().Indicator(1), 0);
}

class FurtherFails : public ::testing::TestWithParam<std::pair<const char*, int>> {};

// Each failing file is loaded over a full SAT-based instance, so every field checked below must
// actively be reset rather than merely left at its default. After a failure the engine keeps one
// label, where a loaded instance without label comments keeps two.
TEST_P(FurtherFails, LeavesAnEmptyEngine)
{
    const auto& [file, format] = GetParam();
    CRCPSP engine;
    ASSERT_TRUE(Load(engine, Fixture("sat_based.rcs"), kSATBased));
    ASSERT_EQ(engine.ActivityCount(), 3);
    ASSERT_TRUE(Load(engine, Fixture(file), format)) << file;
    EXPECT_EQ(engine.ActivityCount(), -2);
    EXPECT_EQ(engine.ResourceCount(), 0);
    EXPECT_EQ(engine.labels.count, 1);
    EXPECT_EQ(engine.timeFactor, 1);
    EXPECT_EQ(engine.SATPart().Indicator(1), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FurtherFails,
    ::testing::Values(std::pair{"fail_binpack_short.txt", kBinPacking},
                      std::pair{"fail_jobshop_extra_pair.txt", kJobShop},
                      std::pair{"fail_jobshop_missing_pair.txt", kJobShop},
                      std::pair{"fail_jobshop_machine_range.txt", kJobShop},
                      std::pair{"fail_jobshop_no_counts.txt", kJobShop},
                      std::pair{"fail_jobshop_too_large.txt", kJobShop},
                      std::pair{"fail_graph_edge_count.txt", kGraph},
                      std::pair{"fail_graph_problem_word.txt", kGraph},
                      std::pair{"fail_graph_short_edge.txt", kGraph},
                      std::pair{"fail_graph_unbacked_vertices.txt", kGraph},
                      // Edges at vertices the header does not have (the sink,
                      // one past them, is what the graph writer writes).
                      std::pair{"fail_graph_vertex_zero.txt", kGraph},
                      std::pair{"fail_graph_vertex_beyond.txt", kGraph},
                      std::pair{"fail_openshop_short.txt", kOpenShop},
                      std::pair{"fail_openshop_short_capacities.txt", kOpenShop},
                      std::pair{"fail_openshop_no_counts.txt", kOpenShop},
                      std::pair{"fail_boctor_predecessor.prb", kBoctor},
                      std::pair{"fail_boctor_no_capacity.prb", kBoctor},
                      // No activities: the resource the file gives must not stay.
                      std::pair{"fail_boctor_no_activities.prb", kBoctor},
                      std::pair{"fail_sat_based_no_activities.rcs", kSATBased},
                      std::pair{"fail_sat_based_no_satk.rcs", kSATBased},
                      std::pair{"fail_sat_based_unclosed.rcs", kSATBased},
                      std::pair{"fail_sat_based_literal_range.rcs", kSATBased},
                      std::pair{"fail_sat_based_number_range.rcs", kSATBased},
                      // The SAT part was read whole: it leaves with the network.
                      std::pair{"fail_sat_based_network_short.rcs", kSATBased},
                      // Any other file in a further format.
                      std::pair{"sat_based.rcs", kJobShop}, std::pair{"binpack_example.txt", kGraph}),
    [](const auto& p) {
        // The same file can appear under two formats (sat_based.rcs under kJobShop), so the format
        // number joins the name. That pair runs as sat_based_rcs_3.
        std::string name = std::string(p.param.first) + "_" + std::to_string(p.param.second);
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Activity 3 names itself as its predecessor; otherwise the file is
// boctor_example.prb with one number after the capacities, which a reader
// ignores. A reader that dropped the predecessor, or passed over it and read
// the next number as one, would load the file with numbers it does not hold.
TEST(FurtherFails, BoctorPredecessorThatCannotPrecede)
{
    const std::string damaged = test_rcpsp::FileText(Fixture("fail_boctor_predecessor.prb"));
    // Guards against a missing or unreadable fixture, which would otherwise pass the first
    // expectation for the wrong reason.
    ASSERT_FALSE(damaged.empty());
    CRCPSP engine;
    LoadText(engine, damaged, kBoctor);
    EXPECT_EQ(engine.ActivityCount(), -2);

    std::string repaired = damaged;
    // Swapping the 3 for a 1 in that five-character line makes activity 1 the predecessor. The
    // repaired load must then give activity 1 the successors 2 and 3, and the capacity 4 shows
    // that the extra number after the capacities was skipped.
    const size_t at = repaired.find("\n1 3\n");
    ASSERT_NE(at, std::string::npos);
    repaired.replace(at, 5, "\n1 1\n");
    LoadText(engine, repaired, kBoctor);
    ASSERT_EQ(engine.ActivityCount(), 3);
    EXPECT_EQ(Row(engine.successors, 1), (std::vector<int>{2, 3}));
    EXPECT_EQ(engine.Capacity(1), 4);
}

// Comment lines of the SAT block, each in an instance of its own.
struct CommentCase {
    const char* name;
    std::vector<const char*> comments;
    int timeFactor;
    std::vector<int> labelIndex;
    // Example: "c [x|1] and [y|2]" adds two labels to the pair, making 4. In "c [x] [y" only the
    // closed bracket counts, making 3.
    int labels;  // with the two "0|0"
};

void PrintTo(const CommentCase& c, std::ostream* os) { *os << c.name; }

class SATComments : public ::testing::TestWithParam<CommentCase> {};

TEST_P(SATComments, LabelsIndexAndFactor)
{
    const CommentCase& c = GetParam();
    std::string text = "<satk>\n";
    for (const char* line : c.comments) text += std::string(line) + "\n";
    // Everything after the comments is fixed: an empty clause header and a one-activity network,
    // so only the comment lines differ between cases.
    text += "p satk 3 0\n</satk>\n<rcpsp>\n3 0\n0 1 2\n2 1 3\n0 0\n";
    CRCPSP engine;
    LoadText(engine, text, kSATBased);
    ASSERT_EQ(engine.ActivityCount(), 1);
    EXPECT_EQ(engine.timeFactor, c.timeFactor);
    EXPECT_EQ(std::vector<int>(engine.labelIndex.items, engine.labelIndex.items + engine.labelIndex.count),
              c.labelIndex);
    EXPECT_EQ(engine.labels.count, c.labels);
}

// Index lines must come in sequence. In IndexOutOfSequence "#3 5" is ignored and "#2 6" is taken,
// giving {4, 6}. The factor counts only in parentheses with a positive number and before any
// label; otherwise it stays 1.
const CommentCase kComments[] = {
    {"TwoLabelsOnALine", {"c [x|1] and [y|2]"}, 1, {}, 4},
    {"OpenBracketWithoutClose", {"c [x] [y"}, 1, {}, 3},
    {"Factor", {"c (multiply factor 10)"}, 10, {}, 2},
    {"FactorWithoutParenthesis", {"c multiply factor 10"}, 1, {}, 2},
    {"FactorWithoutNumber", {"c (multiply factor)"}, 1, {}, 2},
    {"FactorZero", {"c (multiply factor 0)"}, 1, {}, 2},
    {"FactorNegative", {"c (multiply factor -4)"}, 1, {}, 2},
    {"FactorAfterALabelIsNotSeen", {"c [a] (multiply factor 10)"}, 1, {}, 3},
    {"IndexInSequence", {"c #1 4", "c #2 5|x"}, 1, {4, 5}, 2},
    {"IndexOutOfSequence", {"c #1 4", "c #3 5", "c #2 6"}, 1, {4, 6}, 2},
    {"IndexWithoutSecondPiece", {"c #1"}, 1, {}, 2},
    {"LastIndexZeroNamesTheLastLabel", {"c [a] [b]", "c #1 0"}, 1, {4}, 4},
};

INSTANTIATE_TEST_SUITE_P(Cases, SATComments, ::testing::ValuesIn(kComments),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SATComments, ALongCommentLineIsOneLine)
{
    // Past 512 characters the rest of the line is still the comment.
    const std::string comment = "c " + std::string(600, 'x') + " (multiply factor 3)";
    CRCPSP engine;
    LoadText(engine, "<satk>\n" + comment + "\np satk 3 0\n</satk>\n<rcpsp>\n3 0\n0 1 2\n2 1 3\n0 0\n", kSATBased);
    ASSERT_EQ(engine.ActivityCount(), 1);
    EXPECT_EQ(engine.timeFactor, 3);
}

TEST(SATComments, ALongSATLineIsReadWhole)
{
    // A clause line past 512 characters: read in pieces, a number would be
    // cut in two.
    std::string clause = "1";
    // The clause is 1 + 200 * 3 + 4 = 605 characters long, past the 512 the comment names.
    for (int k = 0; k < 200; ++k) clause += " -2";
    clause += " 3 0";
    CRCPSP engine;
    LoadText(engine, "<satk>\np satk 3 1\n" + clause + "\n</satk>\n<rcpsp>\n3 0\n0 1 2\n2 1 3\n0 0\n", kSATBased);
    ASSERT_EQ(engine.ActivityCount(), 1);
    EXPECT_EQ(engine.SATPart().Indicator(2), 1);
}

TEST(FurtherLoads, DIMACSGraphOfExtremeCounts)
{
    CRCPSP engine;
    // A vertex count of INT_MAX with no edges, and counts past the 32-bit int range, each make the
    // load fail.
    LoadText(engine, "c\np 2147483647 0\n", kGraph);
    EXPECT_EQ(engine.ActivityCount(), -2);
    LoadText(engine, "c\np 99999999999 1\ne 1 2\n", kGraph);
    EXPECT_EQ(engine.ActivityCount(), -2);
    LoadText(engine, "c\np 2 1\ne 1 99999999999\n", kGraph);
    EXPECT_EQ(engine.ActivityCount(), -2);
}

// Vertices without edges belong to the graph, up to the thousand that a
// file may announce without backing them.
TEST(FurtherLoads, DIMACSGraphVerticesWithoutEdges)
{
    struct Case {
        const char* name;
        std::string text;
        int n;  // -2: the load fails
        std::vector<std::pair<int, std::vector<int>>> successorRows;
    };
    // 1100 vertices whose 200 edges all repeat 1 -> 2 back only vertices 1 and 2. That leaves 1098
    // unbacked, more than the thousand allowed.
    std::string repeated = "c\np 1100 200\n";
    for (int k = 0; k < 200; ++k) repeated += "e 1 2\n";
    // In AThousandWithoutEdges two vertices are backed and 1000 are not, and vertex 1000 leads
    // straight to the sink 1003. OneMore has 1001 unbacked vertices and fails.
    const Case cases[] = {
        {"OneEdgeOfThree", "c\np 3 1\ne 1 2\n", 3, {{0, {1, 3}}, {1, {2}}, {2, {4}}, {3, {4}}}},
        {"NoEdges", "c\np 2 0\n", 2, {{0, {1, 2}}, {1, {3}}, {2, {3}}}},
        {"AThousandWithoutEdges", "c\np 1002 1\ne 1 2\n", 1002, {{1000, {1003}}}},
        {"OneMore", "c\np 1003 1\ne 1 2\n", -2, {}},
        // An edge given again names no further vertex.
        {"OneEdgeRepeated", repeated, -2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRCPSP engine;
        LoadText(engine, c.text, kGraph);
        ASSERT_EQ(engine.ActivityCount(), c.n);
        // Every vertex of a graph load becomes an activity of duration 1.
        for (int i = 1; i <= c.n; ++i) ASSERT_EQ(engine.Duration(i), 1) << i;
        for (const auto& [activity, row] : c.successorRows)
            EXPECT_EQ(Row(engine.successors, activity), row) << "successors of " << activity;
    }
}

TEST(FurtherLoads, JobShopCountsMustFitTogether)
{
    CRCPSP engine;
    // 65536 x 65536 operations wrap to 0 in 32 bits.
    LoadText(engine, "t\n65536 65536\n", kJobShop);
    EXPECT_EQ(engine.ActivityCount(), -2);
    // A duration past the 32-bit range fails the load.
    LoadText(engine, "t\n1 1\n0 99999999999\n", kJobShop);
    EXPECT_EQ(engine.ActivityCount(), -2);
    // A counts line that starts with a non-numeric word still loads: one operation of duration 7.
    LoadText(engine, "t\nx 1 1\n0 7\n", kJobShop);
    EXPECT_EQ(engine.ActivityCount(), 1);
    EXPECT_EQ(engine.Duration(1), 7);
}

}  // namespace
