// Every allocation of a console run fails in turn, as the program itself: the
// allocator of tests/support/FailAlloc.h is preloaded into quandrel and
// counts from the first set file opened. A clean run counts the allocations
// of an operation; then, for each k, one run fails the k-th alone and one
// fails the k-th and every later one. Each run must end normally, say that
// memory ran out whenever it left a file other than the clean run does, and
// leave every file whole: as it was, as the clean run writes it, or as the
// run said (the rows of a reset that did not fit, the claims of an upload
// before the one it stopped at). No empty cell, no temporary file, no report
// of an upload that saved nothing.
//
// What a run prints is judged line by line against the clean run: the same
// lines up to the first that says memory; after it lines may be missing, but
// none may say that a file was saved or created that was not, that a file
// which is there does not open, or that there are new results when nothing
// was saved; and every schedule shown is the clean run's. Every instance row
// the clean run computes or generates is computed or generated, or named in
// a message (a generation that ended for memory may leave the rows after
// the last it made).
//
// The fixtures (tests/data/allocfail) are small Patterson instances, resource
// sets of them and a SAT-based instance, in sets that reach the paths where a
// step that failed leaves something a later step reads: a few hundred
// allocations per operation, every one of them a run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DatasetTestSupport.h"

extern char** environ;

namespace {

using dataset_test::ReadFile;
using dataset_test::ScratchFolder;
using dataset_test::WriteFile;

namespace fs = std::filesystem;

// The files of a folder by name; a file that is not there has no entry.
using State = std::map<std::string, std::string>;

State FolderState(const fs::path& folder)
{
    State state;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        state[name] = entry.is_directory() ? "(a folder)" : ReadFile(entry.path().string());
    }
    return state;
}

const std::string* Find(const State& state, const std::string& name)
{
    const auto found = state.find(name);
    return found == state.end() ? nullptr : &found->second;
}

bool SameFile(const std::string* a, const std::string* b) { return a == b || (a && b && *a == *b); }

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (c == separator)
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}

bool SaysMemory(const std::string& output) { return output.find("memory") != std::string::npos; }

struct Operation {
    const char* name;
    std::vector<std::string> arguments;
    const char* setFile;
    // The results of an upload, nullptr for the other operations. An upload
    // that stops at a claim saves the claims before it: what a clean run
    // writes from the results cut before that row.
    const char* resultsFile = nullptr;
    // A reset: a row said not to fit keeps its old cells or gets -1 cells.
    bool reset = false;
    // A generation: the files the clean run says it saved are the rows'.
    bool generation = false;
    // A file the clean run writes anew (nullptr: none), so that no fixture
    // that stopped meaning anything passes unnoticed.
    const char* writes = nullptr;
    // Bytes every run may hold beyond what it held when it opened its first
    // set file (0: no limit), and what the clean run must then print and
    // save: a line of its output and the start of a line of its set file.
    long memoryLimit = 0;
    const char* cleanSays = nullptr;
    const char* cleanSaves = nullptr;
};

void PrintTo(const Operation& operation, std::ostream* out) { *out << operation.name; }

