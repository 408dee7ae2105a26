// A whole set file through the set initiation, with a few instance files in
// the instance folder. A reset written once is written again byte for byte
// by a second reset, and a normal run after it changes nothing. A set file
// that is no text table (a line goes on after a NUL byte or a carriage
// return) is refused: no run changes a byte of it.
#include <string>

#include "dataset/Initiation.h"
#include "dataset/SetFile.h"
#include "dataset/CSV.h"
#include "engine/Host.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

// Instance files a set row may name: single-mode and multi-mode PSPLIB, a
// Patterson network with a zero-duration activity, and a resource-set file.
void WriteInstances()
{
    WritePsplibInstances();
    WriteScratch("c.rcp", "6 1\n4\n0 0 2 2 5\n3 2 1 3\n0 1 1 4\n2 3 1 6\n4 2 1 6\n0 0 0\n");
    WriteScratch("r.txt", "File c 1\nNumber of resources 2\nResource availabilities\n9 9\nRequirements\n"
                          "1 0\n1 0\n1 0\n1 0\n");
}

// Runs the initiation on the set file with its messages dropped.
std::string Initiate(const std::string& path, bool reset)
{
    InitiateLBUB(path.c_str(), reset);
    return ReadWhole(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        WriteInstances();
        return true;
    }();
    (void)ready;
    const std::string folder = ScratchFolder();
    const std::string path = WriteScratch("set.csv", data, size);
    // Another set file name each time would reset the folders: the name
    // stays, and the folders are set before every run as the command line
    // would.
    std::snprintf(g_instancePath, kFolderSize, "%s", folder.c_str());
    std::snprintf(g_resourcePath, kFolderSize, "%s", folder.c_str());
    g_simplify = size % 2 == 0 ? 1 : 0;

    if (FirstNotTextLine(data, size) != 0) {
        const std::string input = ReadWhole(path);
        Require(Initiate(path, false) == input, "a set file that is no text table is not rewritten");
        Require(Initiate(path, true) == input, "a set file that is no text table is not reset");
        return 0;
    }
    Initiate(path, false);
    const std::string reset = Initiate(path, true);
    Require(Initiate(path, true) == reset, "a second reset changes no byte");
    Require(Initiate(path, false) == reset, "a normal run after a reset changes nothing");
    return 0;
}
