#include "engine/Host.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <new>
#include <stdexcept>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

std::string HostPath(const char* path)
{
    std::string p = path ? path : "";
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

FILE* HostOpen(const char* path, const char* mode)
{
    std::string m;
    for (const char* c = mode; *c; ++c)
        if (*c != 't') m += *c;
    FILE* file = std::fopen(HostPath(path).c_str(), m.c_str());
    // The caller tells a file that is not there from memory that ran out.
    const int error = errno;
    if (file && m[0] == 'r') {
        // The first byte is looked at and put back: a stream that cannot be
        // wound back (a pipe) loses nothing unless it starts as a mark does.
        const int first = std::getc(file);
        if (first != 0xEF) {
            if (first != EOF) std::ungetc(first, file);
        } else {
            unsigned char rest[2];
            if (!(std::fread(rest, 1, 2, file) == 2 && rest[0] == 0xBB && rest[1] == 0xBF)) std::rewind(file);
        }
    }
    if (!file) errno = error;
    return file;
}

bool HostReadLine(FILE* file, std::string& line)
{
    // One buffer for the whole process: the programs read on one thread, and
    // the readers call this once per line of every instance of a set.
    static char* buffer = nullptr;
    static size_t size = 0;
    ssize_t n = getline(&buffer, &size, file);
    if (n < 0) {
        line.clear();
        // getline says neither end nor error when its buffer could not grow.
        if (!std::feof(file) && !std::ferror(file)) throw std::bad_alloc();
        return false;
    }
    if (n > 0 && buffer[n - 1] == '\n') --n;
    if (n > 0 && buffer[n - 1] == '\r') --n;
    line.assign(buffer, static_cast<size_t>(n));
    return true;
}

HostTextLine HostReadTextLine(FILE* file, std::string& line, int& error)
{
    line.clear();
    error = 0;
    errno = 0;
    // Characters are gathered in a block of our own and appended a block at
    // a time: the stream's own buffer does the reading.
    char block[4096];
    size_t n = 0;
    try {
        for (;;) {
            const int c = getc_unlocked(file);
            if (c == EOF) break;
            if (c == '\n' || c == '\0') {
                line.append(block, n);
                return c == '\n' ? HostTextLine::line : HostTextLine::nul;
            }
            block[n++] = static_cast<char>(c);
            if (n == sizeof block) {
                line.append(block, n);
                n = 0;
            }
        }
        line.append(block, n);
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
        return HostTextLine::failed;
    } catch (const std::length_error&) {
        error = ENOMEM;
        return HostTextLine::failed;
    }
    if (std::ferror(file)) {
        error = errno != 0 ? errno : EIO;
        return HostTextLine::failed;
    }
    return line.empty() ? HostTextLine::end : HostTextLine::line;
}

std::string HostErrorText(int error)
{
    if (error == ENOMEM) return "out of memory";
    return std::strerror(error);
}

namespace {

int64_t g_filesChanged = 0;

// The file a path finally names: symbolic links are followed, a dangling one
// too (its target is then the file created). Relative targets are taken
// from the link's folder. At most 40 links, as the system itself allows:
// past them (a loop of links) the path names no file, and "" is returned.
std::string FollowLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::string target(4096, '\0');
        const ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) return path;
        target.resize(static_cast<size_t>(n));
        const size_t slash = path.rfind('/');
        if (target[0] != '/' && slash != std::string::npos) target = path.substr(0, slash + 1) + target;
        path = target;
    }
    return "";
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Flushes a folder's entries to the disk. A file system that cannot flush a
// folder at all says so with EINVAL; that is no failure of ours.
bool SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    return ok;
}

// How writing a prepared text over a file in place ended.
enum class InPlaceCopy {
    written,    // the whole text reached the disk
    untouched,  // the text or the file did not open: the file is as it was
    broken,     // the file was cut short, and not every byte reached it
};

// Writes the whole content of the file at from over the file at path, which
// keeps its inode and so every other name it has. Both are opened only now,
// so that many files prepared together hold no descriptor until their
// commit; from is opened first, so that a file is never cut short for a text
// that cannot be read. Needs no memory.
InPlaceCopy CopyInPlace(const std::string& from, const std::string& path)
{
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return InPlaceCopy::untouched;
    const int out = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (out < 0) {
        close(in);
        return InPlaceCopy::untouched;
    }
    bool ok = true;
    char buffer[65536];
    while (ok) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        for (size_t done = 0; ok && done < static_cast<size_t>(got);) {
            const ssize_t n = ::write(out, buffer + done, static_cast<size_t>(got) - done);
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) done += static_cast<size_t>(n);
        }
    }
    close(in);
    ok = fsync(out) == 0 && ok;
    ok = close(out) == 0 && ok;
    return ok ? InPlaceCopy::written : InPlaceCopy::broken;
}

