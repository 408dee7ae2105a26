// The scheduling engine when memory runs out: each allocation of a step
// fails in turn (alone, and with every later one), as the allocator of
// tests/engine/FailingAllocations.h makes it. A step either does its whole
// work or throws std::bad_alloc, never reading a valid file as an invalid
// one; the recovery after it, the resets and the destructors need no memory
// at all; and nothing the step allocated is lost.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "engine/Host.h"
#include "rcpsp/CRCPSP.h"
#include "rcpsp/CSchedule.h"
#include "tests/engine/FailingAllocations.h"
#include "tests/rcpsp/load_instance.h"

namespace {

using test_alloc::FailingAllocations;
using test_alloc::LiveAllocations;

// What a load leaves: the instance as written back, and the SAT part.
struct Loaded {
    int32_t activities = 0;
    std::string instance;
    std::string satPart;

    bool operator==(const Loaded&) const = default;
};

std::string Written(void (*write)(void*, FILE*), void* what)
{
    char* data = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&data, &size);
    write(what, file);
    std::fclose(file);
    std::string text(data, size);
    std::free(data);
    return text;
}

Loaded WhatIsLoaded(CRCPSP& engine)
{
    Loaded loaded;
    loaded.activities = engine.ActivityCount();
    loaded.instance = Written([](void* e, FILE* f) { static_cast<CRCPSP*>(e)->SaveInstance(f); }, &engine);
    loaded.satPart = Written([](void* s, FILE* f) { static_cast<TSATPB*>(s)->SaveInstance(f); }, &engine.SATPart());
    return loaded;
}

struct Fixture {
    const char* folder;
    const char* name;
    int format;
};

void PrintTo(const Fixture& f, std::ostream* out) { *out << f.name; }

