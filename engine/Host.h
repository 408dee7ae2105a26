// The host layer: the one place that knows the program runs on a POSIX system
// while its files, folders and modes are written the Windows way.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Turns every '\\' of a path into '/'.
std::string HostPath(const char* path);

// Opens a file by a path written with '\\' or '/'. The text modes "rt", "wt"
// and "at" are taken as "r", "w" and "a". A file opened for reading skips a
// UTF-8 byte-order mark at its start. Returns null when the file does not open.
FILE* HostOpen(const char* path, const char* mode);

// Reads one line of any length into line, without its line end ("\n" or
// "\r\n"). Returns false at the end of the file when nothing was read.
bool HostReadLine(FILE* file, std::string& line);

// Milliseconds of a monotonic process clock, truncated to 32 bits.
int32_t HostClock();

// The default folder, the current one.
inline constexpr const char* kHostDefaultFolder = "./";
