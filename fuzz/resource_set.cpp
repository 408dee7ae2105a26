// The resource-set file, applied to a set row's instance by LoadSetInstance.
// A set that loads leaves a sound instance.
#include <string>

#include "dataset/SetFile.h"
#include "fuzz/support/FuzzSupport.h"
#include "rcpsp/CRCPSP.h"

namespace {

// A network of 30 activities and 4 resources in the Patterson format, whose
// capacities and demands the resource set replaces.
const char* const kInstance =
    "32 4\n10 10 10 10\n"
    "0 0 0 0 0 3 2 3 4\n"
    "5 1 0 2 0 2 5 6\n5 0 1 0 3 2 7 8\n4 2 2 0 0 2 9 10\n3 1 1 1 1 2 11 12\n"
    "2 0 0 2 2 2 13 14\n6 1 0 0 1 2 15 16\n1 0 2 1 0 2 17 18\n7 2 0 0 2 2 19 20\n"
    "3 1 1 0 0 2 21 22\n4 0 0 1 1 2 23 24\n2 2 1 0 0 2 25 26\n5 0 2 2 0 2 27 28\n"
    "1 1 0 0 2 2 29 30\n6 0 1 1 0 2 31 32\n3 2 0 1 1 1 32\n4 0 2 0 0 1 32\n"
    "2 1 1 2 0 1 32\n5 0 0 0 2 1 32\n1 2 2 0 1 1 32\n6 1 0 1 0 1 32\n"
    "3 0 1 0 2 1 32\n4 2 0 2 0 1 32\n2 0 2 1 1 1 32\n5 1 1 0 0 1 32\n"
    "1 0 0 2 2 1 32\n6 2 1 1 0 1 32\n3 1 2 0 1 1 32\n4 0 0 1 2 1 32\n"
    "2 1 0 0 0 1 32\n5 2 1 2 1 1 32\n"
    "0 0 0 0 0 0\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        WriteScratch("network.rcp", kInstance);
        return true;
    }();
    (void)ready;
    WriteScratch("sets.txt", data, size);
    const std::string folder = ScratchFolder();
    std::snprintf(g_instancePath, kFolderSize, "%s", folder.c_str());
    std::snprintf(g_resourcePath, kFolderSize, "%s", folder.c_str());
    g_loadFormat = 1;

    CSVTable table;
    CSVRow& row = table[0];
    for (const char* cell : {"1", "network.rcp", "sets.txt", "1", "0", "0", "0", "0", "0", "0", "0", "0", "0"})
        row.Add(NewCell(cell));
    CRCPSP engine;
    // The set file's name stays the same, so the folders set above stay; the
    // resource-set file is read again on every input, after the walk past
    // the end has released the cache.
    if (LoadSetInstance("fuzz.csv", engine, 0, nullptr, nullptr, &table) > 0) {
        Require(engine.ActivityCount() == 30, "a resource set keeps the network");
        CheckInstance(engine);
    } else {
        Require(engine.ActivityCount() == 30 || engine.ActivityCount() < 0, "a failed set leaves no other instance");
    }
    LoadSetInstance("fuzz.csv", engine, table.count + 1, nullptr, nullptr, &table);
    FreeCSVData(table);
    return 0;
}
