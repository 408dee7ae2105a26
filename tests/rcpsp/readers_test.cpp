#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "rcpsp/CRCPSP.h"
#include "rcpsp/ReadText.h"
#include "tests/engine/FailingStream.h"
#include "tests/rcpsp/load_instance.h"

namespace {

constexpr int kPSPLIB = 0;
constexpr int kPatterson = 1;

using test_rcpsp::Edited;
using test_rcpsp::FileText;
using test_rcpsp::kEditMissed;
using test_rcpsp::Load;
using test_rcpsp::LoadText;
using test_rcpsp::Row;

std::string Fixture(const std::string& name) { return test_rcpsp::DataFile("readers", name); }

// ---- instances that load ---------------------------------------------------

struct LoadCase {
    const char* file;
    int format;
    int n;
    int r;
    int multiMode;
    std::vector<int> durations;  // activities 1..N, after preprocessing
    std::vector<int> capacities;
    std::vector<std::pair<int, std::vector<int>>> successorRows;
    int cpmLength;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.file; }

class ReaderLoads : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ReaderLoads, FillsTheModel)
{
    const LoadCase& c = GetParam();
    CRCPSP engine;
    ASSERT_TRUE(Load(engine, Fixture(c.file), c.format)) << c.file;
    ASSERT_EQ(engine.ActivityCount(), c.n);
    EXPECT_EQ(engine.ResourceCount(), c.r);
    EXPECT_EQ(engine.multiMode, c.multiMode);
    for (int i = 1; i <= c.n; ++i) EXPECT_EQ(engine.Duration(i), c.durations[i - 1]) << "activity " << i;
    for (int k = 1; k <= c.r; ++k) EXPECT_EQ(engine.Capacity(k), c.capacities[k - 1]) << "resource " << k;
    for (const auto& [activity, row] : c.successorRows)
        EXPECT_EQ(Row(engine.successors, activity), row) << "successors of " << activity;
    // Preprocessing ran after the load.
    EXPECT_EQ(engine.cpmLength, c.cpmLength);
}

const std::vector<std::pair<int, std::vector<int>>> kTinyArcs = {{0, {1, 2}}, {1, {3}}, {2, {4}}, {3, {4}}};
const std::vector<std::pair<int, std::vector<int>>> kWrappedArcs = {
    {0, {1, 2}}, {1, {3, 4, 5, 6}}, {2, {7}}, {6, {7}}};
