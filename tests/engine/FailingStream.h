// Streams whose reading goes wrong as a failing disk or an endless device
// would, and a child process with little memory: what the readers must tell
// from the end of a file. The streams are made with fopencookie, so that no
// device, file system or privilege is needed.
#pragma once

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

namespace test_streams {

struct StreamSource {
    std::string text;      // given first
    bool endless = false;  // then `fill` over and over; otherwise the read fails
    std::string fill;
    size_t given = 0;      // bytes handed to the stream so far
};

inline ssize_t ReadSource(void* cookie, char* buffer, size_t size)
{
    StreamSource& source = *static_cast<StreamSource*>(cookie);
    if (source.given < source.text.size()) {
        const size_t n = std::min(size, source.text.size() - source.given);
        std::memcpy(buffer, source.text.data() + source.given, n);
        source.given += n;
        return static_cast<ssize_t>(n);
    }
    if (!source.endless) {
        errno = EIO;
        return -1;
    }
    for (size_t k = 0; k < size; ++k) buffer[k] = source.fill[(source.given + k) % source.fill.size()];
    source.given += size;
    return static_cast<ssize_t>(size);
}

inline int CloseSource(void* cookie)
{
    delete static_cast<StreamSource*>(cookie);
    return 0;
}

inline FILE* OpenSource(StreamSource* source, size_t** given)
{
    if (given) *given = &source->given;
    cookie_io_functions_t functions{};
    functions.read = ReadSource;
    functions.close = CloseSource;
    FILE* file = fopencookie(source, "r", functions);
    if (!file) delete source;
    return file;
}

// A stream that gives text and then fails with EIO, as a file on a failing
// disk does part-way.
inline FILE* FailingAfter(const std::string& text)
{
    return OpenSource(new StreamSource{text, false, "", 0}, nullptr);
}

// A stream that gives text and then the bytes of fill over and over without
// end, as /dev/zero does with "\0"; given, when asked for, points at the
// count of bytes handed out (valid until the stream is closed).
inline FILE* EndlessAfter(const std::string& text, const std::string& fill, size_t** given = nullptr)
{
    if (fill.empty()) return nullptr;
    return OpenSource(new StreamSource{text, true, fill, 0}, given);
}

// Runs body in this process (a death-test child) with room more bytes of
// address space than it uses now, and ends it with body's result. Under the
// address sanitizer a limited address space leaves no room for its shadow
// memory: callers skip there.
inline void ExitWithLittleRoom(rlim_t room, const std::function<int()>& body)
{
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + room;
    const rlimit limits{limit, limit};
    if (pages <= 0 || setrlimit(RLIMIT_AS, &limits) != 0) std::_Exit(2);
    std::_Exit(body());
}

}  // namespace test_streams