// Gives the file open at fd the owner and group of old, or at least its
// group; where neither is permitted it stays the running user's.
void KeepOwner(int fd, const struct stat& old)
{
    if (fchown(fd, old.st_uid, old.st_gid) != 0) fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

// The file locks this process holds: one open file per locked file, however
// many HostFileLocks count in it, since two open files of one file would
// exclude each other even inside one process. A fixed table, so that taking,
// passing on and releasing a lock need no memory: a process locks one or two
// files at a time.
struct HeldLock {
    int fd = -1;  // -1: a free slot
    uint64_t device = 0;
    uint64_t inode = 0;
    int32_t holders = 0;
};

HeldLock g_heldLocks[16];

int HeldSlot(uint64_t device, uint64_t inode)
{
    for (int slot = 0; slot < static_cast<int>(std::size(g_heldLocks)); ++slot)
        if (g_heldLocks[slot].fd >= 0 && g_heldLocks[slot].device == device && g_heldLocks[slot].inode == inode)
            return slot;
    return -1;
}

int FreeSlot()
{
    for (int slot = 0; slot < static_cast<int>(std::size(g_heldLocks)); ++slot)
        if (g_heldLocks[slot].fd < 0) return slot;
    return -1;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// flock without blocking; false, with errno set, when the lock is not taken.
bool TryLock(int fd)
{
    int result;
    while ((result = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    return result == 0;
}

void Pause(int32_t milliseconds)
{
    timespec rest{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

}  // namespace

bool HostReplaceFile(const char* path, const std::function<bool(FILE*)>& write)
{
    HostReplacement replacement(path);
    return replacement.Prepare(write) && replacement.Commit();
}

HostReplacement::HostReplacement(const char* path) : target_(FollowLinks(HostPath(path))) {}

HostReplacement::~HostReplacement() { Discard(); }

void HostReplacement::Discard()
{
    inPlace_ = false;
    if (tempLock_ >= 0) close(tempLock_);
    tempLock_ = -1;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
}

bool HostReplacement::Prepare(const std::function<bool(FILE*)>& write)
{
    if (target_.empty() || !temp_.empty()) return false;
    struct stat old;
    const bool exists = stat(target_.c_str(), &old) == 0;
    // Only a file that is not there yet is created; one that cannot be
    // looked at is left alone.
    if (!exists && errno != ENOENT) return false;
    if (exists) {
        if (!S_ISREG(old.st_mode)) return false;
        // A file its user may not write is not written, and neither is one
        // made read-only, whoever runs the program.
        if (access(target_.c_str(), W_OK) != 0 || (old.st_mode & 0222) == 0) return false;
    }

    // Beside the file, named after it and after this process, so that a
    // person sees what it belongs to and a later run can tell its own. Every
    // name is made before the file is: from its creation on, nothing that
    // could fail for memory stands between it and its removal.
    folder_ = FolderOf(target_);
    temp_ = target_ + ".tmp-" + std::to_string(getpid()) + "-XXXXXX";
    int fd = mkstemp(temp_.data());
    if (fd < 0) {
        temp_.clear();
        return false;
    }

    // A file with further hard links gets the text copied over its old one
    // at Commit, from the temporary file, which stays closed until then and
    // keeps mkstemp's mode, so that it can be read back whatever the file's
    // own mode. The file itself keeps its inode, and so its mode and owner.
    inPlace_ = exists && old.st_nlink > 1;

    // mkstemp creates the file for its owner only; a new file takes the old
    // one's owner, group and mode (as far as the system permits), or those
    // any file the program creates would get. The owner goes first:
    // changing it clears the set-id bits of the mode.
    if (!inPlace_) {
        mode_t mode;
        if (exists) {
            KeepOwner(fd, old);
            mode = old.st_mode & 07777;
        } else {
            mode_t mask = umask(0);
            umask(mask);
            mode = 0666 & ~mask;
        }
        fchmod(fd, mode);
    }

    // A file this process holds locked must not be free for another process
    // from the moment the new file takes its name: the new file is locked
    // first, by an open file of its own that outlives the stream below. A
    // file written over in place keeps its lock.
    if (exists && !inPlace_ && HeldSlot(old.st_dev, old.st_ino) >= 0) {
        tempLock_ = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (tempLock_ >= 0 && !TryLock(tempLock_)) {
            close(tempLock_);
            tempLock_ = -1;
        }
        lockedDevice_ = old.st_dev;
        lockedInode_ = old.st_ino;
    }
    FILE* file = fdopen(fd, "w");
    if (!file) {
        const bool outOfMemory = errno == ENOMEM;
        close(fd);
        Discard();
        // Not a file that cannot be written: the caller says memory.
        if (outOfMemory) throw std::bad_alloc();
        return false;
    }
    bool ok = false;
    try {
        ok = write(file);
    } catch (...) {
        std::fclose(file);
        Discard();
        throw;
    }
    ok = std::fflush(file) == 0 && ok;
    ok = !std::ferror(file) && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) Discard();
    return ok;
}

bool HostReplacement::Commit()
{
    if (temp_.empty()) return false;
    if (inPlace_) {
        // Other names of the file must see the new text: it is written over
        // the old one, once it is whole. Should that fail half-way, the
        // temporary file keeps the whole text; should it fail before the
        // file was touched, the file is as it was and nothing is kept.
        const InPlaceCopy copy = CopyInPlace(temp_, target_);
        if (copy == InPlaceCopy::untouched) {
            Discard();
            return false;
        }
        ++g_filesChanged;
        if (copy == InPlaceCopy::written) unlink(temp_.c_str());
        temp_.clear();
        inPlace_ = false;
        return copy == InPlaceCopy::written;
    }
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
        Discard();
        return false;
    }
    temp_.clear();
    ++g_filesChanged;
    PassLockOn();
    // The new file is in place: a folder that cannot be flushed does not
    // make the replacement undone, and saying so would leave a caller that
    // replaces two files believing the first one unchanged.
    SyncFolder(folder_);
    return true;
}

void HostReplacement::PassLockOn()
{
    if (tempLock_ < 0) return;
    const int slot = HeldSlot(lockedDevice_, lockedInode_);
    struct stat now;
    if (slot < 0 || fstat(tempLock_, &now) != 0) {
        close(tempLock_);
    } else {
        // The old file's lock goes only now: a process that waited for it
        // finds the name taken by the new file, which is locked.
        HeldLock& held = g_heldLocks[slot];
        close(held.fd);
        held.fd = tempLock_;
        held.device = now.st_dev;
        held.inode = now.st_ino;
    }
    tempLock_ = -1;
}

namespace {

HostFileIdentity IdentityOf(const struct stat& info)
{
    HostFileIdentity identity;
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.seconds = info.st_mtim.tv_sec;
    identity.nanoseconds = info.st_mtim.tv_nsec;
    return identity;
}

}  // namespace

HostFileIdentity HostIdentity(const char* path)
{
    struct stat info;
    if (stat(HostPath(path).c_str(), &info) != 0) return HostFileIdentity{};
    return IdentityOf(info);
}

HostFileIdentity HostIdentity(FILE* file)
{
    struct stat info;
    if (!file || fstat(fileno(file), &info) != 0) return HostFileIdentity{};
    return IdentityOf(info);
}

HostFileLock::HostFileLock(const char* path, const std::function<void(int32_t)>& waiting)
{
    const std::string target = FollowLinks(HostPath(path));
    if (target.empty()) return;
    int32_t pauses = 0;
    for (;;) {
        struct stat named;
        if (stat(target.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return;
        slot_ = HeldSlot(named.st_dev, named.st_ino);
        if (slot_ >= 0) {
            ++g_heldLocks[slot_].holders;
            return;
        }
        // Opened anew for every try: the file the path names may have been
        // replaced by the run that held it. Never blocks, whatever the file.
        const int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) return;
        if (!TryLock(fd)) {
            const bool busy = errno == EWOULDBLOCK;
            close(fd);
            if (!busy) return;
            waiting(pauses++);
            Pause(kHostLockPause);
            continue;
        }
        // The file may have been replaced between the open and the lock: the
        // lock then belongs to a file that no longer has the name.
        struct stat locked;
        if (fstat(fd, &locked) == 0 && stat(target.c_str(), &named) == 0 && SameFile(locked, named)) {
            slot_ = FreeSlot();
            if (slot_ < 0) {
                close(fd);
                return;
            }
            g_heldLocks[slot_] = HeldLock{fd, static_cast<uint64_t>(locked.st_dev),
                                          static_cast<uint64_t>(locked.st_ino), 1};
            return;
        }
        close(fd);
    }
}

HostFileLock::~HostFileLock()
{
    if (slot_ < 0) return;
    HeldLock& held = g_heldLocks[slot_];
    if (--held.holders > 0) return;
    close(held.fd);
    held = HeldLock{};
}

HostAppender::~HostAppender()
{
    if (fd_ >= 0) close(fd_);
}

bool HostAppender::Open(const char* path)
{
    if (fd_ >= 0) return false;
    fd_ = open(HostPath(path).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    return fd_ >= 0;
}

bool HostAppender::Append(const std::string& text)
{
    if (fd_ < 0) return false;
    ++g_filesChanged;
    bool ok = true;
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = close(fd_) == 0 && ok;
    fd_ = -1;
    return ok;
}

int64_t HostFilesChanged() { return g_filesChanged; }

bool HostSameFile(const char* a, const char* b)
{
    std::error_code error;
    return std::filesystem::equivalent(HostPath(a), HostPath(b), error) && !error;
}

int32_t HostClock()
{
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
}
