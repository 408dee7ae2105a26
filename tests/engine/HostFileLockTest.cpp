// The host layer's file lock: shared inside one process, awaited from
// another, following a file that is replaced while it is awaited or held;
// and the identity that tells one version of a file from another.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Host.h"

namespace {

// A folder of its own per test, removed afterwards.
class HostLock : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = testing::TempDir() + "host_lock_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        path = folder + "/S.csv";
        Write(path, "ID;Ref1;Ref2;Ref3\n");
    }
    void TearDown() override
    {
        for (const std::string& name : Entries()) unlink((folder + "/" + name).c_str());
        rmdir(folder.c_str());
    }

    static void Write(const std::string& file, const std::string& text)
    {
        FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }

    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        if (DIR* dir = opendir(folder.c_str())) {
            while (dirent* entry = readdir(dir))
                if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                    names.push_back(entry->d_name);
            closedir(dir);
        }
        return names;
    }

    // Another run's lock on the file the path names now: an open file of
    // its own, which excludes every other open file of that file, in this
    // process too. -1 when the file is locked already.
    static int LockAsAnotherRun(const std::string& file)
    {
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return -1;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        close(fd);
        return -1;
    }
    static bool FreeForAnotherRun(const std::string& file)
    {
        const int fd = LockAsAnotherRun(file);
        if (fd < 0) return false;
        close(fd);
        return true;
    }

    std::string folder;
    std::string path;
    std::vector<int32_t> pauses;  // as the waiting function was called
    // For a lock that must not wait: a wait ends the test at once.
    const std::function<void(int32_t)> noWait = [](int32_t) { throw std::runtime_error("the lock waited"); };
};

TEST_F(HostLock, IsSharedInsideTheProcessAndExcludesEveryoneElse)
{
    {
        HostFileLock outer(path.c_str(), noWait);
        ASSERT_TRUE(outer.Held());
        EXPECT_FALSE(FreeForAnotherRun(path));
        {
            // The same file by another spelling: the lock is counted again
            // and never awaited.
            HostFileLock inner((folder + "\\.\\S.csv").c_str(), noWait);
            EXPECT_TRUE(inner.Held());
            EXPECT_FALSE(FreeForAnotherRun(path));
        }
        EXPECT_FALSE(FreeForAnotherRun(path));
    }
    EXPECT_TRUE(FreeForAnotherRun(path));
    EXPECT_EQ(Entries(), std::vector<std::string>{"S.csv"});
}

TEST_F(HostLock, ABusyFileIsAwaitedAndSaidSoBeforeEveryPause)
{
    int other = LockAsAnotherRun(path);
    ASSERT_GE(other, 0);
    HostFileLock lock(path.c_str(), [&](int32_t pause) {
        pauses.push_back(pause);
        if (pause == 2) close(other);
    });
    EXPECT_TRUE(lock.Held());
    EXPECT_EQ(pauses, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_FALSE(FreeForAnotherRun(path));
}

// The run that holds the lock replaces the file and locks the new one before
// it lets the old one go, as HostReplacement does: the lock awaited is then
// the new file's, and it is taken once that run ends.
TEST_F(HostLock, AFileReplacedWhileAwaitedIsLockedInItsTurn)
{
    int other = LockAsAnotherRun(path);
    ASSERT_GE(other, 0);
    const std::string next = folder + "/next";
    HostFileLock lock(path.c_str(), [&](int32_t pause) {
        pauses.push_back(pause);
        if (pause == 0) {
            Write(next, "ID;Ref1;Ref2;Ref3\n1;a.rcp;0;0\n");
            const int nextLock = LockAsAnotherRun(next);
            ASSERT_EQ(std::rename(next.c_str(), path.c_str()), 0);
            close(other);
            other = nextLock;
        } else if (pause == 2) {
            close(other);
        }
    });
    ASSERT_TRUE(lock.Held());
    EXPECT_EQ(pauses, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_FALSE(FreeForAnotherRun(path));
}

// A replacement of a locked file keeps it locked from the moment the new
// file has the name; inside the process the new file counts as locked.
TEST_F(HostLock, PassesToTheFileThatReplacesTheLockedOne)
{
    const HostFileIdentity before = HostIdentity(path.c_str());
    {
        HostFileLock lock(path.c_str(), noWait);
        ASSERT_TRUE(lock.Held());
        ASSERT_TRUE(HostReplaceFile(path.c_str(), [](FILE* file) { return std::fputs("new\n", file) >= 0; }));
        EXPECT_FALSE(HostIdentity(path.c_str()) == before);
        EXPECT_FALSE(FreeForAnotherRun(path));
        HostFileLock again(path.c_str(), noWait);
        EXPECT_TRUE(again.Held());
        // A replacement that is not committed leaves the lock where it is.
        HostReplacement dropped(path.c_str());
        ASSERT_TRUE(dropped.Prepare([](FILE* file) { return std::fputs("dropped\n", file) >= 0; }));
    }
    EXPECT_TRUE(FreeForAnotherRun(path));
    EXPECT_EQ(Entries(), std::vector<std::string>{"S.csv"});
}

// Nothing waits for what cannot be locked: a file not there yet (it is
// created whole), a folder, a pipe that no one writes (opening it to read
// would wait for a writer).
TEST_F(HostLock, WhatCannotBeLockedIsNotAwaited)
{
    const std::string pipe = folder + "/fifo";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& file : {folder + "/none.csv", folder, pipe}) {
        HostFileLock lock(file.c_str(), noWait);
        EXPECT_FALSE(lock.Held()) << file;
    }
    EXPECT_EQ(access((folder + "/none.csv").c_str(), F_OK), -1);
}

TEST_F(HostLock, IdentityTellsAReplacedFileAndOnlyMatchesAFileThatIsThere)
{
    const HostFileIdentity read = HostIdentity(path.c_str());
    FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(HostIdentity(file) == read);
    std::fclose(file);
    EXPECT_TRUE(HostIdentity((folder + "\\S.csv").c_str()) == read);

    // The same bytes in a new file are another version.
    ASSERT_TRUE(HostReplaceFile(path.c_str(), [](FILE* out) { return std::fputs("ID;Ref1;Ref2;Ref3\n", out) >= 0; }));
    EXPECT_FALSE(HostIdentity(path.c_str()) == read);

    const HostFileIdentity missing = HostIdentity((folder + "/none.csv").c_str());
    EXPECT_FALSE(missing.exists);
    EXPECT_FALSE(missing == missing);
}

}  // namespace
