// The replaced operator new and delete of FailingAllocations.h. Included by
// exactly one source of a test program: a program has one operator new.
//
// The blocks come from malloc, so that a sanitizer still sees every one of
// them (and a block that is never given back is still a leak it reports).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "tests/engine/FailingAllocations.h"

namespace test_alloc {
namespace {

thread_local bool t_armed = false;
thread_local long t_at = 0;
thread_local bool t_everyLater = false;
thread_local long t_counted = 0;
thread_local long t_refused = 0;
std::atomic<long> g_live{0};

void* Allocate(std::size_t size) noexcept
{
    if (t_armed) {
        const long k = ++t_counted;
        if (k == t_at || (t_everyLater && k > t_at)) {
            ++t_refused;
            return nullptr;
        }
    }
    void* block = std::malloc(size > 0 ? size : 1);
    if (block) g_live.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void* AllocateOrThrow(std::size_t size)
{
    void* block = Allocate(size);
    if (!block) throw std::bad_alloc();
    return block;
}

void Release(void* block) noexcept
{
    if (!block) return;
    g_live.fetch_sub(1, std::memory_order_relaxed);
    std::free(block);
}

}  // namespace

FailingAllocations::FailingAllocations(long at, bool everyLater)
{
    t_at = at < 1 ? 1 : at;
    t_everyLater = everyLater;
    t_counted = 0;
    t_refused = 0;
    t_armed = true;
}

FailingAllocations::~FailingAllocations() { t_armed = false; }

long FailingAllocations::Counted() const { return t_counted; }
long FailingAllocations::Refused() const { return t_refused; }

long LiveAllocations() { return g_live.load(std::memory_order_relaxed); }

}  // namespace test_alloc

void* operator new(std::size_t size) { return test_alloc::AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return test_alloc::AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return test_alloc::Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return test_alloc::Allocate(size); }
void operator delete(void* block) noexcept { test_alloc::Release(block); }
void operator delete[](void* block) noexcept { test_alloc::Release(block); }
void operator delete(void* block, std::size_t) noexcept { test_alloc::Release(block); }
void operator delete[](void* block, std::size_t) noexcept { test_alloc::Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { test_alloc::Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { test_alloc::Release(block); }
