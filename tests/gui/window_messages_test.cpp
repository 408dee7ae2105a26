// The dataset operations' messages in the window form: a text of this
// system's own begins its box with its first word, as the window's texts do,
// where the console begins it on a new line; a text that the window shares
// with the console keeps its leading newline in both.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "../dataset/DatasetTestSupport.h"
#include "GuiTestSupport.h"
#include "dataset/Generation.h"
#include "dataset/Initiation.h"
#include "dataset/SetFile.h"
#include "dataset/Subset.h"
#include "dataset/Upload.h"

namespace {

namespace fs = std::filesystem;
using dataset_test::ReadFile;
using dataset_test::WriteFile;

// The trailing slash lets a bare file name be appended directly, as the test body does with
// "three.rcp" and "tiny.mm".
const std::string kUploadData = std::string(QUANDREL_TEST_DATA) + "/upload/";

// three.rcp: CPM 4, sum of durations 9, best makespan 7; the start times
// 0 0 0 3 7 fit. tiny.mm: two activities of two and three modes.
const std::string kSet =
    "Title;Messages\nFormat;rcp\n"
    "ID;Ref1;Ref2;Ref3;LB value;LB ref;LB time;UB value;UB ref;UB time;OPT value;OPT ref;OPT time;CPM\n"
    "1;three.rcp;0;0;4;CPM;0;9;Sum PT;0;0;0;0;4\n# Record sets:\n";
// A set in the "mm" format whose one row names tiny.mm. Only the ModeTheActivityDoesNotHave case
// uses it, where its result row picks mode 4 for activity 3.
const std::string kMultiModeSet =
    "Format;mm\nID;Ref1;Ref2;Ref3;LB value;LB ref;LB time;UB value;UB ref;UB time;OPT value;OPT ref;OPT time\n"
    "1;tiny.mm;0;0;5;CPM;0;11;Sum PT;0;0;0;0\n# Record sets:\n";
// The results file's header rows; its first result row is row 5.
const std::string kResultsHead =
    "# Author(s);A. Tester\n# Reference;Test paper\n# Date;2026\nID;Type;Value;Time;Solution\n";

// A set of one row naming file (and a resource set s of res.txt).
std::string OneRowSet(const std::string& file, const std::string& resources = "0;0")
{
    // The resources string fills the Ref2 and Ref3 cells, and nine zero cells follow. For example,
    // OneRowSet("three.rcp", "res.txt;s") gives the row "1;three.rcp;res.txt;s;0;0;0;0;0;0;0;0;0".
    return "Format;rcp\nID;Ref1;Ref2;Ref3\n1;" + file + ";" + resources + ";0;0;0;0;0;0;0;0;0\n";
}

// Between two activities that take time, a chain of 30 that take none: its
// simplification would bridge 2^30 arcs.
std::string ExplodingChain()
{
    // The header row and the first two rows. The row "0 1 2" takes no time and names 2, and the
    // row "1 1 3" takes time and names 3.
    std::string chain = "34 0\n0 1 2\n1 1 3\n";
    // For j from 3 to 32 this adds 30 rows of duration 0. Each one names j + 1, so j = 3 points to
    // 4 and j = 32 points to 33.
    for (int j = 3; j <= 32; ++j) chain += "0 1 " + std::to_string(j + 1) + "\n";
    // Row 33 takes time and closes the chain by naming 34, and row 34 has no successors.
    return chain + "1 1 34\n0 0\n";
}

// Leaves a socket bound at path: a file that is there but that no one can
// open for reading, not even the superuser.
void BindSocket(const char* path)
{
    // The socket is left open only until close below. Its file stays at path afterwards because
    // nothing unlinks it.
    const int socketFile = socket(AF_UNIX, SOCK_STREAM, 0);
    // On failure ASSERT_GE returns from this void helper, so bind is never reached.
    ASSERT_GE(socketFile, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // snprintf cuts path to fit sun_path and always ends it with a NUL.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path);
    // bind fails if path already exists. The streamed path names the file in the failure report.
    EXPECT_EQ(bind(socketFile, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    close(socketFile);
}

// These wrappers use the fixed names that the test body writes: S.csv, R.csv, and the Inst prefix
// of the generated instance files.
void Upload() { UploadResults("S.csv", "R.csv", true, -1, false, false); }
void Initiate() { InitiateLBUB("S.csv", false, nullptr); }
void Generate() { GenerateInstanceSet("S.csv", "Inst"); }

// A message case. An empty set, results or resources string means that the file is not written at
// all. This is how the "absent" and "MissingSet" cases find nothing to open.
struct MessageCase {
    const char* name;
    std::string set;        // S.csv
    std::string results;    // R.csv
    std::string resources;  // res.txt
    std::function<void()> run;
    // This must equal one shown message exactly, including any leading newline. Other boxes may be
    // shown as well.
    std::string box;        // the text of one of the boxes shown
};

// Each case pairs its input files with the run that should show box. The case name becomes the
// test name, so every name must be unique and made only of letters and digits.
const MessageCase kMessageCases[] = {
    // Texts of this system's own.
    {"InitiationOfAMissingSet", "", "", "", [] { InitiateLBUB("absent.csv", false, nullptr); },
     "Cannot open absent.csv file."},
    {"GenerationOfAMissingSet", "", "", "", [] { GenerateInstanceSet("absent.csv", "Inst"); },
     "Cannot open absent.csv file."},
    {"SubsetOfAMissingSet", "", "", "", [] { GenerateSubset("absent.csv", "T.csv", "1"); },
     "Cannot open absent.csv file."},
    {"SetThatIsNoTextTable", "Title;x\rjunk\n" + kSet, "", "", Initiate,
     "File S.csv is not a text table: line 1 goes on after a NUL byte or a carriage return."},
    {"SubsetOntoItsOwnSet", kSet, "", "", [] { GenerateSubset("S.csv", "S.csv", "1"); },
     "Subset file S.csv is the set file S.csv itself: a subset is written to a file of its own."},
    {"SubsetSelectingNothing", kSet, "", "", [] { GenerateSubset("S.csv", "T.csv", "20"); },
     "The selection \"20\" selects no instance of S.csv: set file T.csv not created."},
    {"SubsetItemNotValid", kSet, "", "", [] { GenerateSubset("S.csv", "T.csv", "abc;x;20"); },
     "Subset item \"abc\" is not valid: it selects no instance.\nSubset item \"x\" is not valid: it selects no "
     "instance.\nThe selection \"abc;x;20\" selects no instance of S.csv: set file T.csv not created."},
    {"SubsetItemNotValidBeforeTheSubset", kSet, "", "", [] { GenerateSubset("S.csv", "T.csv", "abc;1"); },
     "Subset item \"abc\" is not valid: it selects no instance.\nSet file T.csv created with 1 instances from S.csv "
     "set. \nOpen the file and update the necessary data. Keep the ID of instances, to allow\nto use the same "
     "result file for updating both, the set and the subset."},
    {"SubsetCreated", kSet, "", "", [] { GenerateSubset("S.csv", "T.csv", "1"); },
     "Set file T.csv created with 1 instances from S.csv set. \nOpen the file and update the necessary data. Keep "
     "the ID of instances, to allow\nto use the same result file for updating both, the set and the subset."},
    {"SubsetFileCannotBeOpen", kSet, "", "", [] { GenerateSubset("S.csv", "absent/T.csv", "1"); },
     "File absent/T.csv cannot be open."},
    {"SubsetItemNotValidBeforeAFileNotOpen", kSet, "", "", [] { GenerateSubset("S.csv", "absent/T.csv", "x;1"); },
     "Subset item \"x\" is not valid: it selects no instance.\nFile absent/T.csv cannot be open."},
    {"BKSFileThatDoesNotOpen", kSet, kResultsHead + "1;heuristic;7;0;0;0;0;3;7\n", "",
     [] {
         // Put a socket in the place of S_BKS.csv before the upload, so that the file exists but
         // cannot be read. The result row is one that fits three.rcp: value 7 with start times 0 0
         // 0 3 7.
         BindSocket("S_BKS.csv");
         // Upload runs after the bind, because the socket file must already be there when the
         // upload looks for S_BKS.csv.
         Upload();
     },
     "Cannot open S_BKS.csv file."},
    {"InstanceFileNotValid", OneRowSet("broken.rcp"), "", "", Initiate,
     "Instance 1, file ./broken.rcp is not a valid instance file."},
    {"ResourceNumberNotValid", OneRowSet("three.rcp", "res.txt;s"), "", "File 1 s\nNumber 2\nResource\n-3 5\n",
     Initiate, "Instance 1, resource set s of file ./res.txt: \"-3\" is not a valid number."},
    {"ResourceCountNotValid", OneRowSet("three.rcp", "res.txt;s"), "", "File 1 s\nNumber of resources x\n",
     Initiate, "Instance 1, resource set s of file ./res.txt: \"x\" is not a valid number of resources."},
    {"ResourceTooLarge", OneRowSet("three.rcp", "res.txt;s"), "",
     "File 1 s\nNumber 1\nResource\n2000000000\nx\n1\n1\n1\n", Initiate,
     "Instance 1, resource set s of file ./res.txt: the capacity or the demands of resource 1 are too large."},
    {"InitiationThatWouldExplode", OneRowSet("chain.rcp"), "", "", Initiate,
     "Instance 1: removing its activities of duration 0 would store more than 4194304 precedences."},
    {"GenerationThatWouldExplode", OneRowSet("chain.rcp"), "", "", Generate,
     "Instance 1: removing its activities of duration 0 would store more than 4194304 precedences."},
    {"GenerationWithoutActivities", OneRowSet("none.rcp"), "", "", Generate,
     "Instance 1 has no activities, file Inst1.rcp not written."},
    {"ResultTimeNotWhole", kSet, kResultsHead + "1;heuristic;7;1.5;0;0;0;3;7\n", "", Upload,
     "Result row 5 (1): the time \"1.5\" is not a whole number of 0 or more."},
    {"ResultValueNotWhole", kSet, kResultsHead + "1;heuristic;abc;0\n", "", Upload,
     "Result row 5 (1): the value \"abc\" is not a whole number of 0 or more."},
    {"ResultNamingNoInstance", kSet, kResultsHead + "nosuch.rcp;heuristic;5;0\n", "", Upload,
     "Result row 5 (nosuch.rcp) names no instance of the set; skipped."},
    {"ResultOfNoKnownType", kSet, kResultsHead + "1;Heuristic;5;0\n", "", Upload,
     "Result row 5 (1) has the type \"Heuristic\", none of \"optimal\", \"heuristic\" and \"lower bound\"; it claims "
     "nothing."},
    {"StartNotWhole", kSet, kResultsHead + "1;heuristic;7;0;0;0;0;3x;7\n", "", Upload,
     "Schedule of instance 1: cell 8 of its row, \"3x\", is not a whole number."},
    {"ModeTheActivityDoesNotHave", kMultiModeSet, kResultsHead + "1;heuristic;7;0;1;4;0;0;3;7\n", "", Upload,
     "Schedule of instance 1 selects mode 4 for activity 3, which has 3 modes."},
    {"ValueNotTheScheduleEnd", kSet, kResultsHead + "1;heuristic;8;0;0;0;0;3;7\n", "", Upload,
     "Schedule of instance 1 ends at \"7\", not at the claimed value \"8\"."},
    {"UploadStoppedAtAnInstanceNotLoaded", OneRowSet("absent.rcp"), kResultsHead + "1;heuristic;7;0;0;0;0;3;7\n", "",
     Upload,
     "Result row 5 (1): instance 1 (./absent.rcp) could not be checked; the upload stops here and saves the rows "
     "before it."},
    // Texts the window shares with the console.
    {"GeneratedFileNotWritten", OneRowSet("three.rcp"), "", "", [] { GenerateInstanceSet("S.csv", "absent/Inst"); },
     "\nFile absent/Inst1.rcp could not be open for writing."},
    {"ResultOnAnInstanceNotInTheSet", kSet, kResultsHead + "7;heuristic;5;0\n", "", Upload,
     "\nResult on instance 7 cannot be record, since it does exist in set S.csv."},
};

// A failing case is named, not dumped as bytes.
void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.name; }

// FrameTest supplies the dialogs record that the test reads. WithParamInterface feeds each
// MessageCase to it.
class WindowMessage : public gui_test::FrameTest, public testing::WithParamInterface<MessageCase> {};

// Each case runs in a fresh scratch, with only the files it names.
TEST_P(WindowMessage, BeginsAsTheWindowsTextsDo)
{
    const MessageCase& c = GetParam();
    // The cases give bare names such as S.csv and ./broken.rcp, which are the same names written
    // under scratch here.
    dataset_test::WorkingScratch scratch;
    // Every case gets all the instance files, whether or not its set names them.
    for (const char* file : {"three.rcp", "tiny.mm"}) fs::copy_file(kUploadData + file, scratch / file);
    fs::copy_file(std::string(QUANDREL_TEST_DATA) + "/initiation/broken.rcp", scratch / "broken.rcp");
    // none.rcp is the instance that GenerationWithoutActivities expects to have no activities.
    // chain.rcp is the instance that both "WouldExplode" cases read.
    WriteFile(scratch / "none.rcp", "4 1\n4\n0 0 2 2 3\n0 1 1 4\n0 1 1 4\n0 0 0\n");
    WriteFile(scratch / "chain.rcp", ExplodingChain());
    if (!c.set.empty()) WriteFile(scratch / "S.csv", c.set);
    if (!c.results.empty()) WriteFile(scratch / "R.csv", c.results);
    if (!c.resources.empty()) WriteFile(scratch / "res.txt", c.resources);
    // Every case writes its set under the same name, S.csv. Clearing the set caches makes this
    // case read the file just written, not one kept from an earlier case.
    ForgetSetCaches();

    // The run's boxes are recorded in dialogs.shown rather than waited on, so the run returns and
    // the messages can be read afterwards.
    c.run();
    std::vector<std::string> boxes;
    for (const gui_test::ShownDialog& shown : dialogs.shown) boxes.push_back(shown.message);
    // A run may show several boxes, for example one per invalid subset item. The check passes if
    // any of them matches exactly. On failure it prints all the shown texts.
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), c.box), boxes.end())
        << testing::PrintToString(boxes);
    // Clear the caches again so that this case's S.csv does not carry over into the next test.
    ForgetSetCaches();
}

// Names each instance by its case name instead of its index.
INSTANTIATE_TEST_SUITE_P(Cases, WindowMessage, testing::ValuesIn(kMessageCases),
                         [](const testing::TestParamInfo<MessageCase>& p) { return std::string(p.param.name); });

}  // namespace
