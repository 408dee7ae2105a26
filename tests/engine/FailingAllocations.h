// Allocations that fail on purpose inside a test program: operator new and
// its kin are replaced (FailingAllocationsImpl.h, included by one source of
// each program that uses them), so that a test can make every allocation of
// a step fail and check what the engines do then. Outside a
// FailingAllocations scope every allocation succeeds and is only counted.
#pragma once

namespace test_alloc {

// While one lives, the allocation by operator new numbered `at` (from 1) on
// the thread that made it fails, and with everyLater each one after it too:
// the throwing forms throw std::bad_alloc and the nothrow forms give null.
class FailingAllocations {
public:
    explicit FailingAllocations(long at = 1, bool everyLater = true);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    // Allocations asked for since the scope began, and those refused.
    long Counted() const;
    long Refused() const;
};

// Blocks made by operator new and not yet given back, by every thread: a
// step that loses memory leaves more than it found.
long LiveAllocations();

}  // namespace test_alloc
