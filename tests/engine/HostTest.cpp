#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <ostream>

#include "engine/Host.h"
#include "tests/engine/FailingStream.h"

namespace {

// Reads every line of a file opened by HostOpen.
std::vector<std::string> ReadAll(const std::string& path)
{
    std::vector<std::string> lines;
    FILE* file = HostOpen(path.c_str(), "rt");
    if (!file) return lines;
    std::string line;
    while (HostReadLine(file, line)) lines.push_back(line);
    std::fclose(file);
    return lines;
}

// A scratch file of its own per test process: the tests run in parallel.
std::string Scratch(const char* name)
{
    return ::testing::TempDir() + "host_" + std::to_string(getpid()) + "_" + name;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// A folder of its own, so that a left-over temporary file would show.
std::string ScratchFolder()
{
    std::string pattern = ::testing::TempDir() + "host_dir_XXXXXX";
    const char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    return names;
}

std::string Backslashed(std::string path)
{
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

}  // namespace

TEST(Host, PathTurnsBackslashesIntoSlashes)
{
    EXPECT_EQ(HostPath(".\\data\\j30.sm"), "./data/j30.sm");
    EXPECT_EQ(HostPath("a/b\\c"), "a/b/c");
    EXPECT_EQ(HostPath(""), "");
    EXPECT_EQ(HostPath(nullptr), "");
    EXPECT_STREQ(kHostDefaultFolder, "./");
}

TEST(Host, FixtureWithByteOrderMarkAndCrLfReadsLikePlainLf)
{
    const std::string path = Backslashed(std::string(QUANDREL_TEST_DATA) + "/engine/bom_crlf.txt");
    EXPECT_EQ(ReadAll(path), (std::vector<std::string>{"alpha", "beta", "", "last line;no end"}));
}

TEST(Host, FileWithoutByteOrderMarkKeepsItsFirstBytes)
{
    const std::string path = std::string(QUANDREL_TEST_DATA) + "/engine/no_bom_lf.txt";
    EXPECT_EQ(ReadAll(path), (std::vector<std::string>{"plain", "second"}));
}

TEST(Host, LineEndsAndShortFiles)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"one byte", "x", {"x"}},
        {"two bytes", "ab", {"ab"}},
        {"bom only", "\xef\xbb\xbf", {}},
        {"partial bom", "\xef\xbbz\n", {"\xef\xbbz"}},
        {"bom later", "a\n\xef\xbb\xbf\n", {"a", "\xef\xbb\xbf"}},
        {"lf", "a\nb\n", {"a", "b"}},
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"mixed, no end", "a\r\nb\nc", {"a", "b", "c"}},
        {"blank lines", "\n\r\n\n", {"", "", ""}},
        {"cr at the end", "a\r", {"a"}},
    };
    for (const Case& c : cases) {
        const std::string path = Scratch("ends.txt");
        WriteBytes(path, c.bytes);
        EXPECT_EQ(ReadAll(path), c.lines) << c.name;
        std::remove(path.c_str());
    }
}

TEST(Host, LongLineIsReadWhole)
{
    const std::string path = Scratch("long.txt");
    const std::string longLine(10000, 'q');
    WriteBytes(path, "head\r\n" + longLine + "\r\ntail");
    const std::vector<std::string> lines = ReadAll(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "head");
    EXPECT_EQ(lines[1].size(), 10000u);
    EXPECT_EQ(lines[1], longLine);
    EXPECT_EQ(lines[2], "tail");
    std::remove(path.c_str());
}

TEST(Host, WriteAndAppendModesWithBackslashPaths)
{
    const std::string path = Scratch("written.txt");
    FILE* out = HostOpen(Backslashed(path).c_str(), "wt");
    ASSERT_NE(out, nullptr);
    std::fputs("one\n", out);
    std::fclose(out);
    FILE* more = HostOpen(Backslashed(path).c_str(), "at");
    ASSERT_NE(more, nullptr);
    std::fputs("two\n", more);
    std::fclose(more);

    // Written with plain LF line ends.
    FILE* raw = std::fopen(path.c_str(), "rb");
    ASSERT_NE(raw, nullptr);
    char bytes[16] = {};
    const size_t n = std::fread(bytes, 1, sizeof bytes, raw);
    std::fclose(raw);
    EXPECT_EQ(std::string(bytes, n), "one\ntwo\n");

    EXPECT_EQ(ReadAll(path), (std::vector<std::string>{"one", "two"}));
    std::remove(path.c_str());
}

