// What the fuzz targets share: the input as an open file, a scratch folder
// of the process, the checks of an instance loaded into an engine, and the
// failure of a property, which ends the run so that the fuzzer keeps the
// input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CRCPSP;

// Ends the run with a message when a property does not hold.
void Require(bool holds, const char* property);

// The input as a file open for reading, or null for an empty input. The
// caller closes it.
FILE* OpenInput(const uint8_t* data, size_t size);

// The first line of the bytes that holds a NUL byte or a carriage return
// before the run of carriage returns that ends it, 1-based; 0 when none
// does. Worked out from the bytes alone, as the line table's reader must
// find it.
int32_t FirstNotTextLine(const uint8_t* data, size_t size);

// A folder of this process on a memory file system where there is one
// (the set-file targets write and flush files on every input), with a
// trailing '/'; inside $QUANDREL_FUZZ_SCRATCH when that is set. It is
// removed when the process exits or a property fails; scripts/fuzz.sh
// removes what a crash leaves.
const std::string& ScratchFolder();

// Writes the input (or text) to a file of the scratch folder; returns its
// path.
std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size);
std::string WriteScratch(const std::string& name, const std::string& text);

// The whole content of a file, empty when it cannot be read.
std::string ReadWhole(const std::string& path);

// Writes the small instances the set-file targets name into the scratch
// folder: a.sm (single-mode PSPLIB) and b.mm (multi-mode PSPLIB).
void WritePsplibInstances();

// What a loaded instance holds, for comparing two engines; for an engine
// without activities only that it is empty.
std::vector<int64_t> Snapshot(CRCPSP& engine);

// The properties every loaded instance keeps: arcs only from lower to
// higher numbers and stored in both lists, no negative duration, request or
// capacity, sums within the engine's limits, a critical path no longer than
// the sum of the durations. An engine without activities passes.
void CheckInstance(CRCPSP& engine);

// Loads the input in the given format into a fresh engine and into one that
// held the instance of the previous input, checks the instance, and that
// both engines hold the same.
void FuzzInstanceReader(int32_t format, const uint8_t* data, size_t size);
