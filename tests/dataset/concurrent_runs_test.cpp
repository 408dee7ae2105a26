// Runs of Quandrel on one set file at the same time. Each run that rewrites
// the set file waits while another one does, says so, and then works on
// what that run saved: concurrent uploads leave the files that the same
// uploads leave one after the other, in the order they took their turns. A
// run killed while it holds the set file stops no later run.
//
// The test makes the runs overlap by holding the set file's lock itself
// while they start, as another run would, and lets go only once every run
// has said that it waits.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "DatasetTestSupport.h"
#include "QuandrelRunSupport.h"

namespace {

namespace fs = std::filesystem;
using dataset_test::FolderFiles;
using dataset_test::InstanceRows;
using dataset_test::ReadFile;
using dataset_test::ScratchFolder;
using dataset_test::WriteFile;

// Eight Patterson instances, their reset set S.csv and R.csv, a serial
// schedule for each.
const fs::path kData = fs::path(QUANDREL_TEST_DATA) / "concurrent";

const char* const kWaiting = "\nWaiting for another run on S.csv.\n";

// A folder holding the fixture's files, and the schedules of R.csv split by
// instance into results files P1.csv, P2.csv ..., one per part, the k-th of
// them by its own author "Part k".
void Prepare(const fs::path& folder, int parts)
{
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(kData)) fs::copy_file(entry.path(), folder / entry.path().filename());
    const std::vector<std::string> lines = benchmark_test::Lines(ReadFile((kData / "R.csv").string()));
    const size_t firstClaim = 4;
    const size_t claims = lines.size() - firstClaim;
    for (int k = 1; k <= parts; ++k) {
        std::string text = "# Author(s);Part " + std::to_string(k) + "\n";
        for (size_t line = 1; line < firstClaim; ++line) text += lines[line] + "\n";
        for (size_t claim = claims * (k - 1) / parts; claim < claims * k / parts; ++claim)
            text += lines[firstClaim + claim] + "\n";
        WriteFile((folder / ("P" + std::to_string(k) + ".csv")).string(), text);
    }
}

// Quandrel started in folder and left running; its standard output is read
// as it comes, its standard input is a pipe the test may keep open.
class Started {
public:
    Started(const fs::path& folder, const std::vector<std::string>& arguments)
    {
        std::vector<std::string> words = {std::string(QUANDREL_BIN) + "/quandrel"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        const std::string where = folder.string();
        // Every end is closed in the other runs, so that each output ends
        // with its own run.
        int out[2], in[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipes for a run";
            return;
        }
        std::fflush(stdout);
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(where.c_str()) == 0 && dup2(in[0], STDIN_FILENO) >= 0 && dup2(out[1], STDOUT_FILENO) >= 0)
                execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        close(in[0]);
        output_ = out[0];
        input_ = in[1];
    }
    ~Started()
    {
        if (pid_ > 0) Kill();
        if (output_ >= 0) close(output_);
        if (input_ >= 0) close(input_);
    }

    // Reads until the output holds text; false when the run ended first.
    bool ReadUntil(const std::string& text)
    {
        while (said_.find(text) == std::string::npos)
            if (!ReadSome()) return false;
        return true;
    }
    // Everything the run printed, once it ended by itself.
    std::string Finish()
    {
        if (input_ >= 0) close(input_);
        input_ = -1;
        while (ReadSome()) {
        }
        int status = 0;
        EXPECT_EQ(waitpid(pid_, &status, 0), pid_);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said_;
        pid_ = -1;
        return said_;
    }
    void Kill()
    {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    bool ReadSome()
    {
        char buffer[4096];
        ssize_t got;
        while ((got = read(output_, buffer, sizeof buffer)) < 0 && errno == EINTR) {
        }
        if (got <= 0) return false;
        said_.append(buffer, static_cast<size_t>(got));
        return true;
    }

    pid_t pid_ = -1;
    int output_ = -1;
    int input_ = -1;
    std::string said_;
};

// The test as another run that holds a file's lock: an open file of its own,
// closed in the runs it starts, so that only Release lets the lock go.
class OtherRun {
public:
    explicit OtherRun(const fs::path& file) : fd_(open(file.c_str(), O_RDONLY | O_CLOEXEC))
    {
        EXPECT_GE(fd_, 0) << file;
        EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0) << file;
    }
    ~OtherRun() { Release(); }

