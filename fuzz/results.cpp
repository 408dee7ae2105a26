// A results file uploaded into a small set whose instances lie in the
// scratch folder: single-mode and multi-mode claims, validated, without
// solutions or as a solution check. An upload that fails leaves the set file
// byte for byte and writes no BKS file; one that succeeds, run a second time,
// changes no byte of either file (unless it claims 0, which reads as an empty
// bound and is taken again by every upload).
#include <cstdio>
#include <string>

#include "dataset/CSV.h"
#include "dataset/SetFile.h"
#include "dataset/Upload.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

const char kSet[] =
    "Format;sm\n"
    "ID;Ref1;Ref2;Ref3;LB value;LB ref;LB time;UB value;UB ref;UB time;OPT value;OPT ref;OPT time;CPM\n"
    "1;a.sm;0;0;5;CPM;0;9;Sum PT;0;0;0;0;5\n"
    "2;b.mm;0;0;5;CPM;0;11;Sum PT;0;0;0;0;5\n"
    "3;a.sm;0;0;0;0;0;0;0;0;0;0;0;0\n"
    "# Record sets:\nID;4\n";

// A claim of the value 0: the bound it sets reads as empty afterwards.
bool ClaimsZero(const uint8_t* data, size_t size)
{
    CSVTable table;
    FILE* file = OpenInput(data, size);
    if (!file) return false;
    LoadCSVFile(table, file, ";");
    std::fclose(file);
    bool zero = false;
    for (int32_t r = 0; r < table.count; ++r)
        if (table.items[r].count >= 4 && CellInt(table.items[r], 2) == 0) zero = true;
    FreeCSVData(table);
    return zero;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        WritePsplibInstances();
        return true;
    }();
    (void)ready;
    const std::string folder = ScratchFolder();
    const std::string setFile = WriteScratch("set.csv", kSet);
    const std::string bksFile = folder + "set_BKS.csv";
    std::remove(bksFile.c_str());
    const std::string resultsFile = WriteScratch("results.csv", data, size);
    // The set file keeps its name, so the folders set here stay.
    std::snprintf(g_instancePath, kFolderSize, "%s", folder.c_str());
    std::snprintf(g_resourcePath, kFolderSize, "%s", folder.c_str());

    const bool validate = size % 3 != 0;
    const int32_t checkId = size % 5 == 1 ? 1 : -1;
    const bool psplib = size % 7 == 2, korvax = size % 7 == 3;
    const bool uploaded = UploadResults(setFile.c_str(), resultsFile.c_str(), validate, checkId, psplib, korvax);
    const std::string set = ReadWhole(setFile);
    const std::string bks = ReadWhole(bksFile);
    if (!uploaded) {
        Require(set == kSet, "a failed upload leaves the set file as it was");
        Require(bks.empty(), "a failed upload writes no BKS file");
        return 0;
    }
    if (ClaimsZero(data, size)) return 0;
    UploadResults(setFile.c_str(), resultsFile.c_str(), validate, checkId, psplib, korvax);
    Require(ReadWhole(setFile) == set, "the same results a second time change no byte of the set file");
    Require(ReadWhole(bksFile) == bks, "the same results a second time change no byte of the BKS file");
    return 0;
}
