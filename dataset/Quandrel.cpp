// Quandrel: the console program. One run performs one operation of the
// dataset manager, chosen by the command line, and always ends with exit
// code 0: the operations report their own failures on standard output.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/Generation.h"
#include "dataset/Initiation.h"
#include "dataset/SetFile.h"
#include "dataset/Subset.h"
#include "dataset/Upload.h"
#include "engine/TextFormat.h"

namespace {

const char* const kUsage =
    "\n"
    "Quandrel tool usage:\n"
    "- Quandrel <SetFile>.csv [reset] [notSimplify] [dataPath:<rcp>:<resset>]\n"
    "  It returns current statistics on the set. \n"
    "  With the 'reset' keyword, the current results are removed. \n"
    "  If exists empty lower/upper bounds (value 0 and reference 0),\n"
    "  the critical path, capacity lower bound, and the sum of processing\n"
    "  times method is used for initiate the lower/upper bound, and indicators are calculated.\n"
    "  The keyword notSimplify, will keep instance data and not remove any irrelevant resources or modes.\n"
    "  Can end with dataPath keyword, to reset the morphologic path and also the path for\n"
    "  resource set, to avoid ask to the user this data.\n"
    "- Quandrel <SetFile>.csv <ResultFile>.csv [noSolutions|checkSolution:<id>|\n"
    "  PSPLIB|KORVAX] [dataPath:<rcp>:<resset>]\n"
    "  It is returned the performance of the procedure in this set. \n"
    "  If new results are found, they are updated in the set file, after validating the solutions.\n"
    "  Instances can be identified by ID or filename (if only 'ref1' is used).\n"
    "  If the keyword 'noSolutions' is used, the solutions of UBs are not validated,\n"
    "  and do not need to be in the results file. This is intended to use results from other \n"
    "  maintained datasets, that do not have solutions available, only the upper bounds.\n"
    "  If the keyword 'checkSolution:<id>' with the <id> a valid instance id, the\n"
    "  instance and the solutions on the result set are visualized.\n"
    "  If the keyword 'PSPLIB' or 'KORVAX' is used, a report is produced with the new UBs,\n"
    "  ready to upload in PSPLIB or KORVAX website.\n"
    "- Quandrel <SetFile>.csv <FileName>\n"
    "  If the second argument is not a csv file, the instances are generated starting with <FileName>1.rcp\n"
    "  up to <FileName>K.rcp, with K the number of instances, in the Patterson format, and without\n"
    "  irrelevant resources. The multimode the extension is .mm and the format is in PSPLIB format\n"
    "  after removing also the irrelevant modes.\n"
    "- Quandrel <SetFile>.csv <newSetFile>.csv\t{instances}\n"
    "  Use three arguments to make subsets. The {instances} specification should be like this:\n"
    "  - 1;2;3;4 - specify instances 1 to 4\n"
    "  - 1-4;10-20 - specify instances 1 to 4 and 10 to 20\n"
    "  - 1-1000:10;3;4 - specify instances from 1 to 1000 in steps of 10, and instances 3 and 4\n"
    "  - open - special keyword to specify all instances that are open (LB<UB)\n"
    "  - closed - special keyword to specify all instances that are closed (LB=UB).";

const char* const kUploadKeywords[] = {"noSolutions", "checkSolution", "PSPLIB", "KORVAX", ""};

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

bool HasUploadKeyword(const std::string& argument)
{
    for (const char* const* keyword = kUploadKeywords; **keyword; ++keyword)
        if (Contains(argument, *keyword)) return true;
    return false;
}

// Copies at most kFolderSize - 1 characters of a folder into its buffer. A
// folder is a prefix to which file names are appended: one given without its
// trailing separator gets one, or no file in it would ever be found.
void SetFolder(char* buffer, std::string folder)
{
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    const size_t length = std::min(folder.size(), static_cast<size_t>(kFolderSize - 1));
    std::memcpy(buffer, folder.data(), length);
    buffer[length] = '\0';
}

// "dataPath:<instances>:<resource sets>": the text from the ninth character
// after the start of "dataPath" on, split at ':' characters; empty pieces do
// not count.
void TakeDataPath(const std::string& argument)
{
    const size_t start = argument.find("dataPath") + 9;
    if (start > argument.size()) return;
    std::vector<std::string> pieces;
    std::string piece;
    for (size_t k = start; k <= argument.size(); ++k) {
        if (k == argument.size() || argument[k] == ':') {
            if (!piece.empty()) pieces.push_back(piece);
            piece.clear();
        } else {
            piece += argument[k];
        }
    }
    if (pieces.size() > 0) SetFolder(g_instancePath, pieces[0]);
    if (pieces.size() > 1) SetFolder(g_resourcePath, pieces[1]);
}

// The ID of "checkSolution:<id>": the text from the 15th character of the
// argument on, after "checkSolution" and one separator. Only a whole number
// of 1 or more names an instance (blanks around it are no part of it, as in
// the window's check); anything else would run a full upload where a check
// was asked for.
bool ReadCheckId(const std::string& argument, int32_t& id)
{
    if (argument.size() <= 14) return false;
    return ParseInteger(std::string_view(argument).substr(14), id) && id >= 1;
}

// Two arguments, or three with an upload keyword: an upload when the second
// names a ".csv" file, else the instance generation (a keyword is then
// ignored). keyword is empty when there is none.
void UploadOrGenerate(const std::vector<std::string>& args, const std::string& keyword)
{
    if (!Contains(args[1], ".csv")) {
        GenerateInstanceSet(args[0].c_str(), args[1].c_str());
        return;
    }
    int32_t checkId = -1;
    if (Contains(keyword, "checkSolution") && !ReadCheckId(keyword, checkId)) {
        std::fputs("\nArguments not valid.", stdout);
        return;
    }
    UploadResults(args[0].c_str(), args[1].c_str(), keyword != "noSolutions", checkId, keyword == "PSPLIB",
                  keyword == "KORVAX");
}

// False when only the usage was printed, which ends without a line break.
bool Run(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args.size() > 4 || !Contains(args[0], ".csv")) {
        std::fputs(kUsage, stdout);
        return false;
    }
    if (Contains(args.back(), "dataPath")) {
        TakeDataPath(args.back());
        args.pop_back();
    }
    if (!args.empty() && args.back() == "notSimplify") {
        g_simplify = 0;
        args.pop_back();
    }

    switch (args.size()) {
    case 1:
        InitiateLBUB(args[0].c_str(), false);
        break;
    case 2:
        if (args[1] == "reset")
            InitiateLBUB(args[0].c_str(), true);
        else
            UploadOrGenerate(args, "");
        break;
    case 3:
        if (HasUploadKeyword(args[2]))
            UploadOrGenerate(args, args[2]);
        else if (Contains(args[1], ".csv"))
            GenerateSubset(args[0].c_str(), args[1].c_str(), args[2].c_str());
        else
            std::fputs("\nArguments not valid.", stdout);
        break;
    default:
        break;  // four arguments name no operation
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Each operation guards itself; the same guard takes what allocates
    // around them (the arguments, the folders), so that no run ends in an
    // abort. It is handed a reference to the work, which a std::function
    // holds without allocating, so that even the run's first allocation
    // is inside it.
    bool usage = false;
    auto run = [&] { usage = !Run(argc, argv); };
    WithinOperation(std::ref(run));
    if (!usage) std::fputs("\n", stdout);
    return 0;
}
