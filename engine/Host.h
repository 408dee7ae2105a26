// The host layer: the one place that knows the program runs on a POSIX system
// while its files, folders and modes are written the Windows way.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// Turns every '\\' of a path into '/'.
std::string HostPath(const char* path);

// Opens a file by a path written with '\\' or '/'. The text modes "rt", "wt"
// and "at" are taken as "r", "w" and "a". A file opened for reading skips a
// UTF-8 byte-order mark at its start. Returns null when the file does not open.
FILE* HostOpen(const char* path, const char* mode);

// Reads one line of any length into line, without its line end ("\n" or
// "\r\n"). Returns false when nothing was read: at the end of the file, or
// when the read failed, which leaves the stream's error indicator set for the
// caller to tell the two apart. A line that memory cannot hold throws
// std::bad_alloc, as any other allocation does: running out of memory is
// never the end of the file.
bool HostReadLine(FILE* file, std::string& line);

// How reading a line of a text table ended.
enum class HostTextLine {
    line,    // a whole line, or the last one, which had no line end
    end,     // the end of the file: nothing more to read
    nul,     // the line reached a NUL byte: line holds the text before it
    failed,  // the read failed: error says why
};

// Reads one line into line, without its "\n", for readers of text tables.
// A NUL byte does not occur in a text table: the line ends at the first one,
// and nothing after it is read, so that a device or a binary file chosen by
// mistake is not read without end. A read that fails is never the end of the
// file: error then holds the system's error number, ENOMEM when memory ran
// out (a line too long to hold), and line what was read before. error is 0
// on every other result.
HostTextLine HostReadTextLine(FILE* file, std::string& line, int& error);

// The system's text for an error number, "out of memory" for ENOMEM.
std::string HostErrorText(int error);

// Rewrites the file at path as a whole. write fills a temporary file in the
// same folder, named after the file and the process ("<name>.tmp-<pid>-..."),
// which takes the old one's place only when write returned true and every
// byte reached the disk; the folder is flushed too before true is returned.
// Otherwise the temporary file is removed and the old file stays exactly as
// it was. The file replaced is the one a symbolic link names; it keeps its
// mode, and its owner and group where the system permits. A file the user
// may not write, or one without any write permission, is not written: false.
// A file with further hard links is written over in place once the whole
// text is ready, so that every name sees it. A new file gets the permissions
// an ordinary open would give it.
bool HostReplaceFile(const char* path, const std::function<bool(FILE*)>& write);

// The same replacement in two steps, so that files that belong together are
// replaced together: every one is prepared (written completely to its
// temporary file) before any is committed (renamed over its file). A
// replacement that is not committed removes its temporary file. A file this
// process holds a HostFileLock on stays locked once replaced: the new file
// is locked before it takes the old one's place. Apart from that lock, a
// prepared replacement holds no open file, so that any number of files can
// be prepared together.
class HostReplacement {
public:
    explicit HostReplacement(const char* path);
    HostReplacement(const HostReplacement&) = delete;
    HostReplacement& operator=(const HostReplacement&) = delete;
    ~HostReplacement();

    // Writes the temporary file; false when it could not be written whole.
    // Memory that runs out (the stream cannot be made, or write throws)
    // throws std::bad_alloc, or what write threw, once the temporary file is
    // removed: the file stays as it was, on every path.
    bool Prepare(const std::function<bool(FILE*)>& write);
    // Puts the prepared text in the file's place; false when it was not
    // prepared or could not be put there. Needs no memory, so that files
    // prepared together are committed together. A commit that fails leaves
    // no temporary file, but where a file with further hard links was cut
    // short: its temporary file then keeps the whole text.
    bool Commit();

private:
    void Discard();
    // After the rename: the lock of the file replaced passes to the new one.
    void PassLockOn();

    std::string target_;       // the file a symbolic link names
    std::string folder_;       // its folder, flushed after the rename
    std::string temp_;
    bool inPlace_ = false;     // a file with further hard links: the text is copied over it
    // The temporary file locked for this process, when the file it replaces
    // is (device and inode of that file): the lock passes to it at Commit.
    int tempLock_ = -1;
    uint64_t lockedDevice_ = 0;
    uint64_t lockedInode_ = 0;
};

// The identity of one version of a file: the file itself (device and inode,
// which a replacement changes), its size and the time of its last change to
// the nanosecond. Two identities are equal only when both name an existing
// file.
struct HostFileIdentity {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t seconds = 0;
    int64_t nanoseconds = 0;

    bool operator==(const HostFileIdentity& other) const
    {
        return exists && other.exists && device == other.device && inode == other.inode && size == other.size &&
               seconds == other.seconds && nanoseconds == other.nanoseconds;
    }
};

// The identity of the file at path (the file a symbolic link names), or of
// an open file; one that does not exist when there is no file to look at.
HostFileIdentity HostIdentity(const char* path);
HostFileIdentity HostIdentity(FILE* file);

// Milliseconds between two tries of a lock that another process holds.
inline constexpr int32_t kHostLockPause = 100;

// An exclusive advisory lock (flock) on a file, held from construction to
// destruction, so that processes that rewrite one file take turns: each
// reads, changes and writes it whole while the others wait. The file locked
// is the one the path names once the lock is held: a file replaced while
// the lock was awaited is locked in its turn. The system releases the lock
// of a process that ends in any way, so that no crash leaves a stale lock,
// and nothing is left on disk.
//
// Inside one process the lock is shared: a lock on a file this process
// already holds counts once more and never waits. The processes work on one
// thread.
//
// A file that does not exist (it will be created whole by a replacement),
// is no regular file, cannot be opened or lives where locks are not
// supported is not locked, and nothing waits for it.
class HostFileLock {
public:
    // While another process holds the lock, waiting is called before each
    // pause of kHostLockPause milliseconds with the number of pauses before
    // it, 0 first.
    HostFileLock(const char* path, const std::function<void(int32_t pauses)>& waiting);
    HostFileLock(const HostFileLock&) = delete;
    HostFileLock& operator=(const HostFileLock&) = delete;
    ~HostFileLock();

    // Whether the file is locked for this process.
    bool Held() const { return slot_ >= 0; }

private:
    int slot_ = -1;  // the process's lock this one counts in
};

// Text added to the end of a file that exists, in two steps like a
// replacement: Open readies the file while the other files of a change are
// prepared, Append adds the whole text when they are committed and needs no
// memory. An appender that is not used leaves the file as it was.
class HostAppender {
public:
    HostAppender() = default;
    HostAppender(const HostAppender&) = delete;
    HostAppender& operator=(const HostAppender&) = delete;
    ~HostAppender();

    // Opens the file at path for adding to; false when it is not there or
    // cannot be written. Nothing is created.
    bool Open(const char* path);
    // Adds the text at the end; false when not every byte reached the file.
    bool Append(const std::string& text);

private:
    int fd_ = -1;
};

// How many files this process has changed so far: replacements committed
// (a file written over in place counts once the writing began) and texts
// appended. A step that reads it before and after knows whether it saved
// anything.
int64_t HostFilesChanged();

// Whether two paths, written with '\\' or '/', name one file, whatever links
// or spellings lead to it; false when either names none.
bool HostSameFile(const char* a, const char* b);

// Milliseconds of a monotonic process clock, truncated to 32 bits.
int32_t HostClock();

// The default folder, the current one.
inline constexpr const char* kHostDefaultFolder = "./";