// S.csv: pat1 and pat2 with their indicators, pat1 with an upper bound of
// an earlier upload that a reset takes away, beside a best-known-solutions
// file with a solution of pat2. R.csv claims new upper bounds with schedules
// for both and a new lower bound for pat1; Rejected.csv claims one for pat2
// whose schedule overloads a resource. Kept.csv is S.csv again, with a
// KORVAX report of an earlier upload to add to. RS.csv, never reset: pat2
// under the resource set of res.txt, then pat1. Shared.csv: pat2 under two
// resource sets of one file, sets.txt, then pat2 without one.
// Three.csv: pat1, pat2 and pat1 again, reset, followed by the record of an
// upload. SAT.csv: the SAT-based sat.rcs, which SAT_R.csv improves twice,
// each claim with its literals and starts.
//
// Limit.csv: pat2 under a resource set of 200 resources (many.txt), then
// pat1, under a limit that holds pat1 alone, and pat2 with its resource set
// read but not applied. The resource set that did not fit must be given
// back: with the file still held, pat1 does not fit either. The limit counts
// the blocks the C library hands out, the 4 KB buffer of each file read
// included; pat1 is computed from about 24,200 bytes on, and beside the
// file held from about 29,700, so the limit sits between the two.
const Operation kOperations[] = {
    {.name = "Reset", .arguments = {"S.csv", "reset", "dataPath:./:./"}, .setFile = "S.csv", .reset = true,
     .writes = "S.csv"},
    {.name = "Statistics", .arguments = {"S.csv"}, .setFile = "S.csv"},
    {.name = "UploadWithPSPLIBReport", .arguments = {"S.csv", "R.csv", "PSPLIB"}, .setFile = "S.csv",
     .resultsFile = "R.csv", .writes = "S_UB_pat1.rcp.txt"},
    {.name = "UploadWithKORVAXReport", .arguments = {"S.csv", "R.csv", "KORVAX"}, .setFile = "S.csv",
     .resultsFile = "R.csv", .writes = "S_KORVAXreport.txt"},
    {.name = "UploadAddingToAKORVAXReport", .arguments = {"Kept.csv", "R.csv", "KORVAX"}, .setFile = "Kept.csv",
     .resultsFile = "R.csv", .writes = "Kept_KORVAXreport.txt"},
    {.name = "SolutionCheck", .arguments = {"S.csv", "R.csv", "checkSolution:2"}, .setFile = "S.csv",
     .resultsFile = "R.csv", .writes = "S.csv"},
    {.name = "RejectedClaimShowsItsSchedule", .arguments = {"S.csv", "Rejected.csv"}, .setFile = "S.csv",
     .resultsFile = "Rejected.csv"},
    {.name = "Generation", .arguments = {"S.csv", "G"}, .setFile = "S.csv", .generation = true, .writes = "G2.rcp"},
    {.name = "Subset", .arguments = {"S.csv", "Sub.csv", "1-2"}, .setFile = "S.csv", .writes = "Sub.csv"},
    {.name = "SubsetDroppingTheMiddleRow", .arguments = {"Three.csv", "Sub.csv", "1;3"}, .setFile = "Three.csv",
     .writes = "Sub.csv"},
    {.name = "SubsetDroppingTheFirstRow", .arguments = {"Three.csv", "Sub.csv", "2;3"}, .setFile = "Three.csv",
     .writes = "Sub.csv"},
    {.name = "ResetOfARowWithAResourceSet", .arguments = {"RS.csv", "reset", "dataPath:./:./"}, .setFile = "RS.csv",
     .reset = true, .writes = "RS.csv"},
    {.name = "ResetOfRowsSharingAResourceSetFile", .arguments = {"Shared.csv", "reset", "dataPath:./:./"},
     .setFile = "Shared.csv", .reset = true, .writes = "Shared.csv"},
    {.name = "GenerationOfRowsSharingAResourceSetFile", .arguments = {"Shared.csv", "G"}, .setFile = "Shared.csv",
     .generation = true, .writes = "G3.rcp"},
    {.name = "ResetUnderALimitAfterAResourceSetThatDoesNotFit", .arguments = {"Limit.csv", "reset"},
     .setFile = "Limit.csv", .reset = true, .writes = "Limit.csv", .memoryLimit = 27'000,
     .cleanSays = "Instance 1, file ./many.txt: not enough memory for this instance.",
     .cleanSaves = "2;pat1.rcp;0;0;18;CPM;0;40;Sum PT;0;0;0;0;18;40;12;"},
    {.name = "ClaimOnASATBasedInstance", .arguments = {"SAT.csv", "SAT_R.csv"}, .setFile = "SAT.csv",
     .resultsFile = "SAT_R.csv", .writes = "SAT_BKS.csv"},
    {.name = "SolutionCheckOfASATBasedInstance", .arguments = {"SAT.csv", "SAT_R.csv", "checkSolution:1"},
     .setFile = "SAT.csv", .resultsFile = "SAT_R.csv", .writes = "SAT.csv"},
    {.name = "GenerationOfASATBasedInstance", .arguments = {"SAT.csv", "G"}, .setFile = "SAT.csv",
     .generation = true, .writes = "G1.rcs"},
};

// How a run of quandrel ended.
struct ProgramRun {
    std::string output;  // standard output and standard error
    int exitCode = -1;   // -1 when a signal ended it
    int signal = 0;
};

// The environment of a preloaded run: this process's, without any allocator
// settings of its own, and the settings given.
std::vector<std::string> RunEnvironment(const std::vector<std::string>& settings)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string text = *variable;
        if (text.rfind("LD_PRELOAD=", 0) == 0 || text.rfind("FAILALLOC_", 0) == 0) continue;
        environment.push_back(text);
    }
    environment.insert(environment.end(), settings.begin(), settings.end());
    return environment;
}

// What the child of a run does between its birth and quandrel: only calls
// that are safe there, since it shares the memory of this process.
struct ChildSetup {
    const char* folder;
    const char* output;
    char** argv;
    char** envp;
};

