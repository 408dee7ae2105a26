// Files and folders for the dataset tests: each test writes what it reads
// into a fresh folder of its own under the system's temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dataset/CSV.h"
#include "dataset/SetFile.h"
#include "engine/Host.h"

namespace dataset_test {

// A fresh, empty folder named after the running test, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder()
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps two test programs (a normal and a sanitizer
        // build) that run at the same time out of each other's folders.
        path_ = std::filesystem::temp_directory_path() /
                ("quandrel_dataset_" + std::to_string(getpid()) + "_" + name);
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }

    // The full path of file inside the folder.
    std::string operator/(const std::string& file) const { return (path_ / file).string(); }
    // The folder as a prefix, with its trailing separator.
    std::string Prefix() const { return path_.string() + "/"; }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A scratch folder that is also the working folder, so that instance files
// are found in the default folder "./" whatever set file the process read
// before; the set folders are forgotten, simplification is on and standard
// input is empty (a missing file is given up at once). The working folder
// and simplification are put back at the end.
class WorkingScratch : public ScratchFolder {
public:
    WorkingScratch() : oldFolder_(std::filesystem::current_path())
    {
        std::filesystem::current_path(Path());
        ResetSetFolders();
        g_simplify = 1;
        if (!std::freopen("/dev/null", "r", stdin)) ADD_FAILURE() << "standard input cannot be emptied";
    }
    ~WorkingScratch()
    {
        std::filesystem::current_path(oldFolder_);
        g_simplify = 1;
    }

private:
    std::filesystem::path oldFolder_;
};

inline void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file of a folder with its bytes.
inline std::map<std::string, std::string> FolderFiles(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadFile(entry.path().string());
    return files;
}

// Runs step in a child process under a limit of the system's (setrlimit's
// resource, both its soft and hard limit), and returns what the step printed
// on standard output. step must not assert: the child's results are not
// counted.
inline std::string RunWithLimit(int resource, rlim_t limit, const std::function<void()>& step)
{
    int ends[2];
    if (pipe(ends) != 0) {
        ADD_FAILURE() << "no pipe for the child's output";
        return "";
    }
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        dup2(ends[1], STDOUT_FILENO);
        close(ends[1]);
        // The system ends a process that writes past a file size limit
        // unless it ignores the signal; then the write fails with EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limits{limit, limit};
        setrlimit(resource, &limits);
        step();
        std::fflush(stdout);
        _exit(0);
    }
    close(ends[1]);
    std::string output;
    char buffer[4096];
    ssize_t got;
    while ((got = read(ends[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(got));
    close(ends[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with status " << status;
    return output;
}

// Runs step in a child process whose files may not grow past limit bytes:
// a write beyond it fails, as on a full disk, while the step goes on.
inline std::string RunWithFileSizeLimit(rlim_t limit, const std::function<void()>& step)
{
    return RunWithLimit(RLIMIT_FSIZE, limit, step);
}

using Rows = std::vector<std::vector<std::string>>;

// The cells of a table as plain strings.
inline Rows TableRows(const CSVTable& table)
{
    Rows rows;
    for (int32_t r = 0; r < table.count; ++r) {
        rows.emplace_back();
        for (int32_t c = 0; c < table.items[r].count; ++c)
            rows.back().push_back(CellText(table.items[r], c));
    }
    return rows;
}

// A table read from text by the CSV reader, through a real file; notTextLine,
// when given, receives what the reader returned: the first line that goes on
// after a NUL byte or a carriage return, 0 when none does.
inline void LoadText(CSVTable& table, const ScratchFolder& folder, const std::string& text,
                     const char* separators = ";", int32_t* notTextLine = nullptr)
{
    std::string path = folder / "input.csv";
    WriteFile(path, text);
    FILE* file = HostOpen(path.c_str(), "rt");
    ASSERT_NE(file, nullptr);
    const CSVLoad load = LoadCSVFile(table, file, separators);
    EXPECT_EQ(load.error, 0);
    if (notTextLine) *notTextLine = load.notTextLine;
    std::fclose(file);
}

// What a shell command printed and how it ended: its exit code, -1 when it
// did not end by exiting (a signal).
struct CommandRun {
    std::string output;
    int exitCode = -1;
};

inline CommandRun RunCommand(const std::string& command)
{
    CommandRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
    const int status = pclose(pipe);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

// Whether /proc/self/mem fails every read at its start with EIO, as it does
// on Linux: a file that opens and cannot be read, without a failing disk.
inline bool ProcMemFailsItsReads()
{
    FILE* file = std::fopen("/proc/self/mem", "r");
    if (!file) return false;
    errno = 0;
    const bool fails = std::fgetc(file) == EOF && std::ferror(file) && errno == EIO;
    std::fclose(file);
    return fails;
}

}  // namespace dataset_test