TEST(Host, MissingFileDoesNotOpen)
{
    EXPECT_EQ(HostOpen(Scratch("missing\\nowhere.txt").c_str(), "rt"), nullptr);
    std::string line = "stale";
    FILE* empty = std::tmpfile();
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(HostReadLine(empty, line));
    EXPECT_EQ(line, "");
    std::fclose(empty);
}

TEST(Host, ReplaceFileWritesAWholeNewFile)
{
    const std::string folder = ScratchFolder();
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/set.csv";
    EXPECT_TRUE(HostReplaceFile(Backslashed(path).c_str(), [](FILE* file) {
        std::fputs("a;b\n", file);
        return true;
    }));
    EXPECT_EQ(ReadAll(path), (std::vector<std::string>{"a;b"}));
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"set.csv"}));

    // Replacing keeps the old file's permissions.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    EXPECT_TRUE(HostReplaceFile(path.c_str(), [](FILE* file) {
        std::fputs("c\n", file);
        return true;
    }));
    EXPECT_EQ(ReadAll(path), (std::vector<std::string>{"c"}));
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    std::remove(path.c_str());
    rmdir(folder.c_str());
}

TEST(Host, ReplaceFileThatFailsLeavesTheOldFile)
{
    const std::string folder = ScratchFolder();
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/set.csv";
    WriteBytes(path, "old\n");
    EXPECT_FALSE(HostReplaceFile(path.c_str(), [](FILE* file) {
        std::fputs("half written", file);
        return false;
    }));
    EXPECT_EQ(ReadAll(path), (std::vector<std::string>{"old"}));
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"set.csv"}));

    EXPECT_FALSE(HostReplaceFile("", [](FILE*) { return true; }));
    EXPECT_FALSE(HostReplaceFile((folder + "/no such folder/x.csv").c_str(), [](FILE*) { return true; }));
    std::remove(path.c_str());
    rmdir(folder.c_str());
}

namespace {

std::vector<std::string> SortedEntries(const std::string& folder)
{
    std::vector<std::string> names = FolderEntries(folder);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Memory that runs out while the text is written (the writer throws) leaves
// the old file and no temporary file, and the failure reaches the caller.
// Files replaced together stay as they were when a later one fails so.
TEST(Host, ReplaceFileWhoseWriterThrowsLeavesNothingBehind)
{
    const std::string folder = ScratchFolder();
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/set.csv";
    const std::string other = folder + "/set_BKS.csv";
    WriteBytes(path, "old\n");
    WriteBytes(other, "old bks\n");
    EXPECT_THROW(HostReplaceFile(path.c_str(),
                                 [](FILE* file) -> bool {
                                     std::fputs("half written", file);
                                     throw std::bad_alloc();
                                 }),
                 std::bad_alloc);
    EXPECT_EQ(ReadAll(path), (std::vector<std::string>{"old"}));
    EXPECT_EQ(SortedEntries(folder), (std::vector<std::string>{"set.csv", "set_BKS.csv"}));

    {
        HostReplacement first(other.c_str());
        ASSERT_TRUE(first.Prepare([](FILE* file) { return std::fputs("new bks\n", file) != EOF; }));
        HostReplacement second(path.c_str());
        EXPECT_THROW(second.Prepare([](FILE*) -> bool { throw std::bad_alloc(); }), std::bad_alloc);
    }
    EXPECT_EQ(ReadAll(other), (std::vector<std::string>{"old bks"}));
    EXPECT_EQ(ReadAll(path), (std::vector<std::string>{"old"}));
    EXPECT_EQ(SortedEntries(folder), (std::vector<std::string>{"set.csv", "set_BKS.csv"}));
    std::remove(path.c_str());
    std::remove(other.c_str());
    rmdir(folder.c_str());
}

// An appender adds to a file that is there, and only once told to: one that
// is opened and dropped, or one whose file is missing, changes nothing.
TEST(Host, AppenderAddsOnlyWhenCommittedAndCreatesNothing)
{
    const std::string folder = ScratchFolder();
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/report.txt";
    WriteBytes(path, "block 1\n");
    {
        HostAppender dropped;
        ASSERT_TRUE(dropped.Open(path.c_str()));
    }
    EXPECT_EQ(ReadAll(path), (std::vector<std::string>{"block 1"}));
    HostAppender appender;
    ASSERT_TRUE(appender.Open(path.c_str()));
    EXPECT_TRUE(appender.Append("block 2\n"));
    EXPECT_EQ(ReadAll(path), (std::vector<std::string>{"block 1", "block 2"}));
    EXPECT_FALSE(appender.Append("again\n"));

    HostAppender missing;
    EXPECT_FALSE(missing.Open((folder + "/none.txt").c_str()));
    EXPECT_FALSE(missing.Append("text\n"));
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"report.txt"}));
    std::remove(path.c_str());
    rmdir(folder.c_str());
}

