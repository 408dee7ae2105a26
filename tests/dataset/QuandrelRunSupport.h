// Running the built Quandrel on a folder and reading the cells of its set
// files: shared by the acceptance tests that drive the whole program.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "benchmark_schedules.h"

namespace dataset_test {

// The non-empty cells of a set-file line, split at ';'.
inline std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    for (char c : line + ";") {
        if (c == ';') {
            if (!cell.empty()) cells.push_back(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    return cells;
}

// A set file's instance rows by ID: the lines of at least 13 cells whose ID
// is 1 or more.
inline std::map<long, std::vector<std::string>> InstanceRows(const std::string& setText)
{
    std::map<long, std::vector<std::string>> rows;
    for (const std::string& line : benchmark_test::Lines(setText)) {
        std::vector<std::string> cells = Cells(line);
        if (cells.size() >= 13 && std::atol(cells[0].c_str()) >= 1) rows[std::atol(cells[0].c_str())] = cells;
    }
    return rows;
}

// Quandrel's output for arguments, run in folder with no input; a failing
// exit status fails the running test.
inline std::string RunQuandrel(const std::filesystem::path& folder, const std::string& arguments)
{
    const std::string command =
        "cd '" + folder.string() + "' && '" + std::string(QUANDREL_BIN) + "/quandrel' " + arguments + " </dev/null";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return output;
}

// A test over the public benchmark sets of the shared data folder, `data`.
// Without that folder the test says where it looked and is skipped.
template <class Param>
class SharedDataTest : public testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        if (!std::filesystem::is_directory(data))
            GTEST_SKIP() << "The benchmark sets are not here (" << data.string() << "): nothing to accept.";
    }

    const std::filesystem::path data = QUANDREL_SHARED_DATA;
};

// The names of the files in folder with the extension, sorted.
inline std::vector<std::string> SortedFiles(const std::filesystem::path& folder, const std::string& extension)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == extension) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace dataset_test
