#include "dataset/Generation.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>

#include "dataset/Initiation.h"
#include "dataset/Interaction.h"
#include "dataset/SetFile.h"
#include "engine/Host.h"
#include "rcpsp/CRCPSP.h"

namespace {

// Engine parameter "SaveFormat" of the two instance writers used here.
inline constexpr int32_t kPSPLIBFormat = 0;
inline constexpr int32_t kPattersonFormat = 1;

// A SAT-based instance cannot be written from the model (its mode
// combinations live in the SAT part): its file is copied as it is, byte for
// byte, a byte-order mark included.
// Memory that runs out throws std::bad_alloc, with nothing written.
bool CopyInstanceFile(const std::string& source, const std::string& name)
{
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(HostPath(source.c_str()).c_str(), "rb"), std::fclose);
    if (!in) {
        if (errno == ENOMEM) throw std::bad_alloc();
        return false;
    }
    return HostReplaceFile(name.c_str(), [&in](FILE* out) {
        char buffer[65536];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0)
            if (std::fwrite(buffer, 1, got, out) != got) return false;
        return !std::ferror(in.get());
    });
}

bool WriteInstanceFile(CRCPSP& engine, const std::string& name)
{
    engine.SetParameter(1, engine.multiMode ? kPSPLIBFormat : kPattersonFormat);
    return HostReplaceFile(name.c_str(), [&engine](FILE* out) {
        engine.SaveInstance(out);
        return !std::ferror(out);
    });
}

}  // namespace

void GenerateInstance(CRCPSP& engine, const char* base, int32_t id, const std::string& instancePath,
                      int32_t row)
{
    if (engine.SATPart().VariableCount() > 0) {
        const std::string name = GeneratedInstanceName(base, id, ".rcs");
        bool copied = false;
        if (!WithinMemory(engine, [&] { copied = CopyInstanceFile(instancePath, name); }))
            ShowError("%sInstance %d: not enough memory for this instance.", MessageStart(), id);
        else if (!copied)
            ShowError("File %s could not be open for writing.", name.c_str());
        return;
    }
    const std::string name = GeneratedInstanceName(base, id, engine.multiMode ? ".mm" : ".rcp");
    // An instance too large for memory fails here at the latest, and so does
    // one whose activities without duration would bridge too many arcs.
    bool simplified = true;
    if (!WithinMemory(engine, [&] { simplified = g_simplify < 1 || SimplifyInstance(engine); })) {
        ShowError("%sInstance %d: not enough memory for this instance.", MessageStart(), id);
        return;
    }
    if (!simplified) {
        ShowError("%sInstance %d: removing its activities of duration 0 would store more than %lld precedences.",
                  MessageStart(), id, static_cast<long long>(kMaxSimplifiedArcs));
        return;
    }
    // The writers write nothing for an instance without activities (all of
    // them may take no time and be simplified away): such a file would be
    // empty, not an instance.
    if (engine.ActivityCount() < 1) {
        ShowError("%sInstance %d has no activities, file %s not written.", MessageStart(), id, name.c_str());
        return;
    }
    bool written = false;
    if (!WithinMemory(engine, [&] { written = WriteInstanceFile(engine, name); })) {
        ShowError("%sInstance %d: not enough memory for this instance.", MessageStart(), id);
        return;
    }
    if (!written) {
        // The forms word this failure apart: the window's text begins with a
        // newline, the console's does not.
        ShowError(WindowForm() ? "\nFile %s could not be open for writing." : "File %s could not be open for writing.",
                  name.c_str());
        return;
    }
    // The console lists every file written; the window counts them in its
    // progress dialog and gathers no report that would wait unshown.
    if (!WindowForm()) ShowMessage("\nFile %s saved.", name.c_str());
    PulseProgress("File saved", row);
}

std::string GeneratedInstanceName(const char* base, int32_t id, const char* extension)
{
    return std::string(base ? base : "") + std::to_string(id) + extension;
}

namespace {

void GenerateInstances(const char* setFile, const char* base, CSVTable* setTable)
{
    OwnedCSVTable ownTable;
    if (!setTable) {
        if (!LoadSetTable(ownTable, setFile)) return;
    }
    CSVTable& table = setTable ? *setTable : ownTable;
    // The table was just read: its "Format" row holds, also for a set file
    // of the same name read earlier in the process.
    g_loadFormat = ReadSetFormat(table, g_loadFormat);

    CRCPSP engine;
    bool started = false;
    // Row 0 of a set file is never an instance row.
    for (int32_t r = 1; r < table.count; ++r) {
        if (!IsInstanceRow(table.items[r])) {
            if (started) break;
            continue;
        }
        started = true;
        std::string instancePath;
        const int32_t id = LoadSetInstance(setFile, engine, r, nullptr, &instancePath, &table);
        if (id >= 1) GenerateInstance(engine, base, id, instancePath, r);
    }
    // A set never reset has no row an instance file could be made of; a run
    // that writes nothing says why, as the upload of such a set does.
    if (!started) ShowError("%sNo set data was found in %s: no instance file written.", MessageStart(), setFile);

    // Release the loader's cached set and resource-set files.
    LoadSetInstance(setFile, engine, INT32_MAX, nullptr, nullptr, &table);
}

}  // namespace

void GenerateInstanceSet(const char* setFile, const char* base, CSVTable* setTable)
{
    WithinOperation([&] { GenerateInstances(setFile, base, setTable); });
}
