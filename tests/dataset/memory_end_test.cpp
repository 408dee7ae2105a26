// A console operation that memory ends before it saved anything says so, in
// the line that says memory ran out: the lines it printed before (a count of
// new bounds) are then not read as results taken. The allocator of
// tests/support/FailAlloc.h is preloaded into quandrel and fails the first
// allocation after the operation's first temporary file is made, before any
// file is put in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "DatasetTestSupport.h"

namespace {

using dataset_test::ReadFile;
using dataset_test::RunCommand;
using dataset_test::ScratchFolder;

namespace fs = std::filesystem;

struct SaveCase {
    const char* name;
    const char* arguments;
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

#ifdef QUANDREL_FAILALLOC
const char* const kLibrary = QUANDREL_FAILALLOC;
#else
const char* const kLibrary = "";
#endif

// On the allocation-failure fixtures: an upload that improves both
// instances, and a reset.
const SaveCase kSaveCases[] = {
    {"Upload", "S.csv R.csv"},
    {"Reset", "S.csv reset dataPath:./:./"},
};

class MemoryBeforeTheSave : public testing::TestWithParam<SaveCase> {
protected:
    void SetUp() override
    {
        if (!*kLibrary)
            GTEST_SKIP() << "This build has no allocator to preload (a sanitizer's allocator cannot be replaced): "
                            "no allocation is made to fail.";
        if (!fs::is_regular_file(kLibrary))
            GTEST_SKIP() << "The allocator to preload is not built (" << kLibrary << ").";
    }

    // Runs quandrel on a fresh copy of the fixtures in folder, with the
    // allocator settings before it; returns what it printed.
    std::string Run(const fs::path& folder, const std::string& settings) const
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy(kFixtures, folder, fs::copy_options::recursive);
        const dataset_test::CommandRun run = RunCommand("cd '" + folder.string() + "' && " + settings + " '" +
                                                        QUANDREL_BIN + "/quandrel' " + GetParam().arguments +
                                                        " </dev/null 2>&1");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return run.output;
    }

    // The allocator preloaded, counting from the first temporary file made.
    static std::string Preloaded(const char* settings)
    {
        return std::string("LD_PRELOAD='") + kLibrary + "' FAILALLOC_START=save " + settings;
    }

    const std::string kFixtures = std::string(QUANDREL_TEST_DATA) + "/allocfail";
};

TEST_P(MemoryBeforeTheSave, SaysNothingWasSavedAfterTheLinesBeforeIt)
{
    ScratchFolder scratch;
    const std::string clean = Run(scratch.Path() / "clean", "");
    const size_t saved = clean.find("\nResults saved in S.csv");
    ASSERT_NE(saved, std::string::npos) << clean;
    ASSERT_NE(clean.find("\nNew results:"), std::string::npos) << clean;

    const fs::path folder = scratch.Path() / "run";
    const std::string output = Run(folder, Preloaded("FAILALLOC_AT=1"));
    EXPECT_EQ(output, clean.substr(0, saved) + "\nOut of memory: nothing was saved.\n");
    for (const auto& entry : fs::directory_iterator(kFixtures)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(ReadFile((folder / name).string()), ReadFile(entry.path().string())) << name;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
              std::distance(fs::directory_iterator(kFixtures), fs::directory_iterator()));
}

INSTANTIATE_TEST_SUITE_P(Operations, MemoryBeforeTheSave, testing::ValuesIn(kSaveCases),
                         [](const testing::TestParamInfo<SaveCase>& p) { return std::string(p.param.name); });

}  // namespace
