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
// replacement that is not committed removes its temporary file.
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
    // prepared together are committed together.
    bool Commit();

private:
    void Discard();

    std::string target_;       // the file a symbolic link names
    std::string folder_;       // its folder, flushed after the rename
    std::string temp_;
    FILE* inPlaceFile_ = nullptr;  // the prepared text of a file with further hard links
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
