// A silent form of the user-interaction layer for the fuzz targets: messages
// are formatted (a bad format or argument still shows) and dropped, a folder
// question is given up at once, since a fuzz run has no user to answer.
#include <cstdarg>
#include <cstdio>

#include "dataset/Interaction.h"

namespace {

void Format(const char* format, va_list args)
{
    char text[8192];
    std::vsnprintf(text, sizeof text, format, args);
}

}  // namespace

bool WindowForm() { return false; }

void BeginReport() {}

void ShowMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Format(format, args);
    va_end(args);
}

void ShowReport() {}

void ShowError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Format(format, args);
    va_end(args);
}

void RowProgress(int32_t row, int32_t rows, int32_t& shown) {}

void PulseProgress(const char* label, int32_t count) {}

void ShowWaiting(const char* text, int32_t pauses) {}

bool AskFolder(FolderKind kind, const char* instance, const char* failedPath, char* folder) { return false; }

void ShowRejectedSchedule(CRCPSP& engine) {}

void ShowRejectedSATPart(CRCPSP& engine) {}
