#include "dataset/SetFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "engine/Host.h"
#include "rcpsp/CRCPSP.h"
#include "engine/TextFormat.h"
#include "rcpsp/ReadText.h"

char g_instancePath[kFolderSize] = "./";
char g_resourcePath[kFolderSize] = "./";
int g_simplify = 1;
int32_t g_loadFormat = 1;

const char* const kSetColumnNames[kSetColumnCount] = {
    "ID",        "Ref1",      "Ref2",     "Ref3",      "LB value", "LB ref",  "LB time",
    "UB value",  "UB ref",    "UB time",  "OPT value", "OPT ref",  "OPT time", "CPM",
    "Sum PT",    "# Act",     "CNC",      "OS",        "SP/I2",    "AD/I3",   "LA/I4",
    "I5",        "TF/I6",     "# RR",     "RF/RR",     "RU/RR",    "RS/RR",   "RC/RR",
    "# NR",      "RF/NR",     "RU/NR",    "RS/NR",     "RC/NR",    "# Modes"};

int32_t BoundValue(const CSVRow& row, BoundTriple triple) { return CellInt(row, BoundValueColumn(triple)); }
int32_t BoundReference(const CSVRow& row, BoundTriple triple) { return CellInt(row, BoundRefColumn(triple)); }
int32_t BoundTime(const CSVRow& row, BoundTriple triple) { return CellInt(row, BoundTimeColumn(triple)); }

bool BoundIsEmpty(const CSVRow& row, BoundTriple triple)
{
    return BoundValue(row, triple) == 0 && BoundReference(row, triple) == 0;
}

void SetResult(CSVTable& table, int32_t row, int32_t value, int32_t reference, int32_t time,
               BoundTriple triple, bool keepOld)
{
    if (row < 0) return;
    CSVRow& cells = table[row];
    SetCellInt(cells[BoundValueColumn(triple)], value, !keepOld);
    SetCellInt(cells[BoundRefColumn(triple)], reference, !keepOld);
    SetCellInt(cells[BoundTimeColumn(triple)], time, !keepOld);
}

bool IsInstanceRow(const CSVRow& row)
{
    return row.count >= kInstanceRowCells && CellInt(row, kColID) > 0;
}

int32_t ReadSetFormat(CSVTable& table, int32_t format)
{
    for (int32_t r = 0; r < table.count && r < 10; ++r) {
        const CSVRow& row = table.items[r];
        if (row.count >= kInstanceRowCells) break;
        if (std::strcmp(CellText(row, 0), "Format") != 0 || row.count < 2) continue;
        const char* value = CellText(row, 1);
        // A later test overrides an earlier one: "j30.rcp.rcs" is SAT-based.
        if (std::strcmp(value, "mm") == 0 || std::strcmp(value, "sm") == 0) format = 0;
        if (std::strstr(value, "rcp")) format = 1;
        if (std::strstr(value, "prb")) format = 6;
        if (std::strstr(value, "rcs")) format = 7;
    }
    return format;
}

void ResetSetFolders()
{
    std::strcpy(g_instancePath, kHostDefaultFolder);
    std::strcpy(g_resourcePath, kHostDefaultFolder);
}

namespace {

enum class ResourceCacheState { empty, read, missing, givenUp };

// The set file and resource-set file read last, kept for the whole process
// so that a walk over the rows of a set reads each file once.
struct SetCaches {
    CSVTable setTable;
    std::string setName;  // with '/' taken as '\\'
    bool setNamed = false;
    CSVTable resourceTable;
    std::string resourceKey;  // the full path as composed
    ResourceCacheState resourceState = ResourceCacheState::empty;
    // Set by ForgetSetCaches: the next load reads the set file and its
    // "Format" row again even under the same name.
    bool stale = false;

    ~SetCaches()
    {
        FreeCSVData(setTable);
        FreeCSVData(resourceTable);
    }