int StartChild(void* argument)
{
    const ChildSetup& setup = *static_cast<const ChildSetup*>(argument);
    const int input = open("/dev/null", O_RDONLY);
    const int output = open(setup.output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (input < 0 || output < 0 || chdir(setup.folder) != 0) _exit(127);
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    // An abort leaves no core file in the folder; a run that never ends is
    // stopped by the system after a minute of processor time (a signal, so
    // it fails) instead of holding up the test.
    const rlimit noCore{0, 0}, minute{60, 60};
    setrlimit(RLIMIT_CORE, &noCore);
    setrlimit(RLIMIT_CPU, &minute);
    execve(setup.argv[0], setup.argv, setup.envp);
    _exit(127);
}

// Runs quandrel in folder with the arguments, the settings added to its
// environment and an empty standard input; what it prints goes to
// outputFile, outside the folder. Called from several threads. The child
// borrows this process's memory until it starts quandrel (as posix_spawn
// does): copying the memory of a test program for each of thousands of
// short runs would cost more than the runs.
ProgramRun RunQuandrel(const fs::path& folder, const fs::path& outputFile, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& settings)
{
    std::vector<std::string> words = {std::string(QUANDREL_BIN) + "/quandrel"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const std::vector<std::string> environment = RunEnvironment(settings);
    std::vector<char*> argv, envp;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    const std::string folderText = folder.string(), outputText = outputFile.string();
    ChildSetup setup{folderText.c_str(), outputText.c_str(), argv.data(), envp.data()};

    ProgramRun run;
    std::vector<char> stack(256 * 1024);
    const pid_t child = clone(StartChild, stack.data() + stack.size(), CLONE_VM | CLONE_VFORK | SIGCHLD, &setup);
    if (child < 0) return run;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.output = ReadFile(outputText);
    return run;
}

// What the runs of an operation are held to: the folder before, and after
// a clean run, and after clean runs on the results cut before each row.
struct References {
    State original;
    State clean;
    std::string cleanOutput;
    std::map<long, State> cutBefore;  // by the results row (from 1) the cut leaves out
};

struct Problem {
    std::string kind;  // the class of failure, for the summary
    std::string detail;
};

// A few lines around the first difference between two versions of a file.
std::string Difference(const std::string& name, const std::string* expected, const std::string* actual,
                       const char* expectedLabel)
{
    std::ostringstream out;
    out << "--- " << name << " (" << expectedLabel << ")\n+++ " << name << " (this run)\n";
    if (!expected || !actual) {
        out << (expected ? "+ (the file is not there)\n" : "- (the file is not there)\n");
        if (actual) out << "+ " << actual->substr(0, 600) << "\n";
        return out.str();
    }
    // The lines between the common beginning and the common end.
    const std::vector<std::string> a = Split(*expected, '\n'), b = Split(*actual, '\n');
    size_t first = 0, last = 0;
    while (first < a.size() && first < b.size() && a[first] == b[first]) ++first;
    while (last + first < a.size() && last + first < b.size() && a[a.size() - 1 - last] == b[b.size() - 1 - last])
        ++last;
    out << "@@ line " << first + 1 << " (" << a.size() << " lines expected, " << b.size() << " written)\n";
    for (size_t i = first; i + last < a.size() && i < first + 6; ++i) out << "- " << a[i] << "\n";
    for (size_t i = first; i + last < b.size() && i < first + 6; ++i) out << "+ " << b[i] << "\n";
    return out.str();
}

// A row that did not fit keeps the cells it had, and the cells the reset
// adds to reach the clean row's length hold -1.
bool IsUnfitRow(const std::vector<std::string>& cells, const std::vector<std::string>& oldCells,
                const std::vector<std::string>& cleanCells)
{
    if (cells.size() != cleanCells.size() || cells.size() < oldCells.size()) return false;
    if (!std::equal(oldCells.begin(), oldCells.end(), cells.begin())) return false;
    return std::all_of(cells.begin() + static_cast<long>(oldCells.size()), cells.end(),
                       [](const std::string& cell) { return cell == "-1"; });
}

// A reset set file whose rows are the clean run's, except rows of instances
// the run said did not fit, which hold their old cells (and -1 in the cells
// added to them).
bool RowsAsSaid(const std::string& original, const std::string& clean, const std::string& written,
                const std::set<std::string>& unfit)
{
    if (unfit.empty()) return false;
    std::map<std::string, std::vector<std::string>> oldRows;
    for (const std::string& line : Split(original, '\n')) oldRows.emplace(Split(line, ';')[0], Split(line, ';'));
    const std::vector<std::string> lines = Split(written, '\n'), cleanLines = Split(clean, '\n');
    if (lines.size() != cleanLines.size()) return false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == cleanLines[i]) continue;
        const std::vector<std::string> cells = Split(lines[i], ';'), cleanCells = Split(cleanLines[i], ';');
        const std::string& id = cells[0];
        if (id != cleanCells[0] || !unfit.count(id)) return false;
        const auto old = oldRows.find(id);
        if (old == oldRows.end() || !IsUnfitRow(cells, old->second, cleanCells)) return false;
    }
    return true;
}

// What the lines of output that begin with start and end with end name
// first: the text after start, up to the first of stops.
std::set<std::string> Named(const std::string& output, const std::string& start, const std::string& end,
                            const char* stops)
{
    std::set<std::string> found;
    for (const std::string& line : Split(output, '\n')) {
        if (line.size() < start.size() + end.size() || line.compare(0, start.size(), start) != 0 ||
            line.compare(line.size() - end.size(), end.size(), end) != 0)
            continue;
        const std::string rest = line.substr(start.size());
        found.insert(rest.substr(0, rest.find_first_of(stops)));
    }
    return found;
}