namespace {

// Removes a scratch folder and everything in it (files and links only).
void RemoveFolder(const std::string& folder)
{
    for (const std::string& name : FolderEntries(folder)) unlink((folder + "/" + name).c_str());
    rmdir(folder.c_str());
}

bool WriteNew(FILE* file) { return std::fputs("new\n", file) != EOF; }

// A set file reached through a symbolic link: the file it names gets the new
// text, and the link stays a link. A dangling link creates its target.
TEST(HostReplace, FollowsASymbolicLink)
{
    const std::string folder = ScratchFolder();
    ASSERT_FALSE(folder.empty());
    WriteBytes(folder + "/real.csv", "old\n");
    ASSERT_EQ(symlink("real.csv", (folder + "/link.csv").c_str()), 0);
    ASSERT_EQ(symlink("later.csv", (folder + "/dangling.csv").c_str()), 0);
    EXPECT_TRUE(HostReplaceFile((folder + "/link.csv").c_str(), WriteNew));
    EXPECT_TRUE(HostReplaceFile((folder + "/dangling.csv").c_str(), WriteNew));
    struct stat info;
    ASSERT_EQ(lstat((folder + "/link.csv").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadAll(folder + "/real.csv"), (std::vector<std::string>{"new"}));
    EXPECT_EQ(ReadAll(folder + "/later.csv"), (std::vector<std::string>{"new"}));
    EXPECT_EQ(FolderEntries(folder).size(), 4u);
    RemoveFolder(folder);
}

// A loop of symbolic links names no file: nothing is written and both links
// stay links.
TEST(HostReplace, RefusesALoopOfLinks)
{
    const std::string folder = ScratchFolder();
    ASSERT_FALSE(folder.empty());
    ASSERT_EQ(symlink("b.csv", (folder + "/a.csv").c_str()), 0);
    ASSERT_EQ(symlink("a.csv", (folder + "/b.csv").c_str()), 0);
    EXPECT_FALSE(HostReplaceFile((folder + "/a.csv").c_str(), WriteNew));
    for (const char* name : {"/a.csv", "/b.csv"}) {
        struct stat info;
        ASSERT_EQ(lstat((folder + name).c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << name;
    }
    EXPECT_EQ(FolderEntries(folder).size(), 2u);
    RemoveFolder(folder);
}

// A file with a second hard link is written over in place: both names show
// the new text.
TEST(HostReplace, KeepsHardLinks)
{
    const std::string folder = ScratchFolder();
    ASSERT_FALSE(folder.empty());
    WriteBytes(folder + "/a.csv", "old text, longer than the new one\n");
    ASSERT_EQ(link((folder + "/a.csv").c_str(), (folder + "/b.csv").c_str()), 0);
    struct stat before, after;
    ASSERT_EQ(stat((folder + "/a.csv").c_str(), &before), 0);
    EXPECT_TRUE(HostReplaceFile((folder + "/a.csv").c_str(), WriteNew));
    ASSERT_EQ(stat((folder + "/a.csv").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(ReadAll(folder + "/b.csv"), (std::vector<std::string>{"new"}));
    EXPECT_EQ(FolderEntries(folder).size(), 2u);
    RemoveFolder(folder);
}

// A file without write permission is not written, whoever runs the program.
TEST(HostReplace, LeavesAReadOnlyFile)
{
    const std::string folder = ScratchFolder();
    ASSERT_FALSE(folder.empty());
    WriteBytes(folder + "/set.csv", "old\n");
    ASSERT_EQ(chmod((folder + "/set.csv").c_str(), 0444), 0);
    EXPECT_FALSE(HostReplaceFile((folder + "/set.csv").c_str(), WriteNew));
    EXPECT_EQ(ReadAll(folder + "/set.csv"), (std::vector<std::string>{"old"}));
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"set.csv"}));
    RemoveFolder(folder);
}

// The temporary file is named after the file and the process; the new file
// keeps the mode, owner and group of the old one (the owner only where the
// tests run with the right to give files away).
TEST(HostReplace, NamesItsTemporaryFileAndKeepsModeAndOwner)
{
    const std::string folder = ScratchFolder();
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/set.csv";
    WriteBytes(path, "old\n");
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(path.c_str(), 4321, 4322), 0);
    }
    ASSERT_EQ(chmod(path.c_str(), 0604), 0);
    std::vector<std::string> during;
    EXPECT_TRUE(HostReplaceFile(path.c_str(), [&](FILE* file) {
        during = FolderEntries(folder);
        return WriteNew(file);
    }));
    ASSERT_EQ(during.size(), 2u);
    const std::string temp = during[0] == "set.csv" ? during[1] : during[0];
    EXPECT_EQ(temp.rfind("set.csv.tmp-" + std::to_string(getpid()) + "-", 0), 0u) << temp;
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    if (root) {
        EXPECT_EQ(info.st_uid, 4321u);
        EXPECT_EQ(info.st_gid, 4322u);
    }
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"set.csv"}));
    RemoveFolder(folder);
}

