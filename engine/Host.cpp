#include "engine/Host.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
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

// Writes the whole content of from over the file at path, which keeps its
// inode and so every other name it has.
bool CopyInPlace(FILE* from, const std::string& path)
{
    if (std::fseek(from, 0, SEEK_SET) != 0) return false;
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0) return false;
    bool ok = true;
    char buffer[65536];
    size_t got;
    while (ok && (got = std::fread(buffer, 1, sizeof buffer, from)) > 0) {
        for (size_t done = 0; ok && done < got;) {
            const ssize_t n = ::write(fd, buffer + done, got - done);
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) done += static_cast<size_t>(n);
        }
    }
    ok = ok && !std::ferror(from) && fsync(fd) == 0;
    return close(fd) == 0 && ok;
}

// Gives the file open at fd the owner and group of old, or at least its
// group; where neither is permitted it stays the running user's.
void KeepOwner(int fd, const struct stat& old)
{
    if (fchown(fd, old.st_uid, old.st_gid) != 0) fchown(fd, static_cast<uid_t>(-1), old.st_gid);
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
    if (inPlaceFile_) std::fclose(inPlaceFile_);
    inPlaceFile_ = nullptr;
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

    // mkstemp creates the file for its owner only; the new file takes the
    // old one's owner, group and mode (as far as the system permits), or
    // those any file the program creates would get. The owner goes first:
    // changing it clears the set-id bits of the mode.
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

    const bool inPlace = exists && old.st_nlink > 1;
    FILE* file = fdopen(fd, inPlace ? "w+" : "w");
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
    if (ok && inPlace) {
        // Written over the old text at Commit, from this file.
        inPlaceFile_ = file;
        return true;
    }
    ok = std::fclose(file) == 0 && ok;
    if (!ok) Discard();
    return ok;
}

bool HostReplacement::Commit()
{
    if (temp_.empty()) return false;
    if (inPlaceFile_) {
        // Other names of the file must see the new text: it is written over
        // the old one, once it is whole. Should that fail half-way, the
        // temporary file keeps the whole text.
        ++g_filesChanged;
        const bool ok = CopyInPlace(inPlaceFile_, target_);
        std::fclose(inPlaceFile_);
        inPlaceFile_ = nullptr;
        if (ok) unlink(temp_.c_str());
        temp_.clear();
        return ok;
    }
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
        Discard();
        return false;
    }
    temp_.clear();
    ++g_filesChanged;
    // The new file is in place: a folder that cannot be flushed does not
    // make the replacement undone, and saying so would leave a caller that
    // replaces two files believing the first one unchanged.
    SyncFolder(folder_);
    return true;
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
