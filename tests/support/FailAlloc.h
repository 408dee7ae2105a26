// Allocations that fail on purpose, for the tests that check a run which
// runs out of memory at any allocation: it must say so, end normally and
// leave every file whole.
//
// FailAlloc.cpp replaces malloc and its kin (calloc, realloc, the aligned
// forms) where the C library itself calls them, so stdio's buffers, fopen's
// FILE, operator new and every container fail alike. It is built twice:
// as libfailalloc.so, preloaded into a console run (LD_PRELOAD), and linked
// into the window tests, which arm it from the test.
//
// Counting starts when the counter is armed; the k-th allocation counted
// (from 1) fails, and with `from` every later one too. k = 0 only counts.
//
// A preloaded run is set up by its environment:
//   FAILALLOC_AT=k         the allocation that fails (0 or unset: none)
//   FAILALLOC_FROM=1       that one and every later one fail
//   FAILALLOC_START=csv    armed when the first path ending in ".csv" is
//                          opened with fopen; "save" when the first
//                          temporary file of a replacement is made; "now"
//                          (the default) at the start of the process
//   FAILALLOC_COUNT=path   at the normal end of the process, the number of
//                          allocations counted is written to path
//   FAILALLOC_LIMIT=bytes  from the arming on, an allocation also fails when
//                          the bytes allocated since, less those freed since,
//                          would exceed bytes: a machine with that much memory
//                          left, whatever the address space of the process
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Arms the counter from now on: allocation k (from 1) fails, and every
// later one when from is set. k = 0 counts without failing.
void FailAllocArm(long k, int from);
// Arms the counter when a temporary file of a replacement is next made
// (mkstemp on a name holding ".tmp-"): the k-th allocation after it fails.
void FailAllocArmAtSave(long k);
// Arms the counter when, after the next temporary file of a replacement is
// made, a path ending in ".csv" is next opened with fopen: the k-th
// allocation from that opening on fails (k = 1: the opening's own), as
// when a file is read back after it was saved.
void FailAllocArmAtReadAfterSave(long k);
// Stops counting and failing.
void FailAllocDisarm(void);
// Allocations counted since the counter was last armed.
long FailAllocCounted(void);
// Allocations failed since the counter was last armed.
long FailAllocFailed(void);

#ifdef __cplusplus
}
#endif