// Opens an appender on path and, unless text is null, appends it.
void AppendTo(const std::string& path, const char* text)
{
    HostAppender appender;
    appender.Open(path.c_str());
    if (text) appender.Append(text);
}

// What a step does to the count of files changed: a file that was written
// counts once, a step that leaves every file as it was does not count.
struct ChangeCase {
    const char* name;
    void (*step)(const std::string& folder);
    int64_t counted;
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

const ChangeCase kChangeCases[] = {
    {"ReplacementCommitted", [](const std::string& folder) { HostReplaceFile((folder + "/a.csv").c_str(), WriteNew); },
     1},
    {"NewFileCreated", [](const std::string& folder) { HostReplaceFile((folder + "/new.csv").c_str(), WriteNew); },
     1},
    {"HardLinkedFileWrittenInPlace",
     [](const std::string& folder) {
         link((folder + "/a.csv").c_str(), (folder + "/b.csv").c_str());
         HostReplaceFile((folder + "/a.csv").c_str(), WriteNew);
     },
     1},
    {"WriterFails",
     [](const std::string& folder) { HostReplaceFile((folder + "/a.csv").c_str(), [](FILE*) { return false; }); }, 0},
    {"WriterThrows",
     [](const std::string& folder) {
         try {
             HostReplaceFile((folder + "/a.csv").c_str(), [](FILE*) -> bool { throw std::bad_alloc(); });
         } catch (const std::bad_alloc&) {
         }
     },
     0},
    {"ReplacementPreparedAndDropped",
     [](const std::string& folder) {
         HostReplacement dropped((folder + "/a.csv").c_str());
         dropped.Prepare(WriteNew);
     },
     0},
    {"ReadOnlyFileLeft",
     [](const std::string& folder) {
         chmod((folder + "/a.csv").c_str(), 0444);
         HostReplaceFile((folder + "/a.csv").c_str(), WriteNew);
     },
     0},
    {"TextAppended", [](const std::string& folder) { AppendTo(folder + "/a.csv", "more\n"); }, 1},
    {"AppenderOpenedAndDropped", [](const std::string& folder) { AppendTo(folder + "/a.csv", nullptr); }, 0},
    {"AppenderOfAMissingFile", [](const std::string& folder) { AppendTo(folder + "/none.txt", "text\n"); }, 0},
};

class HostFilesChangedByStep : public testing::TestWithParam<ChangeCase> {};

TEST_P(HostFilesChangedByStep, CountsEveryFileWrittenAndNothingElse)
{
    const std::string folder = ScratchFolder();
    ASSERT_FALSE(folder.empty());
    WriteBytes(folder + "/a.csv", "old\n");
    const int64_t before = HostFilesChanged();
    GetParam().step(folder);
    EXPECT_EQ(HostFilesChanged() - before, GetParam().counted);
    chmod((folder + "/a.csv").c_str(), 0644);
    RemoveFolder(folder);
}

INSTANTIATE_TEST_SUITE_P(Steps, HostFilesChangedByStep, testing::ValuesIn(kChangeCases),
                         [](const testing::TestParamInfo<ChangeCase>& p) { return std::string(p.param.name); });

// One file is one file whatever leads to it: another spelling of its path,
// a symbolic link, a second hard link. Two files with the same text are
// two, and a path that names nothing is no file.
TEST(HostSameFile, TellsOneFileFromTwo)
{
    const std::string folder = ScratchFolder();
    ASSERT_FALSE(folder.empty());
    const std::string a = folder + "/a.csv";
    WriteBytes(a, "same\n");
    WriteBytes(folder + "/copy.csv", "same\n");
    ASSERT_EQ(symlink("a.csv", (folder + "/symbolic.csv").c_str()), 0);
    ASSERT_EQ(link(a.c_str(), (folder + "/hard.csv").c_str()), 0);
    const struct {
        std::string other;
        bool same;
    } cases[] = {
        {a, true},
        {Backslashed(folder) + "\\a.csv", true},
        {folder + "/./a.csv", true},
        {folder + "/symbolic.csv", true},
        {folder + "/hard.csv", true},
        {folder + "/copy.csv", false},
        {folder + "/none.csv", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HostSameFile(a.c_str(), c.other.c_str()), c.same) << c.other;
        EXPECT_EQ(HostSameFile(c.other.c_str(), a.c_str()), c.same) << c.other;
    }
    EXPECT_FALSE(HostSameFile((folder + "/none.csv").c_str(), (folder + "/none.csv").c_str()));
    RemoveFolder(folder);
}

}  // namespace