// The instances a reset said did not fit, with or without their file.
std::set<std::string> UnfitInstances(const std::string& output)
{
    return Named(output, "Instance ", ": not enough memory for this instance.", ",:");
}

// The result rows at which an upload said it stopped.
std::set<std::string> UploadStops(const std::string& output)
{
    return Named(output, "Result row ",
                 " could not be checked; the upload stops here and saves the rows before it.", " ");
}

// Every file as it was, or as in the reference state; the set file of a
// reset may also hold the rows the run said did not fit.
bool FolderMatches(const Operation& operation, const References& references, const State& after,
                   const State& reference, const std::set<std::string>& unfit)
{
    std::set<std::string> names;
    for (const State* state : {&references.original, &after, &reference})
        for (const auto& entry : *state) names.insert(entry.first);
    for (const std::string& name : names) {
        const std::string* written = Find(after, name);
        if (SameFile(written, Find(references.original, name)) || SameFile(written, Find(reference, name))) continue;
        if (operation.reset && name == operation.setFile && written &&
            RowsAsSaid(references.original.at(name), references.clean.at(name), *written, unfit))
            continue;
        return false;
    }
    return true;
}

// The first file that differs from the clean run's (and, with
// changedOnly, from the original too), against the clean run's.
std::string FirstDifference(const References& references, const State& after, bool changedOnly)
{
    std::set<std::string> names;
    for (const State* state : {&after, &references.clean})
        for (const auto& entry : *state) names.insert(entry.first);
    for (const std::string& name : names) {
        const std::string* written = Find(after, name);
        if (SameFile(written, Find(references.clean, name))) continue;
        if (changedOnly && SameFile(written, Find(references.original, name))) continue;
        return Difference(name, Find(references.clean, name), written, "clean run");
    }
    return "";
}

std::string BKSName(const std::string& setFile) { return setFile.substr(0, setFile.size() - 4) + "_BKS.csv"; }

std::string LastLines(const std::string& text, size_t count)
{
    size_t start = text.size();
    for (size_t lines = 0; start > 0 && lines <= count; --start)
        if (text[start - 1] == '\n') ++lines;
    return (start > 0 ? "[...]\n" : "") + text.substr(start == 0 ? 0 : start + 1);
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Whether a line of output names instance id, as every message about one
// row does: "Instance 2, file ...", "Instance 2: ...", "Instance 2 from ...".
bool NamesInstance(const std::vector<std::string>& lines, const std::string& id)
{
    const std::string start = "Instance " + id;
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return StartsWith(line, start) && line.size() > start.size() && std::strchr(",: ", line[start.size()]);
    });
}

// The file a line of output says was saved or created, or "".
std::string SavedFile(const std::string& line)
{
    for (const std::string start : {"Results saved in ", "BKS saved in "})
        if (StartsWith(line, start)) return line.substr(start.size());
    if (StartsWith(line, "File ") && EndsWith(line, " saved.")) return line.substr(5, line.size() - 12);
    const size_t created = line.find(" created with ");
    if (StartsWith(line, "Set file ") && created != std::string::npos) return line.substr(9, created - 9);
    return "";
}

// The lines of a schedule shown from the line at header (its window table's
// header) on: the two lines before it (the start or label list and the empty
// line), the table, and the resource profile after it.
std::vector<std::string> ScheduleAt(const std::vector<std::string>& lines, size_t header)
{
    size_t end = header + 1;
    while (end < lines.size() && !Contains(lines[end], "| activities on progress") && !SaysMemory(lines[end])) ++end;
    if (end < lines.size() && !SaysMemory(lines[end])) {
        ++end;
        while (end < lines.size() && Contains(lines[end], "| ") && !SaysMemory(lines[end])) ++end;
    }
    return std::vector<std::string>(lines.begin() + static_cast<long>(header >= 2 ? header - 2 : 0),
                                    lines.begin() + static_cast<long>(end));
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += "  " + line + "\n";
    return text;
}