const std::vector<std::pair<int, std::vector<int>>> kMultiModeArcs = {{0, {1}}, {1, {2}}, {2, {3}}};

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ReaderLoads,
    ::testing::Values(
        LoadCase{"tiny.sm", kPSPLIB, 3, 2, 0, {3, 4, 2}, {4, 5}, kTinyArcs, 5},
        LoadCase{"wrapped.sm", kPSPLIB, 6, 1, 0, {1, 1, 1, 1, 1, 1}, {1}, kWrappedArcs, 2},
        // A line of stars and a title that stand twice before the capacities
        // are passed over like the first ones.
        LoadCase{"doubled_lines.sm", kPSPLIB, 3, 2, 0, {3, 4, 2}, {4, 5}, kTinyArcs, 5},
        LoadCase{"doubled_lines_tabs.mm", kPSPLIB, 2, 2, 1, {3, 2}, {4, 7}, kMultiModeArcs, 5},
        LoadCase{"zero_resources.sm", kPSPLIB, 2, 0, 0, {2, 3}, {}, {{0, {1}}, {1, {2}}, {2, {3}}}, 5},
        // Shortest modes are selected by preprocessing.
        LoadCase{"tiny.mm", kPSPLIB, 2, 2, 1, {3, 2}, {4, 7}, kMultiModeArcs, 5},
        LoadCase{"tiny_tabs.mm", kPSPLIB, 2, 2, 1, {3, 2}, {4, 7}, kMultiModeArcs, 5},
        // Blank lines between the modes of a job are no modes.
        LoadCase{"blank_between_modes.mm", kPSPLIB, 2, 2, 1, {3, 2}, {4, 7}, kMultiModeArcs, 5},
        LoadCase{"tiny_crlf.rcp", kPatterson, 3, 2, 0, {3, 4, 2}, {4, 5}, kTinyArcs, 5},
        LoadCase{"wrapped.rcp", kPatterson, 6, 1, 0, {1, 1, 1, 1, 1, 1}, {1}, kWrappedArcs, 2},
        // An activity that precedes only the sink with a successor count of 0.
        LoadCase{"zero_successors.rcp", kPatterson, 4, 1, 0, {2, 3, 4, 1}, {5}, {{0, {1, 2, 3}}, {1, {5}}, {2, {4}}}, 4},
        LoadCase{"zero_resources.rcp", kPatterson, 2, 0, 0, {2, 3}, {}, {{0, {1, 2}}, {1, {3}}, {2, {3}}}, 3}),
    [](const ::testing::TestParamInfo<LoadCase>& p) {
        std::string name = p.param.file;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(ReaderLoads, SingleModeRequirements)
{
    for (const auto& [file, format] : {std::pair{"tiny.sm", kPSPLIB}, std::pair{"tiny_crlf.rcp", kPatterson}}) {
        CRCPSP engine;
        ASSERT_TRUE(Load(engine, Fixture(file), format));
        const int expected[3][2] = {{2, 0}, {1, 3}, {0, 2}};
        for (int i = 1; i <= 3; ++i)
            for (int k = 1; k <= 2; ++k)
                EXPECT_EQ(engine.Requirement(i, k, 1), expected[i - 1][k - 1]) << file << " " << i << "," << k;
    }
}

TEST(ReaderLoads, MultiModeTables)
{
    // The classic layout and the tab-separated variant hold the same instance.
    for (const char* file : {"tiny.mm", "tiny_tabs.mm", "blank_between_modes.mm"}) {
        SCOPED_TRACE(file);
        CRCPSP engine;
        ASSERT_TRUE(Load(engine, Fixture(file), kPSPLIB));
        ASSERT_EQ(engine.ActivityCount(), 2);
        EXPECT_EQ(engine.RenewableCount(), 1);
        EXPECT_EQ(engine.ModeCount(1), 2);
        EXPECT_EQ(engine.ModeCount(2), 3);
        EXPECT_EQ(engine.ModeDuration(1, 1), 3);
        EXPECT_EQ(engine.ModeDuration(1, 2), 5);
        EXPECT_EQ(engine.ModeDuration(2, 3), 6);
        const int activity1[2][2] = {{4, 2}, {2, 1}};  // [mode][resource]
        const int activity2[3][2] = {{3, 6}, {1, 3}, {1, 0}};
        for (int k = 1; k <= 2; ++k) {
            for (int m = 1; m <= 2; ++m) EXPECT_EQ(engine.Requirement(1, k, m), activity1[m - 1][k - 1]);
            for (int m = 1; m <= 3; ++m) EXPECT_EQ(engine.Requirement(2, k, m), activity2[m - 1][k - 1]);
        }
        EXPECT_EQ(engine.selectedMode[1], 1);
        EXPECT_EQ(engine.selectedMode[2], 1);
        EXPECT_EQ(engine.durationSum, 11);  // longest modes 5 + 6
    }
}

// ---- files that fail ---------------------------------------------------------

struct FailCase {
    const char* file;
    int format;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.file << " in format " << c.format; }

class ReaderFails : public ::testing::TestWithParam<FailCase> {};

TEST_P(ReaderFails, LeavesAnEmptyEngine)
{
    const FailCase& c = GetParam();
    CRCPSP engine;
    // A previous instance must not survive a failed load.
    ASSERT_TRUE(Load(engine, Fixture("tiny.sm"), kPSPLIB));
    ASSERT_EQ(engine.ActivityCount(), 3);
    ASSERT_TRUE(Load(engine, Fixture(c.file), c.format)) << c.file;
    EXPECT_EQ(engine.ActivityCount(), -2);
    EXPECT_EQ(engine.ResourceCount(), 0);
    EXPECT_EQ(engine.multiMode, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ReaderFails,
    ::testing::Values(
        // Precedences against index order are refused, not dropped.
        FailCase{"fail_backward_arc.sm", kPSPLIB}, FailCase{"fail_self_arc.sm", kPSPLIB},
        FailCase{"fail_arc_to_source.sm", kPSPLIB}, FailCase{"fail_arc_from_sink.sm", kPSPLIB},
        FailCase{"fail_backward_arc.rcp", kPatterson},
        // Negative values.
        FailCase{"fail_negative_duration.sm", kPSPLIB}, FailCase{"fail_negative_request.sm", kPSPLIB},
        FailCase{"fail_negative_capacity.sm", kPSPLIB}, FailCase{"fail_negative_successor_count.sm", kPSPLIB},
        FailCase{"fail_negative_duration.rcp", kPatterson}, FailCase{"fail_negative_request.rcp", kPatterson},
        FailCase{"fail_negative_capacity.rcp", kPatterson},
        // Modes.
        FailCase{"fail_mode_count_zero.sm", kPSPLIB}, FailCase{"fail_mode_out_of_range.mm", kPSPLIB},
        FailCase{"fail_mode_zero.mm", kPSPLIB},
        // Structure.
        FailCase{"fail_truncated.sm", kPSPLIB}, FailCase{"fail_no_availabilities.sm", kPSPLIB},
        FailCase{"fail_missing_nonrenewable.sm", kPSPLIB}, FailCase{"fail_missing_renewable.sm", kPSPLIB},
        FailCase{"fail_missing_jobs.sm", kPSPLIB},
        // A request line of job number 0, a Patterson file with fewer
        // records than it declares.
        FailCase{"skip_job_zero.sm", kPSPLIB}, FailCase{"short.rcp", kPatterson},
        // Garbage and absurd sizes.
        FailCase{"fail_garbage_number.sm", kPSPLIB}, FailCase{"fail_huge_real.sm", kPSPLIB},
        FailCase{"fail_huge_jobs.sm", kPSPLIB}, FailCase{"fail_huge_resources.sm", kPSPLIB},
        FailCase{"fail_huge_modes.sm", kPSPLIB}, FailCase{"fail_huge_durations.sm", kPSPLIB},
        FailCase{"fail_garbage_number.rcp", kPatterson}, FailCase{"fail_huge_count.rcp", kPatterson},
        FailCase{"fail_huge_resources.rcp", kPatterson},
        // A Patterson file read as PSPLIB and the other way round.
        FailCase{"tiny_crlf.rcp", kPSPLIB}, FailCase{"tiny.sm", kPatterson}),
    [](const ::testing::TestParamInfo<FailCase>& p) {
        std::string name = p.param.file;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name + (p.param.format == kPSPLIB ? "_as_psplib" : "_as_patterson");
    });

// ---- memory follows what is read ---------------------------------------------

#if !defined(__SANITIZE_ADDRESS__)
// Loads a file in a child process whose address space may grow by no more
// than room bytes, and ends the child with 0 when the load ran to its end
// and refused the file. Memory taken by what a header claims, before the
// records that would back it, is not there to take: std::bad_alloc ends the
// child instead.
void LoadWithLittleRoom(const std::string& path, int format, rlim_t room)
{
    CRCPSP engine;
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + room;
    const rlimit limits{limit, limit};
    if (pages <= 0 || setrlimit(RLIMIT_AS, &limits) != 0) std::_Exit(2);
    const bool opened = Load(engine, path, format);
    std::_Exit(opened && engine.ActivityCount() == -2 ? 0 : 1);
}
#endif

class ReaderMemory : public ::testing::TestWithParam<FailCase> {};

// A hundred or two hundred bytes that claim an instance of twenty megabytes:
// a Patterson header of 100,002 activities and 49 resources with its
// capacities, a PSPLIB file whose precedence lines give ten jobs 9,990
// modes each on 49 resources. Neither file holds a single request.
TEST_P(ReaderMemory, AHeaderAloneTakesNoMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a limited address space leaves no room for the address sanitizer";
#else
    const FailCase& c = GetParam();
    EXPECT_EXIT(LoadWithLittleRoom(Fixture(c.file), c.format, rlim_t{8} << 20), ::testing::ExitedWithCode(0), "");
#endif
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReaderMemory,
                         ::testing::Values(FailCase{"fail_claims_records.rcp", kPatterson},
                                           FailCase{"fail_claims_modes.sm", kPSPLIB}),
                         [](const ::testing::TestParamInfo<FailCase>& p) {
                             return p.param.format == kPSPLIB ? "psplib" : "patterson";
                         });

// A read that fails is no end of the file: an instance whose whole text
// came before the failure is still refused, since the reader cannot know
// that nothing was to follow. Every family of readers: blocks of tokens,
// lines, and the SAT text.
TEST(ReaderFrame, AReadThatFailsRefusesTheInstance)
{
    const struct {
        std::string path;
        int format;
    } cases[] = {
        {Fixture("tiny.rcp"), kPatterson},
        {Fixture("tiny.sm"), kPSPLIB},
        {test_rcpsp::DataFile("further", "jobshop_example.txt"), 3},
        {test_rcpsp::DataFile("further", "graph_example.txt"), 4},
        {test_rcpsp::DataFile("further", "sat_based.rcs"), 7},
    };
    for (const auto& c : cases) {
        const std::string text = FileText(c.path);
        ASSERT_FALSE(text.empty()) << c.path;
        CRCPSP whole;
        ASSERT_TRUE(LoadText(whole, text, c.format));
        ASSERT_GT(whole.ActivityCount(), 0) << c.path;

        CRCPSP engine;
        FILE* file = test_streams::FailingAfter(text);
        ASSERT_NE(file, nullptr);
        engine.SetParameter(0, c.format);
        engine.LoadInstance(file);
        std::fclose(file);
        EXPECT_EQ(engine.ActivityCount(), -2) << c.path;
    }
}

TEST(ReaderFrame, FormatWithoutReaderLoadsNothing)
{
    CRCPSP engine;
    ASSERT_TRUE(Load(engine, Fixture("tiny.sm"), kPSPLIB));
    ASSERT_TRUE(Load(engine, Fixture("tiny.sm"), 9));
    EXPECT_EQ(engine.ActivityCount(), -2);
    EXPECT_EQ(engine.GetParameter(0), 9);  // the parameter itself stays
}

TEST(ReaderFrame, NestedPattersonReadIsNotPreprocessed)
{
    CRCPSP engine;
    ASSERT_TRUE(Load(engine, Fixture("tiny_crlf.rcp"), -1));
    EXPECT_EQ(engine.ActivityCount(), 3);
    EXPECT_EQ(engine.Duration(2), 4);
    EXPECT_EQ(engine.cpmLength, 0);
    EXPECT_EQ(engine.upperBound, -1);
}

TEST(ReaderFrame, LoadsOneInstanceAfterAnother)
{
    // A single-mode instance after a multi-mode one keeps nothing of it.
    CRCPSP engine;
    ASSERT_TRUE(Load(engine, Fixture("tiny.mm"), kPSPLIB));
    ASSERT_EQ(engine.multiMode, 1);
    ASSERT_TRUE(Load(engine, Fixture("tiny.sm"), kPSPLIB));
    EXPECT_EQ(engine.multiMode, 0);
    EXPECT_EQ(engine.ActivityCount(), 3);
    EXPECT_EQ(engine.Duration(1), 3);
    EXPECT_EQ(engine.ModeCount(1), 1);
    ASSERT_TRUE(Load(engine, Fixture("tiny.mm"), kPSPLIB));
    EXPECT_EQ(engine.ModeCount(2), 3);
    EXPECT_EQ(engine.Requirement(2, 2, 1), 6);
}

TEST(ReaderFrame, NestedPattersonReadKeepsTheEngineUntilItFails)
{
    // Without a reset before, what the engine held beside the model stays,
    // but not what was built from the earlier network: the new activities
    // forget its closure. A nested read that fails still leaves an empty
    // engine.
    CRCPSP engine;
    ASSERT_TRUE(Load(engine, Fixture("tiny.sm"), kPSPLIB));
    engine.OrderStrength();
    ASSERT_NE(engine.closureTriangle, nullptr);
    ASSERT_TRUE(Load(engine, Fixture("wrapped.rcp"), -1));
    EXPECT_EQ(engine.ActivityCount(), 6);
    EXPECT_EQ(engine.closureTriangle, nullptr);
    engine.OrderStrength();
    ASSERT_NE(engine.closureTriangle, nullptr);
    ASSERT_TRUE(Load(engine, Fixture("fail_backward_arc.rcp"), -1));
    EXPECT_EQ(engine.ActivityCount(), -2);
    EXPECT_EQ(engine.closureTriangle, nullptr);
}

// The limits a load is held to, read plainly through the guarded accessors.
bool PlainValuesFit(CRCPSP& engine, int32_t& failed)
{
    failed = 0;
    const int32_t n = engine.ActivityCount(), r = engine.ResourceCount();
    for (int32_t k = 1; k <= r; ++k)
        if (engine.Capacity(k) < 0 || engine.Capacity(k) > kMaxReadTotal) {
            failed = k;
            return false;
        }
    int64_t durations = 0;
    std::vector<int64_t> requests(static_cast<size_t>(r), 0), work(static_cast<size_t>(r), 0);
    for (int32_t i = 1; i <= n; ++i) {
        int64_t longest = engine.Duration(i);
        if (longest < 0) return false;
        for (int32_t m = 1; engine.multiMode && m <= engine.ModeCount(i); ++m) {
            if (engine.ModeDuration(i, m) < 0) return false;
            longest = std::max<int64_t>(longest, engine.ModeDuration(i, m));
        }
        durations += longest;
        if (durations > kMaxReadTotal) return false;
        for (int32_t k = 1; k <= r; ++k) {
            int64_t largest = engine.CurrentRequirement(i, k);
            for (int32_t m = 1; engine.multiMode && m <= engine.ModeCount(i); ++m) {
                if (engine.Requirement(i, k, m) < 0) largest = -1;
                if (largest >= 0) largest = std::max<int64_t>(largest, engine.Requirement(i, k, m));
            }
            if (largest >= 0) {
                requests[k - 1] += largest;
                work[k - 1] += longest * largest;
            }
            if (largest < 0 || requests[k - 1] > kMaxReadTotal || work[k - 1] > kMaxReadTotal) {
                failed = k;
                return false;
            }
        }
    }
    return true;
}

// A small engine with values near the limits and past them, some negative,
// single or multi-mode; some requirement rows shorter than the resource
// count, as a resource count raised after the rows were set leaves them.
void FillRandomValues(CRCPSP& engine, std::mt19937& random)
{
    auto value = [&random]() -> int32_t {
        switch (random() % 40) {
        case 0: return -1;
        case 1: return static_cast<int32_t>(kMaxReadTotal);
        case 2:
        case 3: return static_cast<int32_t>(kMaxReadTotal / 5);
        case 4:
        case 5: return 1 << 13;
        default: return static_cast<int32_t>(random() % 10);
        }
    };
    const int32_t n = static_cast<int32_t>(random() % 6), r = static_cast<int32_t>(random() % 4);
    engine.SetActivityCount(n);
    engine.SetResourceCount(r);
    for (int32_t k = 1; k <= r; ++k) engine.SetCapacity(k, value());
    const bool multiMode = random() % 2;
    if (multiMode) engine.SetMultiMode(1);
    for (int32_t i = 1; i <= n; ++i) {
        engine.SetDuration(i, value());
        const int32_t set = static_cast<int32_t>(random() % (r + 1));
        for (int32_t k = 1; k <= set; ++k) engine.SetCurrentRequirement(i, k, value());
        if (!multiMode) continue;
        engine.SetModeCount(i, 1 + static_cast<int32_t>(random() % 3));
        for (int32_t m = 1; m <= engine.ModeCount(i); ++m) {
            engine.SetModeDuration(i, m, value());
            for (int32_t k = 1; k <= r; ++k) engine.SetRequirement(i, k, m, value());
        }
    }
    if (random() % 3 == 0) {
        engine.SetResourceCount(r + 1);
        engine.SetCapacity(r + 1, value());
    }
}

TEST(ReaderFrame, LoadedValuesFitAgreesWithThePlainReading)
{
    std::mt19937 random(2124);
    int failures = 0;
    for (int round = 0; round < 3000; ++round) {
        const unsigned seed = static_cast<unsigned>(random());
        std::mt19937 forPlain(seed), forEngine(seed);
        CRCPSP plain, engine;
        FillRandomValues(plain, forPlain);
        FillRandomValues(engine, forEngine);
        int32_t expected = -1, failed = -1;
        const bool fits = PlainValuesFit(plain, expected);
        ASSERT_EQ(engine.LoadedValuesFit(&failed), fits) << "round " << round;
        ASSERT_EQ(failed, expected) << "round " << round;
        failures += !fits;
    }
    // Both answers come up often.
    EXPECT_GT(failures, 500);
    EXPECT_LT(failures, 2500);
}

// ---- one rule at a time, on a small instance -------------------------------

// tiny.sm: jobs 2..4 (activities 1..3) with durations 3, 4, 2, requests
// (2, 0), (1, 3), (0, 2), arcs 2 -> 4 and 3 -> 5 in file numbers, capacities
// 4 and 5.
const std::string kTinyPSPLIB = FileText(Fixture("tiny.sm"));

// The same instance in the Patterson format.
const std::string kTinyPatterson = FileText(Fixture("tiny.rcp"));

struct TextCase {
    const char* name;
    int format;
    std::string text;
    int n;  // -2: nothing loaded
    std::vector<int> durations;
    std::vector<int> capacities;
    std::vector<std::vector<int>> requirements;  // [activity-1][resource-1]
    int cpmLength;
    bool tinyArcs;  // activity 1 precedes 3, 2 precedes the sink
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ReaderRules : public ::testing::TestWithParam<TextCase> {};

TEST_P(ReaderRules, GiveTheExpectedModel)
{
    const TextCase& c = GetParam();
    ASSERT_NE(c.text, kEditMissed);
    CRCPSP engine;
    ASSERT_TRUE(LoadText(engine, c.text, c.format));
    ASSERT_EQ(engine.ActivityCount(), c.n);
    if (c.n == -2) return;
    ASSERT_EQ(engine.ResourceCount(), static_cast<int>(c.capacities.size()));
    for (int i = 1; i <= c.n; ++i) {
        EXPECT_EQ(engine.Duration(i), c.durations[i - 1]) << "activity " << i;
        for (int k = 1; k <= engine.ResourceCount(); ++k)
            EXPECT_EQ(engine.CurrentRequirement(i, k), c.requirements[i - 1][k - 1])
                << "activity " << i << ", resource " << k;
    }
    for (int k = 1; k <= engine.ResourceCount(); ++k)
        EXPECT_EQ(engine.Capacity(k), c.capacities[k - 1]) << "resource " << k;
    EXPECT_EQ(Row(engine.successors, 1), std::vector<int>{c.tinyArcs ? 3 : 4});
    EXPECT_EQ(Row(engine.successors, 2), std::vector<int>{4});
    EXPECT_EQ(engine.cpmLength, c.cpmLength);
}

const std::vector<int> kTinyDurations = {3, 4, 2};
const std::vector<int> kTinyCapacities = {4, 5};
const std::vector<std::vector<int>> kTinyRequirements = {{2, 0}, {1, 3}, {0, 2}};

TextCase Tiny(const char* name, int format, std::string text)
{
    return TextCase{name, format, std::move(text), 3, kTinyDurations, kTinyCapacities, kTinyRequirements, 5, true};
}

// A file that leaves the engine without activities.
TextCase Empty(const char* name, int format, std::string text)
{
    return TextCase{name, format, std::move(text), -2, {}, {}, {}, 0, false};
}

const char* const kStars = "************************************************************************\n";
const char* const kCapacityLine = "    4    5\n";
const char* const kJobHeader = "jobnr.    #modes  #successors   successors\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderRules,
    ::testing::Values(
        Tiny("psplib_as_given", kPSPLIB, kTinyPSPLIB),
        // The availability line may be the last line, even without a line end.
        Tiny("psplib_ends_at_the_availability_line", kPSPLIB,
             kTinyPSPLIB.substr(0, kTinyPSPLIB.rfind(kCapacityLine)) + "    4    5"),
        // Header values: the first one given counts; -1 (and a job count of 1)
        // is no value yet.
        Tiny("psplib_first_header_value_counts", kPSPLIB,
             Edited(kTinyPSPLIB, {{"  - doubly", "  - renewable : 7 R\n  - nonrenewable : 3 N\n"
                                                  "jobs (incl. supersource/sink ):  9\n  - doubly"}})),
        Tiny("psplib_minus_one_is_no_value", kPSPLIB,
             Edited(kTinyPSPLIB, {{"RESOURCES\n", "RESOURCES\n  - renewable : -1 R\n  - nonrenewable : -1 N\n"},
                                  {"jobs (incl. supersource/sink ):  5\n",
                                   "jobs (incl. supersource/sink ):  1\njobs (incl. supersource/sink ):  5\n"}})),
        // A job header before all three values is not the start of the
        // precedences.
        Tiny("psplib_early_job_header_ignored", kPSPLIB, kJobHeader + kTinyPSPLIB),
        Empty("psplib_keyword_without_colon", kPSPLIB,
              Edited(kTinyPSPLIB, {{"  - renewable                 :  2", "  - renewable 2"}})),
        Empty("psplib_job_header_spaced_otherwise", kPSPLIB,
              Edited(kTinyPSPLIB, {{kJobHeader, "jobnr. #modes #successors successors\n"}})),
        // Reals are truncated toward zero.
        Tiny("psplib_reals_truncated", kPSPLIB,
             Edited(kTinyPSPLIB,
                    {{"  3      1     4       1    3", "  3 1 4.9 1.5 3.99"}, {kCapacityLine, "4.7 5.2e0\n"}})),
        // A line that leaves values out holds less than its header declares.
        Empty("psplib_missing_values_fail", kPSPLIB,
              Edited(kTinyPSPLIB, {{"  3      1     4       1    3", "  3"}})),
        Empty("psplib_missing_capacity_fails", kPSPLIB, Edited(kTinyPSPLIB, {{kCapacityLine, "    4\n"}})),
        // Lines of the dummies are read and not stored; lines of job numbers
        // below 1 are no jobs of the file.
        Tiny("psplib_dummy_lines_not_stored", kPSPLIB,
             Edited(kTinyPSPLIB, {{"  1      1     0       0    0", "  1 1 8 9 9"},
                                  {"  5      1     0       0    0", "  5 1 8 9 9"}})),
        Empty("psplib_job_zero_line_fails", kPSPLIB,
              Edited(kTinyPSPLIB, {{"  1      1     0       0    0", "  0 1 8 9 9\n  1 1 8 9 9"}})),
        // Arcs to numbers past the sink, and lines of jobs past it, name no
        // activity.
        Empty("psplib_successor_past_the_sink_fails", kPSPLIB,
              Edited(kTinyPSPLIB, {{"   4        1          1           5\n", "   4        1          2           5  9\n"}})),
        Empty("psplib_job_past_the_sink_fails", kPSPLIB,
              Edited(kTinyPSPLIB, {{"   5        1          0\n", "   5        1          0\n   9        1          1           3\n"}})),
        Tiny("psplib_blank_lines_ignored", kPSPLIB,
             Edited(kTinyPSPLIB, {{"   3        1", "\n   3        1"},
                                  {"  3      1     4", "\n  3      1     4"},
                                  {kCapacityLine, std::string("\n") + kCapacityLine}})),
        // A successor list still owed when the section ends takes the stars
        // for successors.
        Empty("psplib_successor_list_runs_into_the_stars", kPSPLIB,
              Edited(kTinyPSPLIB, {{"   5        1          0", "   5        1          1"}})),
        // The smallest 32-bit number, where a file number becomes an index:
        // a job that is no activity, an arc against index order.
        Empty("psplib_lowest_job_number", kPSPLIB,
              Edited(kTinyPSPLIB, {{"   5        1          0", "-2147483648 1 1 3\n   5        1          0"}})),
        Empty("psplib_lowest_successor_number", kPSPLIB,
              Edited(kTinyPSPLIB, {{"   2        1          1           4", "   2        1          1  -2147483648"}})),
        Empty("psplib_lowest_job_count", kPSPLIB,
              Edited(kTinyPSPLIB, {{"supersource/sink ):  5", "supersource/sink ):  -2147483648"}})),
        Empty("patterson_lowest_successor_number", kPatterson,
              Edited(kTinyPatterson, {{"3 2 0 1 4", "3 2 0 1 -2147483648"}})),
        Tiny("patterson_as_given", kPatterson, kTinyPatterson),
        // Negative counts in the header give way to the next number.
        Tiny("patterson_negative_header_numbers_skipped", kPatterson, "-1 -7 5 -2 2" + kTinyPatterson.substr(3)),
        // Numbers past the sink's record, arcs to numbers past the sink, a
        // file cut short: the file does not hold what its header declares.
        Empty("patterson_numbers_past_the_sink_fail", kPatterson, kTinyPatterson + "7 1 1 1 2\n"),
        Empty("patterson_successor_past_the_sink_fails", kPatterson,
              Edited(kTinyPatterson, {{"2 0 2 1 5", "2 0 2 2 5 9"}})),
        Empty("patterson_cut_in_the_capacities", kPatterson, "5 2 4"),
        Empty("patterson_cut_in_a_record", kPatterson, kTinyPatterson.substr(0, kTinyPatterson.size() - 4)),
        Empty("patterson_empty_file", kPatterson, ""),
        Empty("patterson_zero_activities", kPatterson, "0 2 4 5 0 0 0 0"),
        Empty("patterson_one_activity", kPatterson, "1 1 4 0 0 0"),
        Empty("patterson_only_the_activity_count", kPatterson, "5")),
    [](const ::testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

// ---- long lines ------------------------------------------------------------

// A line of `count` successor numbers, 3..count+2, led by `lead` and padded
// with blanks in front so that one number stands across the 4095th and
// 4096th characters, where a reader with a fixed buffer would cut it in two.
std::string LongLine(const std::string& lead, int count)
{
    for (size_t pad = 0; pad < 8; ++pad) {
        std::string line = std::string(pad, ' ') + lead + " " + std::to_string(count);
        for (int j = 3; j <= count + 2; ++j) line += " " + std::to_string(j);
        if (isdigit(static_cast<unsigned char>(line.at(4094))) && isdigit(static_cast<unsigned char>(line.at(4095))))
            return line;
    }
    return {};
}

TEST(ReaderLongLines, PSPLIBSuccessorListIsReadWhole)
{
    // Job 2 precedes every later job but the sink, its list on one line.
    const int n = 1500;
    const std::string line = LongLine("2 1", n - 1);
    ASSERT_FALSE(line.empty());
    std::string text = "jobs (incl. supersource/sink ):  " + std::to_string(n + 2) +
                       "\n  - renewable                 :  1   R\n"
                       "  - nonrenewable              :  0   N\n"
                       "jobnr.    #modes  #successors   successors\n"
                       "1 1 1 2\n" +
                       line + "\n";
    for (int j = 3; j <= n + 1; ++j) text += std::to_string(j) + " 1 1 " + std::to_string(n + 2) + "\n";
    text += std::to_string(n + 2) + " 1 0\n****\nREQUESTS/DURATIONS:\n----\n";
    for (int j = 1; j <= n + 2; ++j) text += std::to_string(j) + " 1 " + (j == 1 || j == n + 2 ? "0" : "1") + " 1\n";
    text += "****\nRESOURCEAVAILABILITIES:\n  R 1\n  1\n";
    CRCPSP engine;
    ASSERT_TRUE(LoadText(engine, text, kPSPLIB));
    ASSERT_EQ(engine.ActivityCount(), n);
    EXPECT_EQ(engine.SuccessorCount(1), n - 1);
    for (int j = 2; j <= n; ++j) ASSERT_EQ(Row(engine.predecessors, j), std::vector<int>{1}) << j;
    EXPECT_EQ(engine.cpmLength, 2);
}

TEST(ReaderLongLines, PattersonSuccessorListIsReadWhole)
{
    // Activity 1 (duration 1) precedes every later activity but the sink.
    const int n = 1500;
    const std::string line = LongLine("1", n - 1);
    ASSERT_FALSE(line.empty());
    std::string text = std::to_string(n + 2) + " 0\n0 1 2\n" + line + "\n";
    for (int j = 3; j <= n + 1; ++j) text += "1 1 " + std::to_string(n + 2) + "\n";
    text += "0 0\n";
    CRCPSP engine;
    ASSERT_TRUE(LoadText(engine, text, kPatterson));
    ASSERT_EQ(engine.ActivityCount(), n);
    EXPECT_EQ(engine.SuccessorCount(1), n - 1);
    for (int j = 1; j <= n; ++j) ASSERT_EQ(engine.Duration(j), 1) << j;
    EXPECT_EQ(engine.cpmLength, 2);
}

// ---- published benchmark files -------------------------------------------

std::string SharedData(const std::string& name) { return std::string(QUANDREL_SHARED_DATA) + "/" + name; }

struct PublishedCase {
    const char* file;
    int format;
    int n;
    int r;
    std::vector<int> firstDurations;  // activities 1, 2, ...
    std::vector<int> capacities;
    std::vector<int> firstRequirements;  // activity 1 on resources 1..R
    std::vector<int> successorsOf1;      // in file order
};

void PrintTo(const PublishedCase& c, std::ostream* os) { *os << c.file; }

class PublishedFiles : public ::testing::TestWithParam<PublishedCase> {};

TEST_P(PublishedFiles, Load)
{
    const PublishedCase& c = GetParam();
    const std::string path = SharedData(c.file);
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "benchmark data not present: " << path;
    CRCPSP engine;
    ASSERT_TRUE(Load(engine, path, c.format));
    ASSERT_EQ(engine.ActivityCount(), c.n);
    ASSERT_EQ(engine.ResourceCount(), c.r);
    for (size_t i = 0; i < c.firstDurations.size(); ++i)
        EXPECT_EQ(engine.Duration(static_cast<int>(i) + 1), c.firstDurations[i]) << "activity " << i + 1;
    for (int k = 1; k <= c.r; ++k) {
        EXPECT_EQ(engine.Capacity(k), c.capacities[k - 1]) << "resource " << k;
        EXPECT_EQ(engine.CurrentRequirement(1, k), c.firstRequirements[k - 1]) << "resource " << k;
    }
    EXPECT_EQ(Row(engine.successors, 1), c.successorsOf1);
}

INSTANTIATE_TEST_SUITE_P(
    SharedData, PublishedFiles,
    ::testing::Values(
        PublishedCase{"psplib/j30.sm/j301_1.sm", kPSPLIB, 30, 4, {8, 4, 6, 3}, {12, 13, 4, 12}, {4, 0, 0, 0},
                      {5, 10, 14}},
        PublishedCase{"patterson/pat1.rcp", kPatterson, 12, 3, {6, 4, 3, 1}, {2, 1, 2}, {1, 0, 0}, {8, 9}},
        // Activity 7 of this file gives no successor at all.
        PublishedCase{"patterson/pat3.rcp", kPatterson, 11, 3, {3, 5, 6, 2, 3, 3, 4}, {6, 7, 6}, {3, 2, 1}, {3, 4}},
        PublishedCase{"rg30/set1/Pat1.rcp", kPatterson, 30, 4, {10, 5, 1, 3}, {10, 10, 10, 10}, {1, 0, 1, 1},
                      {22, 21, 18, 15, 14, 13}},
        PublishedCase{"rg300/RG300_1.rcp", kPatterson, 300, 4, {3, 8, 10, 6}, {10, 10, 10, 10}, {0, 1, 0, 0},
                      {59,  79,  88,  95,  104, 113, 125, 128, 138, 141, 145, 146, 151, 153, 155, 156, 159,
                       161, 163, 169, 171, 174, 176, 178, 180, 201, 204, 212, 285, 287, 289, 291, 292}}),
    [](const ::testing::TestParamInfo<PublishedCase>& p) {
        std::string name = p.param.file;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(PublishedFiles, MultiModeLibraryInstance)
{
    const std::string path = SharedData("mmlib/mmlib50/J50100_1.mm");
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "benchmark data not present: " << path;
    CRCPSP engine;
    ASSERT_TRUE(Load(engine, path, kPSPLIB));
    ASSERT_EQ(engine.ActivityCount(), 50);
    ASSERT_EQ(engine.ResourceCount(), 4);
    EXPECT_EQ(engine.multiMode, 1);
    EXPECT_EQ(engine.RenewableCount(), 2);
    const int capacities[4] = {40, 31, 289, 292};
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(engine.Capacity(k), capacities[k - 1]);
    ASSERT_EQ(engine.ModeCount(1), 3);
    const int durations[3] = {2, 5, 6};
    const int requests[3][4] = {{0, 5, 9, 9}, {5, 0, 3, 5}, {5, 0, 2, 1}};
    for (int m = 1; m <= 3; ++m) {
        EXPECT_EQ(engine.ModeDuration(1, m), durations[m - 1]);
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(engine.Requirement(1, k, m), requests[m - 1][k - 1]);
    }
    EXPECT_EQ(Row(engine.successors, 1), (std::vector<int>{19, 16, 15, 14, 13, 12}));
    EXPECT_EQ(Row(engine.predecessors, 51), (std::vector<int>{45, 46, 47, 48, 49, 50}));
}

}  // namespace