// ---- a read that fails is no end of the file --------------------------------

namespace {

using test_streams::EndlessAfter;
using test_streams::ExitWithLittleRoom;
using test_streams::FailingAfter;

struct TextLineStep {
    HostTextLine result;
    std::string line;
    int error;
};

struct TextLineCase {
    const char* name;
    std::string text;
    bool fails;  // after text, the read fails with EIO; otherwise the file ends
    std::vector<TextLineStep> steps;
};

void PrintTo(const TextLineCase& c, std::ostream* out) { *out << c.name; }

using namespace std::string_literals;

const TextLineCase kTextLineCases[] = {
    {"LinesThenTheEnd", "a\nb", false,
     {{HostTextLine::line, "a", 0}, {HostTextLine::line, "b", 0}, {HostTextLine::end, "", 0}}},
    {"CarriageReturnsAreLeftToTheReader", "a\r\n", false,
     {{HostTextLine::line, "a\r", 0}, {HostTextLine::end, "", 0}}},
    {"FailureInTheMiddleOfALine", "a\nbc", true,
     {{HostTextLine::line, "a", 0}, {HostTextLine::failed, "bc", EIO}}},
    {"FailureAtALineEnd", "a\n", true, {{HostTextLine::line, "a", 0}, {HostTextLine::failed, "", EIO}}},
    {"FailureAtTheStart", "", true, {{HostTextLine::failed, "", EIO}}},
    // Nothing after the NUL byte is read: the next read starts right after it.
    {"NulEndsTheLine", "a\nb\0c\n"s, false,
     {{HostTextLine::line, "a", 0}, {HostTextLine::nul, "b", 0}, {HostTextLine::line, "c", 0}}},
    {"NulBeforeAFailure", "\0"s, true, {{HostTextLine::nul, "", 0}, {HostTextLine::failed, "", EIO}}},
};

class HostTextLines : public testing::TestWithParam<TextLineCase> {};

TEST_P(HostTextLines, TellTheEndFromAFailure)
{
    const TextLineCase& c = GetParam();
    FILE* file = c.fails ? FailingAfter(c.text) : std::tmpfile();
    ASSERT_NE(file, nullptr);
    if (!c.fails) {
        std::fwrite(c.text.data(), 1, c.text.size(), file);
        std::rewind(file);
    }
    for (const TextLineStep& step : c.steps) {
        std::string line = "stale";
        int error = -1;
        EXPECT_EQ(HostReadTextLine(file, line, error), step.result);
        EXPECT_EQ(line, step.line);
        EXPECT_EQ(error, step.error);
    }
    std::fclose(file);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostTextLines, testing::ValuesIn(kTextLineCases),
                         [](const testing::TestParamInfo<TextLineCase>& p) { return std::string(p.param.name); });

// A device that gives NUL bytes without end (/dev/zero, /dev/full, a binary
// file) is left after its first NUL: a few kilobytes of the stream's buffer.
TEST(HostTextLines, AnEndlessRunOfNulBytesIsLeftAtOnce)
{
    size_t* given = nullptr;
    FILE* file = EndlessAfter("ID;Type\n", std::string(1, '\0'), &given);
    ASSERT_NE(file, nullptr);
    std::string line;
    int error = -1;
    EXPECT_EQ(HostReadTextLine(file, line, error), HostTextLine::line);
    EXPECT_EQ(HostReadTextLine(file, line, error), HostTextLine::nul);
    EXPECT_EQ(line, "");
    EXPECT_LE(*given, size_t{1} << 16);
    std::fclose(file);
}

// getline took every failure for the end of the file: a failed read of a
// line is said by the stream's error indicator, and a line that memory
// cannot hold throws, as any allocation that fails does.
TEST(HostReadLine, AFailedReadIsNoEndOfTheFile)
{
    FILE* file = FailingAfter("a\r\nbc");
    ASSERT_NE(file, nullptr);
    std::string line;
    ASSERT_TRUE(HostReadLine(file, line));
    EXPECT_EQ(line, "a");
    // What came before the failure, then nothing; the indicator tells why.
    ASSERT_TRUE(HostReadLine(file, line));
    EXPECT_EQ(line, "bc");
    EXPECT_FALSE(HostReadLine(file, line));
    EXPECT_TRUE(std::ferror(file));
    EXPECT_FALSE(std::feof(file));
    std::fclose(file);
}

class HostReadingWithLittleMemory : public testing::Test {
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "a limited address space leaves no room for the address sanitizer";
#endif
    }
};