// What is false in what a run printed, line by line against the clean run:
// up to the first line that says memory, the clean run's lines (the last of
// them may stop short, where the failure cut it); after it, lines may be
// missing, but none may claim what the files do not hold.
void JudgeOutput(const Operation& operation, const References& references, const ProgramRun& run,
                 const State& after, std::vector<Problem>& problems)
{
    const std::vector<std::string> lines = Split(run.output, '\n'), clean = Split(references.cleanOutput, '\n');
    const size_t said = static_cast<size_t>(
        std::find_if(lines.begin(), lines.end(), [](const std::string& line) { return SaysMemory(line); }) -
        lines.begin());
    if (said == lines.size()) {
        if (lines != clean)
            problems.push_back({"output unlike the clean run's without a word of memory",
                                Difference("the output", &references.cleanOutput, &run.output, "clean run")});
    } else {
        for (size_t i = 0; i < said; ++i) {
            if (i < clean.size() && (lines[i] == clean[i] || (i + 1 == said && StartsWith(clean[i], lines[i]))))
                continue;
            problems.push_back({"a line unlike the clean run's before the first word of memory",
                                "line " + std::to_string(i + 1) + "\n- " + (i < clean.size() ? clean[i] : "(none)") +
                                    "\n+ " + lines[i]});
            break;
        }
    }

    // Saved: other than it was, where the clean run changes it.
    auto saved = [&](const std::string& name) {
        return !SameFile(Find(after, name), Find(references.original, name)) ||
               SameFile(Find(references.clean, name), Find(references.original, name));
    };
    const std::set<std::string> cleanLines(clean.begin(), clean.end());
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string file = SavedFile(line);
        if (!file.empty() && !saved(file)) problems.push_back({"says a file was saved that was not", line});
        // Every file of the fixtures is there: only memory keeps one from
        // being read, which is said as memory, once.
        const bool notOpen =
            Contains(line, "cannot be open") || Contains(line, "does not open") || Contains(line, "could not be open");
        if (notOpen && !cleanLines.count(line))
            problems.push_back({"says a file does not open, which is there", line});
        if (line == "New results:" && !saved(operation.setFile) &&
            std::none_of(lines.begin() + static_cast<long>(i), lines.end(), [](const std::string& later) {
                return Contains(later, "nothing was saved") || Contains(later, "cannot be saved");
            }))
            problems.push_back({"new results said, and nothing saved", ""});
    }

    for (size_t h = 0; h < lines.size(); ++h) {
        if (!StartsWith(lines[h], "job:") && !StartsWith(lines[h], "job/mod:")) continue;
        const std::vector<std::string> schedule = ScheduleAt(lines, h);
        if (std::search(clean.begin(), clean.end(), schedule.begin(), schedule.end()) == clean.end())
            problems.push_back({"a schedule unlike the clean run's", Joined(schedule)});
    }
}

// A line that ends the whole operation for memory: its own message, or the
// set file that could not be read.
bool EndsForMemory(const std::string& line)
{
    return StartsWith(line, "Out of memory") ||
           (StartsWith(line, "File ") && EndsWith(line, "cannot be read: out of memory."));
}

// The lines of a set file by the ID of their row, for the rows of an ID of
// 1 or more.
std::map<std::string, std::string> RowsById(const std::string* text)
{
    std::map<std::string, std::string> rows;
    if (!text) return rows;
    for (const std::string& line : Split(*text, '\n')) {
        const std::vector<std::string> cells = Split(line, ';');
        if (cells.size() >= 4 && std::atol(cells[0].c_str()) >= 1) rows.emplace(cells[0], line);
    }
    return rows;
}

// Every row the clean run computes (its set-file line changes) or generates
// (a file it says it saved) is so in this run too, or named in a message. A
// reset that saved nothing computed nothing; a generation that ended for
// memory may leave the rows after the last it generated.
void JudgeRows(const Operation& operation, const References& references, const ProgramRun& run, const State& after,
               std::vector<Problem>& problems)
{
    const std::vector<std::string> lines = Split(run.output, '\n');
    if (operation.reset && !SameFile(Find(after, operation.setFile), Find(references.original, operation.setFile))) {
        const auto original = RowsById(Find(references.original, operation.setFile));
        const auto clean = RowsById(Find(references.clean, operation.setFile));
        const auto written = RowsById(Find(after, operation.setFile));
        for (const auto& [id, line] : clean) {
            const auto old = original.find(id), now = written.find(id);
            if (old != original.end() && old->second == line) continue;
            if ((now != written.end() && now->second == line) || NamesInstance(lines, id)) continue;
            problems.push_back({"a row neither computed nor named",
                                now == written.end() ? "row " + id + " is gone" : now->second});
        }
    }
    if (operation.generation) {
        const std::string base = operation.arguments[1];
        std::vector<std::string> files;
        for (const std::string& line : Split(references.cleanOutput, '\n'))
            if (StartsWith(line, "File ") && !SavedFile(line).empty()) files.push_back(SavedFile(line));
        const bool stopped = std::any_of(lines.begin(), lines.end(), EndsForMemory);
        bool laterGenerated = false;
        for (auto file = files.rbegin(); file != files.rend(); ++file) {
            if (SameFile(Find(after, *file), Find(references.clean, *file))) {
                laterGenerated = true;
                continue;
            }
            const std::string id = std::to_string(std::atol(file->c_str() + base.size()));
            if (NamesInstance(lines, id) || (stopped && !laterGenerated)) continue;
            problems.push_back({"an instance neither generated nor named", *file});
        }
    }
}

