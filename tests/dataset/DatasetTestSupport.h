// Files and folders for the dataset tests: each test writes what it reads
// into a fresh folder of its own under the system's temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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

// A table read from text by the CSV reader, through a real file.
inline void LoadText(CSVTable& table, const ScratchFolder& folder, const std::string& text,
                     const char* separators = ";")
{
    std::string path = folder / "input.csv";
    WriteFile(path, text);
    FILE* file = HostOpen(path.c_str(), "rt");
    ASSERT_NE(file, nullptr);
    LoadCSVFile(table, file, separators);
    std::fclose(file);
}

}  // namespace dataset_test