    void ForgetResourceSet()
    {
        FreeCSVData(resourceTable);
        resourceKey.clear();
        resourceState = ResourceCacheState::empty;
    }
};

SetCaches& Caches()
{
    static SetCaches caches;
    return caches;
}

// Set file names are compared as the set file names them, '\\' or '/'.
std::string WindowsName(const char* name)
{
    std::string text = name ? name : "";
    for (char& c : text)
        if (c == '/') c = '\\';
    return text;
}

// A file of a set row; a folder and name longer than a folder can hold
// count as a file that does not open, and so does a folder named as a file
// (which opens here but reads as nothing), so that its folder is asked for.
FILE* OpenSetRowFile(const std::string& path)
{
    // errno tells the caller whether memory ran out: not for a long name.
    errno = 0;
    if (path.size() >= static_cast<size_t>(kFolderSize)) return nullptr;
    FILE* file = HostOpen(path.c_str(), "rt");
    struct stat info;
    if (file && fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file);
        errno = 0;
        return nullptr;
    }
    return file;
}

// A whole token as a non-negative 32-bit integer; false for anything else.
bool ReadCount(const char* token, int32_t& value)
{
    int32_t v = 0;
    if (!ParseInteger(token, v) || v < 0) return false;
    value = v;
    return true;
}

// The first row from from on that match accepts, or -1.
template <class Match>
int32_t FindRow(CSVTable& table, int32_t from, Match match)
{
    for (int32_t r = from < 0 ? 0 : from; r < table.count; ++r)
        if (match(table.items[r], r)) return r;
    return -1;
}

// Where a resource set of a set row went wrong, for its message.
struct ResourceSetSource {
    const char* instance;  // cell 0 of the set row
    const char* set;       // Ref3
    const char* path;
};

bool ReportBadToken(const ResourceSetSource& source, const char* token)
{
    ShowError("%sInstance %s, resource set %s of file %s: \"%s\" is not a valid number.", MessageStart(),
              source.instance, source.set, source.path, token);
    return false;
}

// A resource set replaces capacities and demands, which must keep within the
// limits every instance load is held to.
bool ResourceSetFits(CRCPSP& engine, const ResourceSetSource& source)
{
    int32_t resource = 0;
    if (engine.LoadedValuesFit(&resource)) return true;
    ShowError("%sInstance %s, resource set %s of file %s: "
              "the capacity or the demands of resource %d are too large.",
              MessageStart(), source.instance, source.set, source.path, resource);
    return false;
}

// Writes the resource set named by Ref3 into the loaded engine: resource
// count, capacities, and the demands of activities 1 to 30. A file without
// the set, its "Number" row or a matching capacities row leaves the
// instance's own data. Returns false, after a message, when the set holds
// something that is not a count, or numbers too large for the engine: the
// engine then holds no usable instance.
bool ApplyResourceSet(CSVTable& table, CRCPSP& engine, const ResourceSetSource& source)
{
    int32_t fileRow = FindRow(table, 0, [&](const CSVRow& row, int32_t) {
        return row.count == 3 && std::strcmp(CellText(row, 0), "File") == 0 &&
               std::strcmp(CellText(row, 2), source.set) == 0;
    });
    if (fileRow < 0) return true;

    int32_t numberRow = FindRow(table, fileRow, [](const CSVRow& row, int32_t) {
        return std::strcmp(CellText(row, 0), "Number") == 0;
    });
    if (numberRow < 0) return true;
    const CSVRow& number = table.items[numberRow];
    const char* countText = CellText(number, number.count - 1);
    int32_t resources = 0;
    // No row of the file could hold more capacities than its longest row
    // has tokens; a larger count is a damaged file, not a resource set. Nor
    // may it announce more than an instance file could.
    int32_t longest = 0;
    for (int32_t r = 0; r < table.count; ++r)
        if (table.items[r].count > longest) longest = table.items[r].count;
    if (!ReadCount(countText, resources) || resources > longest || resources > kMaxReadResources ||
        int64_t{engine.ActivityCount() + 2} * resources > kMaxReadCells) {
        ShowError("%sInstance %s, resource set %s of file %s: \"%s\" is not a valid number of resources.",
                  MessageStart(), source.instance, source.set, source.path, countText);
        return false;
    }
    engine.SetResourceCount(resources);

    // The "Resource" row is followed by the capacities, exactly one per resource.
    int32_t resourceRow = FindRow(table, numberRow + 1, [&](const CSVRow& row, int32_t r) {
        return std::strcmp(CellText(row, 0), "Resource") == 0 && r + 1 < table.count &&
               table.items[r + 1].count == resources;
    });
    if (resourceRow < 0) return true;
    const CSVRow& capacities = table.items[resourceRow + 1];
    for (int32_t j = 0; j < resources; ++j) {
        int32_t value = 0;
        if (!ReadCount(CellText(capacities, j), value)) return ReportBadToken(source, CellText(capacities, j));
        engine.SetCapacity(j + 1, value);
    }

    // One row after the capacities is not part of the set; then one row of
    // demands per activity, for the first 30 activities only.
    int32_t activities = engine.ActivityCount();
    for (int32_t a = 1; a <= 30 && a <= activities; ++a) {
        int32_t r = resourceRow + 2 + a;
        if (r >= table.count) break;
        const CSVRow& demands = table.items[r];
        for (int32_t j = 0; j < demands.count && j < resources; ++j) {
            int32_t value = 0;
            if (!ReadCount(CellText(demands, j), value)) return ReportBadToken(source, CellText(demands, j));
            engine.SetCurrentRequirement(a, j + 1, value);
        }
    }
    return ResourceSetFits(engine, source);
}