// What is wrong with a run that left the folder after.
std::vector<Problem> Judge(const Operation& operation, const References& references, const ProgramRun& run,
                           const State& after)
{
    std::vector<Problem> problems;
    if (run.signal != 0)
        problems.push_back({"ended by signal " + std::to_string(run.signal) + " (" + strsignal(run.signal) + ")", ""});
    else if (run.exitCode < 0 || run.exitCode >= 128)
        problems.push_back({"exit code " + std::to_string(run.exitCode), ""});
    if (run.output.find("terminate") != std::string::npos) problems.push_back({"\"terminate\" in the output", ""});

    // A temporary file left, or an empty cell that was not in the file before.
    for (const auto& [name, text] : after) {
        if (name.find(".tmp-") != std::string::npos) problems.push_back({"a temporary file left", name});
        const std::string* before = Find(references.original, name);
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".csv") != 0 || SameFile(&text, before)) continue;
        const std::vector<std::string> oldLines = before ? Split(*before, '\n') : std::vector<std::string>{};
        for (const std::string& line : Split(text, '\n')) {
            const bool empty = line.find(";;") != std::string::npos || (!line.empty() && line.back() == ';');
            if (empty && std::find(oldLines.begin(), oldLines.end(), line) == oldLines.end()) {
                problems.push_back({"an empty cell saved", name + ": " + line});
                break;
            }
        }
    }

    // The states the run may have left: the clean run's, and those its
    // messages announce.
    std::vector<const State*> candidates = {&references.clean};
    for (const std::string& row : UploadStops(run.output)) {
        const auto cut = references.cutBefore.find(std::atol(row.c_str()));
        if (cut == references.cutBefore.end() || !operation.resultsFile)
            problems.push_back({"an upload stop at a row that is no claim", "result row " + row});
        else
            candidates.push_back(&cut->second);
    }
    const std::set<std::string> unfit = operation.reset ? UnfitInstances(run.output) : std::set<std::string>{};
    const State* matched = nullptr;
    for (const State* candidate : candidates)
        if (!matched && FolderMatches(operation, references, after, *candidate, unfit)) matched = candidate;
    if (!matched)
        problems.push_back({"files neither unchanged, nor the clean run's, nor as the run said",
                            FirstDifference(references, after, true)});

    // An upload's files go together: no report is put in place or added to
    // by an upload whose set file was not saved, and one whose set file was
    // saved leaves every file of the state it matched, its reports and BKS
    // file included.
    if (matched && operation.resultsFile) {
        const std::string bks = BKSName(operation.setFile);
        const bool setSaved = !SameFile(Find(after, operation.setFile), Find(references.original, operation.setFile));
        for (const auto& entry : after) {
            const std::string* before = Find(references.original, entry.first);
            if (!setSaved && entry.first != bks && !SameFile(&entry.second, before))
                problems.push_back({"a report of an upload whose set file was not saved",
                                    Difference(entry.first, before, &entry.second, "the set file was not saved")});
        }
        if (setSaved && after != *matched)
            problems.push_back({"an upload saved in part", FirstDifference(references, after, false)});
    }

    if (after != references.clean && !SaysMemory(run.output))
        problems.push_back({"files differ from the clean run's without a word of memory",
                            FirstDifference(references, after, false)});

    JudgeOutput(operation, references, run, after, problems);
    JudgeRows(operation, references, run, after, problems);
    return problems;
}

struct Job {
    long k = 0;
    bool from = false;  // the k-th allocation and every later one fail
};

std::string JobName(const Job& job) { return std::string(job.from ? "from " : "at ") + std::to_string(job.k); }

struct Verdict {
    Job job;
    ProgramRun run;
    std::vector<Problem> problems;
};


class AllocationFailure : public testing::TestWithParam<Operation> {
protected:
    void SetUp() override
    {
#ifndef QUANDREL_FAILALLOC
        GTEST_SKIP() << "This build has no allocator to preload (a sanitizer's allocator cannot be replaced): no "
                        "allocation is made to fail.";
#else
        if (!fs::is_regular_file(kLibrary))
            GTEST_SKIP() << "The allocator to preload is not built (" << kLibrary
                         << "): no allocation is made to fail.";
#endif
    }

    // The fixture folder copied to folder, with the results file cut to its
    // first lines (all of them when lines < 0).
    void Lay(const fs::path& folder, long lines = -1) const
    {
        fs::create_directories(folder);
        fs::copy(kFixtures, folder, fs::copy_options::recursive);
        const Operation& operation = GetParam();
        if (lines < 0 || !operation.resultsFile) return;
        const std::vector<std::string> rows = Split(ReadFile(kFixtures + "/" + operation.resultsFile), '\n');
        std::string cut;
        for (long r = 0; r < lines; ++r) cut += rows[static_cast<size_t>(r)] + "\n";
        WriteFile((folder / operation.resultsFile).string(), cut);
    }

