#include "engine/Host.h"

#include <chrono>
#include <cstdlib>

#include <stdio.h>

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
    char* buffer = nullptr;
    size_t size = 0;
    ssize_t n = getline(&buffer, &size, file);
    if (n < 0) {
        std::free(buffer);
        line.clear();
        return false;
    }
    if (n > 0 && buffer[n - 1] == '\n') --n;
    if (n > 0 && buffer[n - 1] == '\r') --n;
    line.assign(buffer, static_cast<size_t>(n));
    std::free(buffer);
    return true;
}

int32_t HostClock()
{
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
}
