// A whole set file through the set initiation, with a few instance files in
// the instance folder. A reset written once is written again byte for byte
// by a second reset, and a normal run after it changes nothing.
#include <string>

#include "dataset/Initiation.h"
#include "dataset/SetFile.h"
#include "dataset/CSV.h"
#include "engine/Host.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

std::string ReadWhole(const std::string& path)
{
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

// Instance files a set row may name: single-mode and multi-mode PSPLIB, a
// Patterson network with a zero-duration activity, and a resource-set file.
void WriteInstances()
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

    Initiate(path, false);
    const std::string reset = Initiate(path, true);
    Require(Initiate(path, true) == reset, "a second reset changes no byte");
    Require(Initiate(path, false) == reset, "a normal run after a reset changes nothing");
    return 0;
}