    std::vector<std::string> Preload(const std::vector<std::string>& settings) const
    {
        std::vector<std::string> all = {"LD_PRELOAD=" + kLibrary, "FAILALLOC_START=csv"};
        if (GetParam().memoryLimit > 0) all.push_back("FAILALLOC_LIMIT=" + std::to_string(GetParam().memoryLimit));
        all.insert(all.end(), settings.begin(), settings.end());
        return all;
    }

    const std::string kFixtures = std::string(QUANDREL_TEST_DATA) + "/allocfail";
#ifdef QUANDREL_FAILALLOC
    const std::string kLibrary = QUANDREL_FAILALLOC;
#else
    const std::string kLibrary;
#endif
};

TEST_P(AllocationFailure, EachAllocationFailsInTurnAndEveryFileStaysWhole)
{
    const Operation& operation = GetParam();
    ScratchFolder scratch;
    References references;
    references.original = FolderState(kFixtures);

    // The clean run, counting.
    const fs::path count = scratch.Path() / "count";
    Lay(scratch.Path() / "clean");
    const ProgramRun clean = RunQuandrel(scratch.Path() / "clean", scratch.Path() / "clean.out", operation.arguments,
                                         Preload({"FAILALLOC_COUNT=" + count.string()}));
    ASSERT_EQ(clean.exitCode, 0) << clean.output;
    ASSERT_TRUE(operation.memoryLimit > 0 || !SaysMemory(clean.output)) << clean.output;
    references.clean = FolderState(scratch.Path() / "clean");
    if (operation.cleanSays) {
        const std::vector<std::string> lines = Split(clean.output, '\n');
        ASSERT_TRUE(std::find(lines.begin(), lines.end(), operation.cleanSays) != lines.end())
            << "the clean run under the limit of " << operation.memoryLimit << " bytes did not say \""
            << operation.cleanSays << "\"\n" << clean.output;
    }
    if (operation.cleanSaves) {
        const std::vector<std::string> lines = Split(references.clean[operation.setFile], '\n');
        ASSERT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& line) { return StartsWith(line, operation.cleanSaves); }))
            << "the clean run under the limit of " << operation.memoryLimit << " bytes did not compute \""
            << operation.cleanSaves << "...\"\n" << references.clean[operation.setFile] << clean.output;
    }
    references.cleanOutput = clean.output;
    const long allocations = std::atol(ReadFile(count.string()).c_str());
    ASSERT_GT(allocations, 0) << "the clean run counted no allocation";
    if (operation.writes) {
        ASSERT_FALSE(SameFile(Find(references.clean, operation.writes), Find(references.original, operation.writes)))
            << "the clean run did not write " << operation.writes << "\n" << clean.output;
    }

    // The rows an upload that stops at result row r saves: the clean upload
    // of the rows before it. The results file itself is never written.
    if (operation.resultsFile) {
        const long rows = static_cast<long>(Split(ReadFile(kFixtures + "/" + operation.resultsFile), '\n').size());
        for (long r = 1; r <= rows; ++r) {
            const fs::path folder = scratch.Path() / ("cut" + std::to_string(r));
            Lay(folder, r - 1);
            const ProgramRun cut = RunQuandrel(folder, scratch.Path() / "cut.out", operation.arguments, {});
            ASSERT_EQ(cut.exitCode, 0) << cut.output;
            State state = FolderState(folder);
            state[operation.resultsFile] = references.original.at(operation.resultsFile);
            references.cutBefore[r] = std::move(state);
        }
    }
    // The checks hold for the clean run itself.
    for (const Problem& problem : Judge(operation, references, clean, references.clean))
        ADD_FAILURE() << "the clean run: " << problem.kind << "\n" << problem.detail;

    std::vector<Job> jobs;
    for (long k = 1; k <= allocations; ++k) {
        jobs.push_back({k, false});
        jobs.push_back({k, true});
    }
    std::vector<Verdict> verdicts(jobs.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t j = next++; j < jobs.size(); j = next++) {
            const Job& job = jobs[j];
            const fs::path folder = scratch.Path() / ("run" + std::to_string(j));
            const fs::path output = scratch.Path() / ("run" + std::to_string(j) + ".out");
            Lay(folder);
            std::vector<std::string> settings = {"FAILALLOC_AT=" + std::to_string(job.k)};
            if (job.from) settings.push_back("FAILALLOC_FROM=1");
            Verdict& verdict = verdicts[j];
            verdict.job = job;
            verdict.run = RunQuandrel(folder, output, operation.arguments, Preload(settings));
            verdict.problems = Judge(operation, references, verdict.run, FolderState(folder));
            if (verdict.problems.empty()) verdict.run.output.clear();
            std::error_code ignored;
            fs::remove_all(folder, ignored);
            fs::remove(output, ignored);
        }
    };
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w) threads.emplace_back(work);
    for (std::thread& thread : threads) thread.join();

    // Every failing run by the class of its first problem: a count, the
    // first runs, and the whole story of the first run of each class (the
    // diff is against the clean run's file).
    std::map<std::string, std::vector<const Verdict*>> byKind;
    std::vector<std::string> order;
    for (const Verdict& verdict : verdicts) {
        if (verdict.problems.empty()) continue;
        const std::string& kind = verdict.problems.front().kind;
        if (!byKind.count(kind)) order.push_back(kind);
        byKind[kind].push_back(&verdict);
    }
    size_t failing = 0;
    for (const auto& entry : byKind) failing += entry.second.size();
    if (failing == 0) return;
    std::ostringstream summary;
    summary << operation.name << " (quandrel";
    for (const std::string& argument : operation.arguments) summary << " " << argument;
    summary << "): " << failing << " of " << jobs.size() << " runs fail (" << allocations
            << " allocations, each failed alone (\"at k\") and with every later one (\"from k\")).\n";
    for (const std::string& kind : order) {
        const std::vector<const Verdict*>& runs = byKind[kind];
        summary << "\n* " << kind << ": " << runs.size() << " runs:";
        for (size_t i = 0; i < runs.size() && i < 10; ++i) summary << (i ? ", " : " ") << JobName(runs[i]->job);
        if (runs.size() > 10) summary << ", ...";
        const Verdict& first = *runs.front();
        summary << "\n  " << operation.name << ", " << JobName(first.job) << ": exit code " << first.run.exitCode;
        if (first.run.signal) summary << ", signal " << first.run.signal;
        summary << "\n  problems:";
        for (const Problem& problem : first.problems) summary << "\n  - " << problem.kind;
        summary << "\n  output:\n" << LastLines(first.run.output, 40) << "\n";
        for (const Problem& problem : first.problems)
            if (!problem.detail.empty()) summary << problem.detail << (problem.detail.back() == '\n' ? "" : "\n");
    }
    ADD_FAILURE() << summary.str();
}