// An endless line of text, in a process that may take 64 MB more: the
// reading ends in a failure that says memory ran out, never in a line.
TEST_F(HostReadingWithLittleMemory, ALineTooLongToHoldIsAFailure)
{
    EXPECT_EXIT(ExitWithLittleRoom(rlim_t{64} << 20,
                                   [] {
                                       FILE* file = EndlessAfter("head\n", "x");
                                       std::string line;
                                       int error = 0;
                                       if (HostReadTextLine(file, line, error) != HostTextLine::line) return 3;
                                       const HostTextLine result = HostReadTextLine(file, line, error);
                                       return result == HostTextLine::failed && error == ENOMEM ? 0 : 1;
                                   }),
                testing::ExitedWithCode(0), "");
    EXPECT_EXIT(ExitWithLittleRoom(rlim_t{64} << 20,
                                   [] {
                                       FILE* file = EndlessAfter("head\n", "x");
                                       std::string line;
                                       if (!HostReadLine(file, line)) return 3;
                                       try {
                                           HostReadLine(file, line);
                                       } catch (const std::bad_alloc&) {
                                           return 0;
                                       }
                                       return 1;
                                   }),
                testing::ExitedWithCode(0), "");
}

TEST(Host, ErrorTextNamesMemoryAndTheSystemsErrors)
{
    EXPECT_EQ(HostErrorText(ENOMEM), "out of memory");
    EXPECT_EQ(HostErrorText(EIO), "Input/output error");
}

// The byte-order mark is looked for without winding the stream back where
// none is: a pipe's first bytes are not lost.
TEST(Host, APipeWithoutByteOrderMarkKeepsItsFirstBytes)
{
    const std::string folder = ScratchFolder();
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/pipe.csv";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        FILE* out = std::fopen(path.c_str(), "w");
        if (out) std::fputs("ID;Type\n1;x\n", out);
        std::_Exit(out && std::fclose(out) == 0 ? 0 : 1);
    }
    EXPECT_EQ(ReadAll(path), (std::vector<std::string>{"ID;Type", "1;x"}));
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    RemoveFolder(folder);
}

}  // namespace
