// Running the built Quandrel on a folder and reading the cells of its set
// files: shared by the acceptance tests that drive the whole program.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace dataset_test