// Loads the fixture into the engine while allocation `at` fails (and every
// later one with everyLater); true when the load threw std::bad_alloc.
// *refused tells whether any allocation was refused at all.
bool LoadFailing(CRCPSP& engine, const Fixture& f, long at, bool everyLater, bool* refused)
{
    FILE* file = HostOpen(test_rcpsp::DataFile(f.folder, f.name).c_str(), "rt");
    if (!file) throw std::runtime_error("no fixture");
    engine.SetParameter(0, f.format);
    bool threw = false;
    {
        FailingAllocations failing(at, everyLater);
        try {
            engine.LoadInstance(file);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        *refused = failing.Refused() > 0;
    }
    std::fclose(file);
    return threw;
}

class LoadWithoutMemory : public testing::TestWithParam<Fixture> {};

// For every allocation of a load, in turn: the load is whole or throws; a
// load that threw is followed by the recovery the dataset layer runs, with
// no memory at all, and the engine then loads the file as a new one does;
// the engine is destroyed with no memory at all; and every block the engine
// took is given back.
TEST_P(LoadWithoutMemory, IsWholeOrSaidAndLosesNothing)
{
    const Fixture& f = GetParam();
    Loaded whole;
    {
        CRCPSP engine;
        ASSERT_TRUE(test_rcpsp::Load(engine, test_rcpsp::DataFile(f.folder, f.name), f.format));
        whole = WhatIsLoaded(engine);
        ASSERT_GE(whole.activities, 1);
    }
    for (bool everyLater : {false, true}) {
        bool refused = true;
        for (long at = 1; refused; ++at) {
            SCOPED_TRACE(testing::Message() << "allocation " << at << (everyLater ? " and later" : " alone"));
            // Everything is found out before any check: a failed check keeps
            // memory of its own.
            const long live = LiveAllocations();
            bool threw = false, recoveryThrew = false, emptyAfterRecovery = true, wholeAfterStep = true;
            bool reloaded = false, wholeAfterReload = false;
            {
                auto engine = std::make_unique<CRCPSP>();
                threw = LoadFailing(*engine, f, at, everyLater, &refused);
                if (threw) {
                    FailingAllocations none;
                    try {
                        engine->ResetAndFreeKeptRows();
                    } catch (const std::bad_alloc&) {
                        recoveryThrew = true;
                    }
                    emptyAfterRecovery = engine->ActivityCount() == -2 && engine->SATPart().VariableCount() == 0;
                } else {
                    wholeAfterStep = WhatIsLoaded(*engine) == whole;
                }
                reloaded = test_rcpsp::Load(*engine, test_rcpsp::DataFile(f.folder, f.name), f.format);
                wholeAfterReload = WhatIsLoaded(*engine) == whole;
                FailingAllocations none;
                engine.reset();
            }
            const long lost = LiveAllocations() - live;
            EXPECT_FALSE(recoveryThrew);
            EXPECT_TRUE(emptyAfterRecovery);
            // Memory that ran out without a throw was made up for: the
            // instance is the whole one, never an invalid file.
            EXPECT_TRUE(wholeAfterStep);
            EXPECT_TRUE(reloaded);
            EXPECT_TRUE(wholeAfterReload);
            EXPECT_EQ(lost, 0);
            if (HasFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LoadWithoutMemory,
                         testing::Values(Fixture{"readers", "tiny.rcp", 1}, Fixture{"readers", "tiny.sm", 0},
                                         Fixture{"readers", "tiny.mm", 0}, Fixture{"upload", "sat.rcs", 7}),
                         [](const testing::TestParamInfo<Fixture>& p) {
                             std::string name = p.param.name;
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return name;
                         });

// An engine that holds an instance, a best schedule and the work tables of
// its bounds, and a schedule of its own.
void Busy(std::unique_ptr<CRCPSP>& engine, std::unique_ptr<CSchedule>& schedule)
{
    engine = std::make_unique<CRCPSP>();
    ASSERT_TRUE(test_rcpsp::Load(*engine, test_rcpsp::DataFile("readers", "tiny.rcp"), 1));
    ASSERT_EQ(engine->ActivityCount(), 3);
    schedule.reset(CSchedule::Create(engine.get()));
    ASSERT_TRUE(schedule);
    schedule->Schedule(0, 0, true, -1, -1);
    for (int i = 1; i <= 4; ++i) schedule->ScheduleEarliest(i);
    engine->NewBestSchedule(schedule.get());
    engine->ParallelRows();
}

// A reset of a busy engine needs no memory, nor does its destructor.
TEST(ResetWithoutMemory, NeedsNone)
{
    std::unique_ptr<CRCPSP> engine;
    std::unique_ptr<CSchedule> schedule;
    // Once before counting: the window propagation keeps a work list for
    // the life of the process.
    Busy(engine, schedule);
    schedule.reset();
    engine.reset();
    const long live = LiveAllocations();
    Busy(engine, schedule);
    bool threw = false;
    {
        FailingAllocations none;
        try {
            engine->Reset();
            engine->ResetAndFreeKeptRows();
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        schedule.reset();
        engine.reset();
    }
    const long lost = LiveAllocations() - live;
    EXPECT_FALSE(threw);
    EXPECT_EQ(lost, 0);
}

// A copy of a schedule that runs out of memory part-way is given back
// whole: the copy of the best schedule, made on the claim check's path.
TEST(CloneWithoutMemory, LosesNothing)
{
    CRCPSP engine;
    ASSERT_TRUE(test_rcpsp::Load(engine, test_rcpsp::DataFile("readers", "tiny.rcp"), 1));
    std::unique_ptr<CSchedule> schedule(CSchedule::Create(&engine));
    ASSERT_TRUE(schedule);
    schedule->Schedule(0, 0, true, -1, -1);
    schedule->ScheduleEarliest(1);
    schedule->ScheduleEarliest(2);
    bool refused = true;
    int threw = 0;
    for (long at = 1; refused; ++at) {
        SCOPED_TRACE(testing::Message() << "allocation " << at);
        const long live = LiveAllocations();
        CSchedule* copy = nullptr;
        {
            FailingAllocations failing(at, false);
            try {
                copy = schedule->Clone();
            } catch (const std::bad_alloc&) {
                ++threw;
            }
            refused = failing.Refused() > 0;
        }
        const bool made = copy != nullptr;
        const bool sameStart = !copy || copy->StartTime(2) == schedule->StartTime(2);
        delete copy;
        const long lost = LiveAllocations() - live;
        // A copy is made only when nothing was refused; it is a copy.
        EXPECT_TRUE(!made || !refused);
        EXPECT_TRUE(sameStart);
        EXPECT_EQ(lost, 0);
        if (HasFailure()) return;
    }
    // Some allocation past the copy's own object failed by throwing.
    EXPECT_GT(threw, 0);
}

// A copy of a new best schedule that memory cannot hold is never kept: the
// engine keeps the best schedule it had, the caller hears of it by
// std::bad_alloc, and nothing is lost.
TEST(NewBestScheduleWithoutMemory, KeepsTheBestItHad)
{
    CRCPSP engine;
    ASSERT_TRUE(test_rcpsp::Load(engine, test_rcpsp::DataFile("readers", "tiny.rcp"), 1));
    std::unique_ptr<CSchedule> first(CSchedule::Create(&engine));
    std::unique_ptr<CSchedule> second(CSchedule::Create(&engine));
    ASSERT_TRUE(first && second);
    first->Schedule(0, 0, true, -1, -1);
    second->Schedule(0, 0, true, -1, -1);
    second->Schedule(1, 2, true, -1, -1);
    engine.NewBestSchedule(first.get());
    ASSERT_NE(engine.bestSchedule, nullptr);
    ASSERT_EQ(engine.bestSchedule->StartTime(1), -1);
    bool refused = true;
    int threw = 0;
    for (long at = 1; refused; ++at) {
        SCOPED_TRACE(testing::Message() << "allocation " << at);
        CSchedule* const before = engine.bestSchedule;
        bool thrown = false;
        {
            FailingAllocations failing(at, false);
            try {
                engine.NewBestSchedule(second.get());
            } catch (const std::bad_alloc&) {
                thrown = true;
                ++threw;
            }
            refused = failing.Refused() > 0;
        }
        ASSERT_NE(engine.bestSchedule, nullptr);
        if (thrown) {
            EXPECT_EQ(engine.bestSchedule, before);
        } else {
            EXPECT_EQ(engine.bestSchedule->StartTime(1), 2);
        }
        EXPECT_EQ(engine.bestSchedule->StartTime(0), 0);
        if (HasFailure()) return;
        // The next round starts from the first schedule again.
        engine.NewBestSchedule(first.get());
    }
    EXPECT_GT(threw, 0);
}

}  // namespace
