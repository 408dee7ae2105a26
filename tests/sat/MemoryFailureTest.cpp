// The SAT engine when memory runs out: each allocation of a step fails in
// turn (alone, and with every later one), as the allocator of
// tests/engine/FailingAllocations.h makes it. A load is whole or throws
// std::bad_alloc; the reset after it and the destructor need no memory; a
// copy that fails part-way keeps nothing; and nothing is lost.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "sat/TSATPB.h"
#include "tests/sat/sat_text.h"
#include "tests/engine/FailingAllocations.h"

namespace {

using sat_test::Load;
using sat_test::Saved;
using test_alloc::FailingAllocations;
using test_alloc::LiveAllocations;

// Cardinality clauses and a pseudo-Boolean clause, kept aside as read too.
const std::string kText = "p satk 5 3\n2 2 3 4 0\n1 -2 -3 0\n-1 4 3 4 3 3 1 1 0\n";

// The text from a file, as TSATPB::LoadInstance reads it.
void LoadFromFile(TSATPB& sat, const std::string& text)
{
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    std::unique_ptr<FILE, int (*)(FILE*)> closer(file, std::fclose);
    sat.LoadInstance(file);
}

struct Step {
    const char* name;
    void (*run)(TSATPB&);
};

void PrintTo(const Step& step, std::ostream* out) { *out << step.name; }

class SATStepWithoutMemory : public testing::TestWithParam<Step> {};

TEST_P(SATStepWithoutMemory, IsWholeOrSaidAndLosesNothing)
{
    const Step& step = GetParam();
    std::string whole;
    {
        TSATPB sat;
        step.run(sat);
        whole = Saved(sat);
        ASSERT_EQ(sat.pbRead.Count(), 1);
    }
    for (bool everyLater : {false, true}) {
        bool refused = true;
        for (long at = 1; refused; ++at) {
            SCOPED_TRACE(testing::Message() << "allocation " << at << (everyLater ? " and later" : " alone"));
            const long live = LiveAllocations();
            bool threw = false, resetThrew = false, wholeAfterStep = true, wholeAfterReload = false;
            {
                auto sat = std::make_unique<TSATPB>();
                {
                    FailingAllocations failing(at, everyLater);
                    try {
                        step.run(*sat);
                    } catch (const std::bad_alloc&) {
                        threw = true;
                    }
                    refused = failing.Refused() > 0;
                }
                if (threw) {
                    FailingAllocations none;
                    try {
                        sat->Reset();
                    } catch (const std::bad_alloc&) {
                        resetThrew = true;
                    }
                } else {
                    wholeAfterStep = Saved(*sat) == whole;
                }
                step.run(*sat);
                wholeAfterReload = Saved(*sat) == whole;
                FailingAllocations none;
                sat.reset();
            }
            const long lost = LiveAllocations() - live;
            EXPECT_FALSE(resetThrew);
            EXPECT_TRUE(wholeAfterStep);
            EXPECT_TRUE(wholeAfterReload);
            EXPECT_EQ(lost, 0);
            if (HasFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, SATStepWithoutMemory,
                         testing::Values(Step{"LoadText", [](TSATPB& sat) { Load(sat, kText); }},
                                         Step{"LoadInstance", [](TSATPB& sat) { LoadFromFile(sat, kText); }}),
                         [](const testing::TestParamInfo<Step>& p) { return std::string(p.param.name); });

// A copy of a loaded engine that runs out of memory part-way keeps none of
// what it made: its bit rows, clause sets and lists all go.
TEST(SATCopyWithoutMemory, KeepsNothing)
{
    TSATPB sat;
    ASSERT_TRUE(Load(sat, kText));
    const std::string whole = Saved(sat);
    bool refused = true;
    for (long at = 1; refused; ++at) {
        SCOPED_TRACE(testing::Message() << "allocation " << at);
        const long live = LiveAllocations();
        bool made = false, same = true;
        {
            std::unique_ptr<TSATPB> copy;
            {
                FailingAllocations failing(at, false);
                try {
                    copy = std::make_unique<TSATPB>(sat);
                } catch (const std::bad_alloc&) {
                }
                refused = failing.Refused() > 0;
            }
            made = copy != nullptr;
            if (copy) same = Saved(*copy) == whole;
        }
        const long lost = LiveAllocations() - live;
        EXPECT_TRUE(!made || !refused);
        EXPECT_TRUE(same);
        EXPECT_EQ(lost, 0);
        if (HasFailure()) return;
    }
}

// After memory ran out the engine gives back what Reset keeps for the next
// load, without needing any: it then holds what a new engine holds.
TEST(SATResetAndFreeStorage, LeavesWhatANewEngineHolds)
{
    auto sat = std::make_unique<TSATPB>();
    const long fresh = LiveAllocations();
    ASSERT_TRUE(Load(*sat, kText));
    ASSERT_GT(LiveAllocations(), fresh);
    bool threw = false;
    {
        FailingAllocations none;
        try {
            sat->ResetAndFreeStorage();
        } catch (const std::bad_alloc&) {
            threw = true;
        }
    }
    const long held = LiveAllocations() - fresh;
    EXPECT_FALSE(threw);
    EXPECT_EQ(held, 0);
    EXPECT_EQ(sat->VariableCount(), 0);
    // And it loads again as a new one.
    ASSERT_TRUE(Load(*sat, kText));
    TSATPB other;
    ASSERT_TRUE(Load(other, kText));
    EXPECT_EQ(Saved(*sat), Saved(other));
}

}  // namespace