    // Saves text as the new version of file as the programs save it: the new
    // file is locked before it takes the name, then the old lock goes.
    void Save(const fs::path& file, const std::string& text)
    {
        const fs::path next = file.string() + ".next";
        WriteFile(next.string(), text);
        const int locked = open(next.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(flock(locked, LOCK_EX | LOCK_NB), 0);
        fs::rename(next, file);
        Release();
        fd_ = locked;
    }
    void Release()
    {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

std::vector<std::string> FileNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The parts in the order their record-set blocks stand in a set file: the
// order in which the uploads saved it.
std::vector<int> RecordOrder(const std::string& setText)
{
    std::vector<int> order;
    const std::vector<std::string> lines = benchmark_test::Lines(setText);
    for (size_t k = 0; k + 1 < lines.size(); ++k)
        if (lines[k].rfind("ID;", 0) == 0 && dataset_test::Cells(lines[k]).size() == 2 &&
            lines[k + 1].rfind("# Author(s);Part ", 0) == 0)
            order.push_back(std::stoi(lines[k + 1].substr(17)));
    return order;
}

class ConcurrentUploads : public testing::TestWithParam<int> {
protected:
    ScratchFolder scratch;
};

// Every run waits while the test holds the set file, then all go at once.
// Every upper bound and every BKS row of every part is kept: the files are
// those the same uploads leave one after the other in the order they saved,
// and each run printed what it prints alone, after saying that it waited.
TEST_P(ConcurrentUploads, LeaveWhatTheyLeaveOneAfterTheOther)
{
    const int parts = GetParam();
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path together = scratch.Path() / ("together" + std::to_string(round));
        const fs::path alone = scratch.Path() / ("alone" + std::to_string(round));
        Prepare(together, parts);
        Prepare(alone, parts);

        std::vector<std::unique_ptr<Started>> runs;
        {
            OtherRun holder(together / "S.csv");
            for (int k = 1; k <= parts; ++k)
                runs.push_back(std::make_unique<Started>(together,
                                                         std::vector<std::string>{"S.csv", "P" + std::to_string(k) + ".csv"}));
            for (auto& run : runs) ASSERT_TRUE(run->ReadUntil(kWaiting));
        }
        std::vector<std::string> outputs;
        for (auto& run : runs) outputs.push_back(run->Finish());

        const std::string set = ReadFile((together / "S.csv").string());
        std::vector<int> order = RecordOrder(set);
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> everyPart(static_cast<size_t>(parts));
        std::iota(everyPart.begin(), everyPart.end(), 1);
        ASSERT_EQ(sorted, everyPart) << set;
        for (const auto& [id, cells] : InstanceRows(set)) EXPECT_NE(cells[kColUBRef], "Sum PT") << "instance " << id;
        EXPECT_EQ(benchmark_test::Lines(ReadFile((together / "S_BKS.csv").string())).size(), 7u + 8u);

        for (int k : order) {
            const std::string said = dataset_test::RunQuandrel(alone, "S.csv P" + std::to_string(k) + ".csv");
            EXPECT_EQ(outputs[static_cast<size_t>(k - 1)], kWaiting + said) << "part " << k;
        }
        EXPECT_EQ(FolderFiles(together), FolderFiles(alone));
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, ConcurrentUploads, testing::Values(2, 4),
                         [](const testing::TestParamInfo<int>& p) { return std::to_string(p.param) + "Uploads"; });

// A run whose instance folder is wrong holds the set file while it asks for
// the folder: the next upload waits for it. Killed there, it leaves neither
// a lock nor a file behind: the next upload saves, and the one after it
// does not even wait.
TEST(ConcurrentRuns, ARunKilledWhileItHoldsTheSetFileStopsNoLaterRun)
{
    ScratchFolder scratch;
    const fs::path folder = scratch.Path();
    Prepare(folder, 2);
    std::vector<std::string> names = FileNames(folder);
    names.push_back("S_BKS.csv");
    std::sort(names.begin(), names.end());

    Started asking(folder, {"S.csv", "P1.csv", "dataPath:missing/"});
    ASSERT_TRUE(asking.ReadUntil("\nPath to morphology instances: "));
    Started waiting(folder, {"S.csv", "P2.csv"});
    ASSERT_TRUE(waiting.ReadUntil(kWaiting));
    asking.Kill();
    const std::string said = waiting.Finish();
    EXPECT_NE(said.find("\nResults saved in S.csv"), std::string::npos) << said;
    // No file is left behind, temporary or other.
    EXPECT_EQ(FileNames(folder), names);

    const std::string next = dataset_test::RunQuandrel(folder, "S.csv P1.csv");
    EXPECT_EQ(next.find("Waiting"), std::string::npos) << next;
    EXPECT_NE(next.find("\nResults saved in S.csv"), std::string::npos) << next;
    EXPECT_EQ(RecordOrder(ReadFile((folder / "S.csv").string())), (std::vector<int>{2, 1}));
}

// Every operation that rewrites a file of a set waits while another run
// holds it, and then works on the version that run saved: it prints what it
// prints on that version alone, after saying that it waited, and leaves the
// same files.
struct Rewrite {
    const char* name;
    std::vector<std::string> arguments;
    const char* locked;  // the file another run holds and saves
};

void PrintTo(const Rewrite& rewrite, std::ostream* out) { *out << rewrite.name; }

class Rewrites : public testing::TestWithParam<Rewrite> {
protected:
    ScratchFolder scratch;
};

TEST_P(Rewrites, WaitForTheRunBeforeAndWorkOnWhatItSaved)
{
    const Rewrite& rewrite = GetParam();
    const std::string locked = rewrite.locked;
    const std::string waiting = "\nWaiting for another run on " + locked + ".\n";
    // The version the other run saves: the set after an upload of its own,
    // with a new row that the initiation fills. Its BKS file is there from
    // the start.
    const fs::path before = scratch.Path() / "before";
    Prepare(before, 2);
    dataset_test::RunQuandrel(before, "S.csv P2.csv");
    std::string saved = ReadFile((before / "S.csv").string());
    saved.insert(saved.find("# Record sets:"), "9;pat1.rcp;0;0;0;0;0;0;0;0;0;0;0\n");
    const std::string set = ReadFile((kData / "S.csv").string());

    const fs::path held = scratch.Path() / "held";
    const fs::path alone = scratch.Path() / "alone";
    for (const fs::path& folder : {held, alone}) {
        Prepare(folder, 2);
        fs::copy_file(before / "S_BKS.csv", folder / "S_BKS.csv");
    }
    WriteFile((held / locked).string(), set);
    WriteFile((alone / locked).string(), saved);

    std::string said;
    {
        OtherRun other(held / locked);
        Started run(held, rewrite.arguments);
        ASSERT_TRUE(run.ReadUntil(waiting));
        other.Save(held / locked, saved);
        other.Release();
        said = run.Finish();
    }
    std::string arguments;
    for (const std::string& argument : rewrite.arguments) arguments += " " + argument;
    EXPECT_EQ(said, waiting + dataset_test::RunQuandrel(alone, arguments));
    EXPECT_NE(ReadFile((alone / locked).string()), saved) << "the operation rewrote nothing";
    EXPECT_EQ(FolderFiles(held), FolderFiles(alone));
}

INSTANTIATE_TEST_SUITE_P(
    Operations, Rewrites,
    testing::Values(Rewrite{"Initiation", {"S.csv"}, "S.csv"}, Rewrite{"Reset", {"S.csv", "reset"}, "S.csv"},
                    Rewrite{"Upload", {"S.csv", "P1.csv"}, "S.csv"},
                    Rewrite{"SolutionCheck", {"S.csv", "P1.csv", "checkSolution:1"}, "S.csv"},
                    Rewrite{"SubsetOverAnExistingSet", {"S.csv", "T.csv", "1-3"}, "T.csv"}),
    [](const testing::TestParamInfo<Rewrite>& p) { return std::string(p.param.name); });

}  // namespace
