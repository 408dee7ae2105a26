#include "engine/Host.h"

#include <chrono>
#include <cstdlib>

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
    if (file && m[0] == 'r') {
        unsigned char bom[3];
        size_t n = std::fread(bom, 1, 3, file);
        if (!(n == 3 && bom[0] == 0xEF && bom[1] == 0xBB && bom[2] == 0xBF))
            std::rewind(file);
    }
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
        return false;
    }
    if (n > 0 && buffer[n - 1] == '\n') --n;
    if (n > 0 && buffer[n - 1] == '\r') --n;
    line.assign(buffer, static_cast<size_t>(n));
    return true;
}

bool HostReplaceFile(const char* path, const std::function<bool(FILE*)>& write)
{
    HostReplacement replacement(path);
    return replacement.Prepare(write) && replacement.Commit();
}

HostReplacement::HostReplacement(const char* path) : target_(HostPath(path)) {}

HostReplacement::~HostReplacement()
{
    if (!temp_.empty()) unlink(temp_.c_str());
}

bool HostReplacement::Prepare(const std::function<bool(FILE*)>& write)
{
    if (target_.empty() || !temp_.empty()) return false;
    std::string temp = target_ + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return false;

    // mkstemp creates the file for its owner only; a set file must stay as
    // readable as it was, or as any file the program creates.
    struct stat old;
    mode_t mode;
    if (stat(target_.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);

    FILE* file = fdopen(fd, "w");
    if (!file) {
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    bool ok = write(file);
    ok = std::fflush(file) == 0 && ok;
    ok = !std::ferror(file) && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    temp_ = temp;
    return true;
}

bool HostReplacement::Commit()
{
    if (temp_.empty()) return false;
    const bool renamed = std::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!renamed) unlink(temp_.c_str());
    temp_.clear();
    return renamed;
}

int32_t HostClock()
{
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
}