// Says that the file of a set row could not be read: memory ran out, or the
// read failed, which is said as for a file that does not open. *memorySaid,
// when given, is set when memory ran out.
void SayRowFileUnread(const char* instance, const std::string& path, bool outOfMemory, bool* memorySaid)
{
    if (outOfMemory)
        ShowError("%sInstance %s, file %s: not enough memory for this instance.", MessageStart(), instance,
                  path.c_str());
    else
        ShowError("%sInstance %s, file %s does not open.", MessageStart(), instance, path.c_str());
    if (outOfMemory && memorySaid) *memorySaid = true;
}

// Reads the resource-set file of a row into the cache, asking for its folder
// while it does not open. False when the user gave up, now or before, and
// when the file could not be read (said, and *memorySaid set when memory
// ran out).
bool LoadResourceSetFile(SetCaches& caches, const char* ref2, const char* instance, std::string& path,
                         bool* memorySaid)
{
    for (;;) {
        path = std::string(g_resourcePath) + ref2;
        if (path == caches.resourceKey) {
            // The same file: read already, or given up on already.
            if (caches.resourceState == ResourceCacheState::read) return true;
            if (caches.resourceState == ResourceCacheState::givenUp) return false;
        }
        // Until this file is read, the cache holds no file at all: a step
        // that ends early leaves nothing a later row takes for this file.
        caches.ForgetResourceSet();
        caches.resourceKey = path;
        if (FILE* file = OpenSetRowFile(path)) {
            // Never written back, but a table that lacks the rest of a line,
            // or of the file, would give the instance other capacities and
            // demands than the file holds: such a file is refused, once. A
            // read that fails is said as for an instance file.
            const CSVLoad load = LoadCSVFile(caches.resourceTable, file, " \t");
            std::fclose(file);
            if (load.error == ENOMEM) {
                // The file is sound and the next row naming it reads it
                // again: only the user gives a file up.
                caches.ForgetResourceSet();
                SayRowFileUnread(instance, path, true, memorySaid);
                return false;
            }
            bool read = false;
            if (load.error != 0) {
                FreeCSVData(caches.resourceTable);
                SayRowFileUnread(instance, path, false, memorySaid);
            } else {
                read = RefuseUnread(caches.resourceTable, path.c_str(), load) == CSVFileRead::read;
            }
            caches.resourceState = read ? ResourceCacheState::read : ResourceCacheState::givenUp;
            return read;
        }
        if (errno == ENOMEM) {
            // Not a missing file: its folder is not asked for, and the file
            // is tried again for the next row.
            caches.ForgetResourceSet();
            SayRowFileUnread(instance, path, true, memorySaid);
            return false;
        }
        caches.resourceState = ResourceCacheState::missing;
        if (!AskFolder(FolderKind::resource, instance, path.c_str(), g_resourcePath)) {
            caches.resourceState = ResourceCacheState::givenUp;
            return false;
        }
    }
}

}  // namespace

void ForgetSetCaches()
{
    SetCaches& caches = Caches();
    FreeCSVData(caches.setTable);
    caches.ForgetResourceSet();
    caches.stale = true;
}

bool WithinMemory(CRCPSP& engine, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    engine.ResetAndFreeKeptRows();
    // The resource set of the failed row may be what filled the memory; an
    // instance that fits alone must fit after it.
    Caches().ForgetResourceSet();
    return false;
}

