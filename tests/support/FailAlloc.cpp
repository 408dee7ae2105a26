// Allocations that fail on purpose: see FailAlloc.h.
//
// The allocator itself stays the C library's (its __libc_ entry points);
// these functions only count and, once armed, refuse. Only the thread that
// armed the counter is counted: the toolkit's worker threads of a window
// test allocate at any time, and a failure there is no failure of ours.
#include "tests/support/FailAlloc.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void __libc_free(void* pointer);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
}

namespace {

struct Counter {
    bool armed = false;
    bool armAtCsv = false;
    bool armAtSave = false;
    bool armAtCsvAfterSave = false;
    pthread_t thread{};
    long failAt = 0;
    bool from = false;
    long counted = 0;
    long failed = 0;
    // The byte limit (0: none), and the bytes held against it: allocated
    // since the arming, less freed since, as the C library sizes the blocks.
    long long limit = 0;
    long long held = 0;
};

Counter counter;

void Arm(long k, bool from)
{
    counter.thread = pthread_self();
    counter.failAt = k;
    counter.from = from;
    counter.counted = 0;
    counter.failed = 0;
    counter.held = 0;
    counter.armAtCsv = false;
    counter.armAtSave = false;
    counter.armAtCsvAfterSave = false;
    counter.armed = true;
}

bool Counting() { return counter.armed && pthread_equal(counter.thread, pthread_self()); }

// True when this allocation of size bytes is to fail; counts it when armed.
// released is what the allocation gives back at once (a realloc's old block).
bool Refuse(size_t size, size_t released = 0)
{
    if (!Counting()) return false;
    const long n = ++counter.counted;
    bool refuse = counter.failAt > 0 && (n == counter.failAt || (counter.from && n > counter.failAt));
    if (counter.limit > 0 && (size > static_cast<unsigned long long>(counter.limit) ||
                              counter.held - static_cast<long long>(released) + static_cast<long long>(size) >
                                  counter.limit))
        refuse = true;
    if (refuse) {
        ++counter.failed;
        errno = ENOMEM;
    }
    return refuse;
}

// Keeps the bytes held up to date with a block allocated or freed.
void Held(void* pointer, int sign)
{
    if (pointer && Counting()) counter.held += sign * static_cast<long long>(malloc_usable_size(pointer));
}

template <class Pointer>
Pointer Allocated(Pointer pointer)
{
    Held(pointer, 1);
    return pointer;
}

long EnvNumber(const char* name)
{
    const char* text = getenv(name);
    return text ? strtol(text, nullptr, 10) : 0;
}

bool EndsWith(const char* text, const char* end)
{
    const size_t n = strlen(text), m = strlen(end);
    return n >= m && strcmp(text + n - m, end) == 0;
}

__attribute__((constructor)) void ReadEnvironment()
{
    const char* start = getenv("FAILALLOC_START");
    const long at = EnvNumber("FAILALLOC_AT");
    const bool from = EnvNumber("FAILALLOC_FROM") != 0;
    const char* limit = getenv("FAILALLOC_LIMIT");
    counter.limit = limit ? strtoll(limit, nullptr, 10) : 0;
    if (!getenv("FAILALLOC_AT") && !getenv("FAILALLOC_COUNT") && !limit) return;
    if (start && strcmp(start, "csv") == 0) {
        counter.failAt = at;
        counter.from = from;
        counter.armAtCsv = true;
    } else if (start && strcmp(start, "save") == 0) {
        counter.failAt = at;
        counter.from = from;
        counter.armAtSave = true;
    } else {
        Arm(at, from);
    }
}

// The count, for the run that learns how many allocations there are to fail.
__attribute__((destructor)) void WriteCount()
{
    const char* path = getenv("FAILALLOC_COUNT");
    if (!path) return;
    char text[32];
    const int n = snprintf(text, sizeof text, "%ld\n", counter.counted);
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    if (write(fd, text, static_cast<size_t>(n)) != n) {
        // Nothing to be done: the test reads no count and fails.
    }
    close(fd);
}

// A temporary file of a replacement was made: the counter is armed now, or
// at the next ".csv" opened after it.
void Saving(const char* name)
{
    if (!counter.armAtSave || !strstr(name, ".tmp-")) return;
    if (!counter.armAtCsvAfterSave) {
        Arm(counter.failAt, counter.from);
        return;
    }
    counter.armAtSave = false;
    counter.armAtCsvAfterSave = false;
    counter.armAtCsv = true;
}

template <class Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

void FailAllocArm(long k, int from) { Arm(k, from != 0); }

void FailAllocArmAtSave(long k)
{
    counter.armed = false;
    counter.failAt = k;
    counter.from = false;
    counter.armAtCsv = false;
    counter.armAtSave = true;
    counter.armAtCsvAfterSave = false;
}

void FailAllocArmAtReadAfterSave(long k)
{
    FailAllocArmAtSave(k);
    counter.armAtCsvAfterSave = true;
}

void FailAllocDisarm(void)
{
    counter.armed = false;
    counter.armAtCsv = false;
    counter.armAtSave = false;
    counter.armAtCsvAfterSave = false;
}

long FailAllocCounted(void) { return counter.counted; }
long FailAllocFailed(void) { return counter.failed; }

void* malloc(size_t size)
{
    if (Refuse(size)) return nullptr;
    return Allocated(__libc_malloc(size));
}

void* calloc(size_t count, size_t size)
{
    size_t bytes = 0;
    if (Refuse(__builtin_mul_overflow(count, size, &bytes) ? static_cast<size_t>(-1) : bytes)) return nullptr;
    return Allocated(__libc_calloc(count, size));
}

void* realloc(void* pointer, size_t size)
{
    // realloc(p, 0) frees: nothing is allocated.
    if (size > 0 && Refuse(size, pointer ? malloc_usable_size(pointer) : 0)) return nullptr;
    Held(pointer, -1);
    void* result = __libc_realloc(pointer, size);
    // A realloc that fails keeps the old block.
    Held(result ? result : size > 0 ? pointer : nullptr, 1);
    return result;
}

void free(void* pointer)
{
    Held(pointer, -1);
    __libc_free(pointer);
}

void* memalign(size_t alignment, size_t size)
{
    if (Refuse(size)) return nullptr;
    return Allocated(__libc_memalign(alignment, size));
}

void* aligned_alloc(size_t alignment, size_t size)
{
    if (Refuse(size)) return nullptr;
    return Allocated(__libc_memalign(alignment, size));
}

int posix_memalign(void** result, size_t alignment, size_t size)
{
    if (Refuse(size)) return ENOMEM;
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer) return ENOMEM;
    *result = Allocated(pointer);
    return 0;
}

void* valloc(size_t size)
{
    if (Refuse(size)) return nullptr;
    return Allocated(__libc_valloc(size));
}

void* pvalloc(size_t size)
{
    if (Refuse(size)) return nullptr;
    return Allocated(__libc_pvalloc(size));
}

FILE* fopen(const char* path, const char* mode)
{
    static auto next = Next<FILE* (*)(const char*, const char*)>("fopen");
    if (counter.armAtCsv && path && EndsWith(path, ".csv")) Arm(counter.failAt, counter.from);
    return next(path, mode);
}

FILE* fopen64(const char* path, const char* mode)
{
    static auto next = Next<FILE* (*)(const char*, const char*)>("fopen64");
    if (counter.armAtCsv && path && EndsWith(path, ".csv")) Arm(counter.failAt, counter.from);
    return next(path, mode);
}

int mkstemp(char* name)
{
    static auto next = Next<int (*)(char*)>("mkstemp");
    const int fd = next(name);
    Saving(name);
    return fd;
}

int mkstemp64(char* name)
{
    static auto next = Next<int (*)(char*)>("mkstemp64");
    const int fd = next(name);
    Saving(name);
    return fd;
}

}  // extern "C"
