/*
 * Shared support for the fuzz targets: Require reports a failed property and aborts, a per-process
 * scratch folder holds the files the targets write and read back, and CRCPSP engines are checked
 * and compared after loading an instance. ScratchFolder creates the folder on first use and
 * registers its removal at exit; Require also removes it before aborting. FuzzInstanceReader loads
 * each input into a fresh engine and into one static engine kept across inputs. It checks the
 * fresh one with CheckInstance and requires both Snapshot vectors to be equal.
 */
#include "fuzz/support/FuzzSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>

#include "rcpsp/CRCPSP.h"

namespace {

// The scratch folder once it exists. Held outside any object with a
// destructor: it is removed at exit, after static objects may be gone.
char g_scratch[4096];

// Clearing the name after removal makes any later call do nothing, whether it comes from Require
// or from the exit handler.
void RemoveScratch()
{
    if (!g_scratch[0]) return;
    std::error_code ignored;
    // Errors go to ignored, so a folder that is already gone or only partly removable raises no
    // exception during exit or abort.
    std::filesystem::remove_all(g_scratch, ignored);
    g_scratch[0] = '\0';
}

}  // namespace

void Require(bool holds, const char* property)
{
    if (holds) return;
    std::fprintf(stderr, "\nProperty does not hold: %s\n", property);
    RemoveScratch();
    // abort runs no atexit handlers, which is why the scratch folder is removed just above.
    std::abort();
}

FILE* OpenInput(const uint8_t* data, size_t size)
{
    // An empty input gives a null file instead of a zero-size memory stream, and LoadInput then
    // hands that null to LoadInstance.
    if (size == 0) return nullptr;
    return fmemopen(const_cast<uint8_t*>(data), size, "r");
}

int32_t FirstNotTextLine(const uint8_t* data, size_t size)
{
    int32_t number = 0;
    for (size_t start = 0; start < size; ++number) {
        size_t end = start;
        while (end < size && data[end] != '\n') ++end;
        size_t text = end;
        while (text > start && data[text - 1] == '\r') --text;
        for (size_t k = start; k < text; ++k)
            if (data[k] == '\0' || data[k] == '\r') return number + 1;
        start = end + 1;
    }
    return 0;
}

const std::string& ScratchFolder()
{
    // The lambda runs once per process, and the folder name carries the process id so that
    // parallel fuzz workers keep their files apart. The environment variable overrides /dev/shm,
    // which in turn is taken over the temporary directory when it exists.
    static const std::string folder = [] {
        const char* given = std::getenv("QUANDREL_FUZZ_SCRATCH");
        const std::filesystem::path base = given && *given ? std::filesystem::path(given)
                                           : std::filesystem::is_directory("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        const std::filesystem::path path = base / ("quandrel-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        std::snprintf(g_scratch, sizeof g_scratch, "%s", path.c_str());
        std::atexit(RemoveScratch);
        // The returned name ends in a slash, so callers append a file name directly.
        return path.string() + "/";
    }();
    return folder;
}

std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = ScratchFolder() + name;
    // "wb" truncates, so the file holds exactly the given bytes, and an empty file for size 0.
    FILE* file = std::fopen(path.c_str(), "wb");
    Require(file != nullptr, "the scratch folder takes a file");
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
    return path;
}

