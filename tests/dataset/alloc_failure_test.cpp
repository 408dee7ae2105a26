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
// The fixtures (tests/data/allocfail) are two Patterson instances, a
// resource set of the second, and a SAT-based instance: a few hundred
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
    // A file the clean run writes anew (nullptr: none), so that no fixture
    // that stopped meaning anything passes unnoticed.
    const char* writes = nullptr;
};

void PrintTo(const Operation& operation, std::ostream* out) { *out << operation.name; }

// S.csv: pat1 and pat2 with their indicators, pat1 with an upper bound of
// an earlier upload that a reset takes away, beside a best-known-solutions
// file with a solution of pat2. R.csv claims new upper bounds with schedules
// for both and a new lower bound for pat1. RS.csv, never reset: pat2 under
// the resource set of res.txt, then pat1. SAT.csv: the SAT-based sat.rcs,
// which SAT_R.csv improves twice, each claim with its literals and starts.
const Operation kOperations[] = {
    {"Reset", {"S.csv", "reset", "dataPath:./:./"}, "S.csv", nullptr, true, "S.csv"},
    {"Statistics", {"S.csv"}, "S.csv"},
    {"UploadWithPSPLIBReport", {"S.csv", "R.csv", "PSPLIB"}, "S.csv", "R.csv", false, "S_UB_pat1.rcp.txt"},
    {"UploadWithKORVAXReport", {"S.csv", "R.csv", "KORVAX"}, "S.csv", "R.csv", false, "S_KORVAXreport.txt"},
    {"Generation", {"S.csv", "G"}, "S.csv", nullptr, false, "G2.rcp"},
    {"Subset", {"S.csv", "Sub.csv", "1-2"}, "S.csv", nullptr, false, "Sub.csv"},
    {"ResetOfARowWithAResourceSet", {"RS.csv", "reset", "dataPath:./:./"}, "RS.csv", nullptr, true, "RS.csv"},
    {"ClaimOnASATBasedInstance", {"SAT.csv", "SAT_R.csv"}, "SAT.csv", "SAT_R.csv", false, "SAT_BKS.csv"},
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

// A row that did not fit: its reference cells, then -1 in every cell the
// clean run fills.
bool IsUnfitRow(const std::vector<std::string>& cells, const std::vector<std::string>& cleanCells)
{
    if (cells.size() != cleanCells.size() || cells.size() < 5) return false;
    if (!std::equal(cells.begin(), cells.begin() + 4, cleanCells.begin())) return false;
    return std::all_of(cells.begin() + 4, cells.end(), [](const std::string& cell) { return cell == "-1"; });
}

// A reset set file whose rows are the clean run's, except rows of instances
// the run said did not fit, which hold -1 cells or their old cells.
bool RowsAsSaid(const std::string& original, const std::string& clean, const std::string& written,
                const std::set<std::string>& unfit)
{
    if (unfit.empty()) return false;
    std::map<std::string, std::string> oldRows;
    for (const std::string& line : Split(original, '\n')) oldRows.emplace(Split(line, ';')[0], line);
    const std::vector<std::string> lines = Split(written, '\n'), cleanLines = Split(clean, '\n');
    if (lines.size() != cleanLines.size()) return false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == cleanLines[i]) continue;
        const std::vector<std::string> cells = Split(lines[i], ';'), cleanCells = Split(cleanLines[i], ';');
        const std::string& id = cells[0];
        if (id != cleanCells[0] || !unfit.count(id)) return false;
        const auto old = oldRows.find(id);
        if ((old == oldRows.end() || old->second != lines[i]) && !IsUnfitRow(cells, cleanCells)) return false;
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

    // An upload's files go together: no report is put in place by an upload
    // whose set file was not saved, and one whose set file was saved leaves
    // every file of the state it matched, its reports and BKS file included.
    if (matched && operation.resultsFile) {
        const std::string bks = BKSName(operation.setFile);
        const bool setSaved = !SameFile(Find(after, operation.setFile), Find(references.original, operation.setFile));
        for (const auto& entry : after) {
            if (!setSaved && entry.first != bks && !Find(references.original, entry.first))
                problems.push_back({"a report of an upload whose set file was not saved",
                                    Difference(entry.first, nullptr, &entry.second, "the set file was not saved")});
        }
        if (setSaved && after != *matched)
            problems.push_back({"an upload saved in part", FirstDifference(references, after, false)});
    }

    if (after != references.clean && !SaysMemory(run.output))
        problems.push_back({"files differ from the clean run's without a word of memory",
                            FirstDifference(references, after, false)});

    if (run.output != references.cleanOutput && !SaysMemory(run.output))
        problems.push_back({"output unlike the clean run's without a word of memory", ""});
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

std::string LastLines(const std::string& text, size_t count)
{
    size_t start = text.size();
    for (size_t lines = 0; start > 0 && lines <= count; --start)
        if (text[start - 1] == '\n') ++lines;
    return (start > 0 ? "[...]\n" : "") + text.substr(start == 0 ? 0 : start + 1);
}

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
    ASSERT_FALSE(SaysMemory(clean.output)) << clean.output;
    references.clean = FolderState(scratch.Path() / "clean");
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
        summary << "\n  output:\n" << LastLines(first.run.output, 20) << "\n";
        for (const Problem& problem : first.problems)
            if (!problem.detail.empty()) summary << problem.detail << (problem.detail.back() == '\n' ? "" : "\n");
    }
    ADD_FAILURE() << summary.str();
}

INSTANTIATE_TEST_SUITE_P(Operations, AllocationFailure, testing::ValuesIn(kOperations),
                         [](const testing::TestParamInfo<Operation>& p) { return std::string(p.param.name); });

}  // namespace