bool WithinOperation(const std::function<void()>& operation)
{
    const int64_t filesChanged = HostFilesChanged();
    try {
        operation();
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    ForgetSetCaches();
    if (HostFilesChanged() != filesChanged) {
        ShowError("%sOut of memory.", MessageStart());
        return false;
    }
    // Lines said before, such as an upload's count of new bounds, tell
    // what was about to be saved: the message says it was not. A report
    // still gathered for the window is dropped, so that it is never shown
    // as results taken.
    BeginReport();
    ShowError("%sOut of memory: nothing was saved.", MessageStart());
    return false;
}

int32_t LoadSetInstance(const char* setFile, CRCPSP& engine, int32_t row,
                        std::string* instanceName, std::string* instancePath,
                        CSVTable* setTable, bool* outOfMemory)
{
    if (outOfMemory) *outOfMemory = false;
    SetCaches& caches = Caches();
    CSVTable& table = setTable ? *setTable : caches.setTable;
    std::string name = WindowsName(setFile);
    if (table.count == 0 || name != caches.setName || caches.stale) {
        FreeCSVData(caches.setTable);
        caches.stale = false;
        // Folders answered for one set do not hold the files of another.
        if (caches.setNamed && name != caches.setName) ResetSetFolders();
        caches.setName = name;
        caches.setNamed = true;
        // A set file that is no text table leaves the cache empty, as one
        // that does not open does; the reader has said which line it is.
        if (!setTable) LoadCSVFile(caches.setTable, setFile);
        g_loadFormat = ReadSetFormat(table, g_loadFormat);
    }

    if (row > table.count) {
        FreeCSVData(caches.setTable);
        caches.ForgetResourceSet();
        return -1;
    }
    if (row < 0 || row == table.count) return 0;
    const CSVRow& cells = table.items[row];
    if (!IsInstanceRow(cells)) return 0;
    int32_t id = CellInt(cells, kColID);
    const char* instance = CellText(cells, kColID);
    const char* ref1 = CellText(cells, kColRef1);

    for (;;) {
        std::string path = std::string(g_instancePath) + ref1;
        if (instanceName) *instanceName = ref1;
        if (instancePath) *instancePath = path;
        if (FILE* file = OpenSetRowFile(path)) {
            engine.SetParameter(0, g_loadFormat);
            const bool fits = WithinMemory(engine, [&] { engine.LoadInstance(file); });
            const bool failed = std::ferror(file) != 0;
            std::fclose(file);
            // A file whose read fails is one that cannot be read, whatever
            // the reader made of the part before: asking for its folder
            // would not help.
            if (failed || !fits) {
                engine.Reset();
                SayRowFileUnread(instance, path, !failed, outOfMemory);
                return 0;
            }
            // A file the reader rejects leaves the engine reset, without even
            // the dummy activities; the row must not get the bounds and
            // indicators of whatever was loaded before.
            if (engine.ActivityCount() < 0) {
                ShowError("%sInstance %s, file %s is not a valid instance file.", MessageStart(), instance,
                          path.c_str());
                return 0;
            }
            break;
        }
        if (errno == ENOMEM) {
            SayRowFileUnread(instance, path, true, outOfMemory);
            return 0;
        }
        if (!AskFolder(FolderKind::instance, instance, path.c_str(), g_instancePath)) return 0;
    }

    const char* ref2 = CellText(cells, kColRef2);
    if (std::strcmp(ref2, "0") == 0) return id;

    std::string resourcePath;
    if (!LoadResourceSetFile(caches, ref2, instance, resourcePath, outOfMemory)) return 0;
    // The set's counts size the engine's rows, and its demands what the
    // preprocessing builds: either may be more than memory holds.
    bool applied = false;
    const bool fits = WithinMemory(engine, [&] {
        applied = ApplyResourceSet(caches.resourceTable, engine,
                                   {instance, CellText(cells, kColRef3), resourcePath.c_str()});
        if (applied) engine.Preprocess();
    });
    if (!fits) {
        SayRowFileUnread(instance, resourcePath, true, outOfMemory);
        return 0;
    }
    if (!applied) {
        engine.Reset();
        return 0;
    }
    return id;
}