INSTANTIATE_TEST_SUITE_P(Operations, AllocationFailure, testing::ValuesIn(kOperations),
                         [](const testing::TestParamInfo<Operation>& p) { return std::string(p.param.name); });

// The allocations a run makes before it opens its set file: the program's
// own start (its constants, the command line) and the guard of the whole
// operation. Each, failing alone or with every later one, ends the run
// normally with a word of memory, and leaves the folder as it was.
TEST(AllocationFailureAtStart, EachAllocationBeforeTheSetFileEndsTheRunWithAWordOfMemory)
{
#ifndef QUANDREL_FAILALLOC
    GTEST_SKIP() << "This build has no allocator to preload (a sanitizer's allocator cannot be replaced): no "
                    "allocation is made to fail.";
#else
    const std::string library = QUANDREL_FAILALLOC;
    if (!fs::is_regular_file(library))
        GTEST_SKIP() << "The allocator to preload is not built (" << library << "): no allocation is made to fail.";
    const std::string fixtures = std::string(QUANDREL_TEST_DATA) + "/allocfail";
    const std::vector<std::string> arguments = {"S.csv", "R.csv"};
    ScratchFolder scratch;
    const State original = FolderState(fixtures);

    // How many allocations come before the set file: those counted from the
    // start less those counted from it.
    auto counted = [&](const char* start) {
        const fs::path folder = scratch.Path() / (std::string("count-") + start);
        fs::copy(fixtures, folder, fs::copy_options::recursive);
        const fs::path count = scratch.Path() / (std::string("count-") + start + ".txt");
        const ProgramRun run = RunQuandrel(folder, scratch.Path() / "count.out", arguments,
                                           {"LD_PRELOAD=" + library, std::string("FAILALLOC_START=") + start,
                                            "FAILALLOC_COUNT=" + count.string()});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return std::atol(ReadFile(count.string()).c_str());
    };
    const long before = counted("now") - counted("csv");
    ASSERT_GT(before, 0) << "no allocation comes before the set file is opened";

    for (long k = 1; k <= before; ++k) {
        for (const bool from : {false, true}) {
            SCOPED_TRACE(std::string(from ? "from " : "at ") + std::to_string(k));
            const fs::path folder = scratch.Path() / "run";
            fs::remove_all(folder);
            fs::copy(fixtures, folder, fs::copy_options::recursive);
            std::vector<std::string> settings = {"LD_PRELOAD=" + library, "FAILALLOC_START=now",
                                                 "FAILALLOC_AT=" + std::to_string(k)};
            if (from) settings.push_back("FAILALLOC_FROM=1");
            const ProgramRun run = RunQuandrel(folder, scratch.Path() / "run.out", arguments, settings);
            EXPECT_EQ(run.exitCode, 0) << "signal " << run.signal << "\n" << run.output;
            EXPECT_TRUE(SaysMemory(run.output)) << run.output;
            EXPECT_TRUE(FolderState(folder) == original) << run.output;
        }
    }
#endif
}

}  // namespace