std::string WriteScratch(const std::string& name, const std::string& text)
{
    return WriteScratch(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string ReadWhole(const std::string& path)
{
    std::string text;
    // A file that cannot be opened reads as an empty string.
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

void WritePsplibInstances()
{
    WriteScratch("a.sm",
                 "jobs (incl. supersource/sink ):  5\n  - renewable : 2 R\n  - nonrenewable : 0 N\n"
                 "jobnr.    #modes  #successors   successors\n"
                 "1 1 3 2 3 4\n2 1 1 4\n3 1 1 5\n4 1 1 5\n5 1 0\n****\nREQUESTS/DURATIONS:\n----\n"
                 "1 1 0 0 0\n2 1 3 2 0\n3 1 4 1 3\n4 1 2 0 2\n5 1 0 0 0\n****\nRESOURCEAVAILABILITIES:\n"
                 "R 1 R 2\n4 5\n");
    WriteScratch("b.mm",
                 "jobs (incl. supersource/sink ):  4\n  - renewable : 1 R\n  - nonrenewable : 1 N\n"
                 "jobnr.    #modes  #successors   successors\n"
                 "1 1 2 2 3\n2 2 1 3\n3 3 1 4\n4 1 0\n****\nREQUESTS/DURATIONS:\n----\n"
                 "1 1 0 0 0\n2 1 3 4 2\n 2 5 2 1\n3 1 2 3 6\n 2 4 1 3\n 3 6 1 0\n4 1 0 0 0\n****\n"
                 "RESOURCEAVAILABILITIES:\nR 1 N 1\n4 7\n");
}

// Flattens what a load sets into one vector, so two engines compare with ==. The markers -1, -2
// and -3 close the duration, successor and predecessor parts of each activity, so entries of lists
// with different lengths cannot shift into one another. Activities 0 and n+1 get only these parts;
// modes and requirements are taken for 1..n.
std::vector<int64_t> Snapshot(CRCPSP& engine)
{
    std::vector<int64_t> values;
    const int32_t n = engine.ActivityCount();
    const int32_t r = engine.ResourceCount();
    // A reset engine keeps the bounds of the instance before it: only the
    // emptiness of a failed load is the same for every engine.
    if (n < 0) return {n, r, engine.multiMode};
    values.insert(values.end(), {n, r, engine.multiMode, engine.RenewableCount(), engine.cpmLength,
                                 engine.durationSum, engine.lowerBound, engine.upperBound, engine.capacityBound});
    for (int32_t k = 1; k <= r; ++k) values.push_back(engine.Capacity(k));
    for (int32_t i = 0; i <= n + 1; ++i) {
        values.push_back(engine.Duration(i));
        values.push_back(-1);
        for (int32_t x = 1; x <= engine.SuccessorCount(i); ++x) values.push_back(engine.Successor(i, x));
        values.push_back(-2);
        for (int32_t y = 1; y <= engine.PredecessorCount(i); ++y) values.push_back(engine.Predecessor(i, y));
        values.push_back(-3);
        if (i < 1 || i > n) continue;
        for (int32_t m = 1; m <= engine.ModeCount(i); ++m) {
            values.push_back(engine.ModeDuration(i, m));
            for (int32_t k = 1; k <= r; ++k) values.push_back(engine.Requirement(i, k, m));
        }
        for (int32_t k = 1; k <= r; ++k) values.push_back(engine.CurrentRequirement(i, k));
    }
    return values;
}

// A negative n marks a failed load. Each arc counts +1 from a successor list and -1 from a
// predecessor list, so a nonzero balance shows an arc listed on one side only. For example, if 2
// lists successor 4 while 4 lists no predecessor 2, {2,4} is left at 1.
void CheckInstance(CRCPSP& engine)
{
    const int32_t n = engine.ActivityCount();
    if (n < 0) {
        Require(engine.ResourceCount() == 0 && engine.multiMode == 0, "a failed load leaves an empty engine");
        return;
    }
    const int32_t r = engine.ResourceCount();
    std::map<std::pair<int32_t, int32_t>, int64_t> arcs;
    for (int32_t i = 0; i <= n + 1; ++i) {
        for (int32_t x = 1; x <= engine.SuccessorCount(i); ++x) {
            const int32_t s = engine.Successor(i, x);
            Require(s > i && s <= n + 1, "arcs run from lower to higher numbers");
            ++arcs[{i, s}];
        }
        for (int32_t y = 1; y <= engine.PredecessorCount(i); ++y) {
            const int32_t p = engine.Predecessor(i, y);
            Require(p >= 0 && p < i, "arcs run from lower to higher numbers");
            --arcs[{p, i}];
        }
    }
    for (const auto& [arc, balance] : arcs) Require(balance == 0, "every arc stands in both lists");
    for (int32_t k = 1; k <= r; ++k) Require(engine.Capacity(k) >= 0, "no capacity is negative");
    for (int32_t i = 1; i <= n; ++i) {
        Require(engine.Duration(i) >= 0, "no duration is negative");
        for (int32_t m = 1; m <= engine.ModeCount(i); ++m) {
            if (engine.multiMode) Require(engine.ModeDuration(i, m) >= 0, "no mode duration is negative");
            for (int32_t k = 1; k <= r; ++k) Require(engine.Requirement(i, k, m) >= 0, "no request is negative");
        }
        for (int32_t k = 1; k <= r; ++k) Require(engine.CurrentRequirement(i, k) >= 0, "no request is negative");
    }
    Require(engine.LoadedValuesFit(), "the values fit the engine's limits");
    Require(engine.cpmLength >= 0 && engine.cpmLength <= engine.durationSum, "CPM is at most Sum PT");
}

namespace {

void LoadInput(CRCPSP& engine, int32_t format, const uint8_t* data, size_t size)
{
    engine.SetParameter(0, format);
    FILE* file = OpenInput(data, size);
    engine.LoadInstance(file);
    if (file) std::fclose(file);
}

}  // namespace

void FuzzInstanceReader(int32_t format, const uint8_t* data, size_t size)
{
    // The static engine lives across inputs, so each load lands on whatever the previous input
    // left behind; comparing it with a fresh engine catches state that a load does not reset.
    static CRCPSP reused;
    CRCPSP fresh;
    LoadInput(fresh, format, data, size);
    CheckInstance(fresh);
    LoadInput(reused, format, data, size);
    const std::vector<int64_t> a = Snapshot(reused), b = Snapshot(fresh);
    // Only the first differing entry is printed, as a diagnostic. The Require below decides, and
    // it also catches vectors that differ only in length.
    for (size_t k = 0; k < a.size() && k < b.size(); ++k)
        if (a[k] != b[k]) {
            std::fprintf(stderr, "\nSnapshot entry %zu: reused %lld, fresh %lld\n", k, static_cast<long long>(a[k]),
                         static_cast<long long>(b[k]));
            break;
        }
    Require(a == b, "an engine reused for another file gives what a fresh one gives");
}
