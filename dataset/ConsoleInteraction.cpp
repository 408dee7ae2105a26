// The console form of the user-interaction layer, linked into Quandrel:
// everything goes to standard output at once, questions are read from
// standard input, and there is no report to gather.
#include "dataset/Interaction.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/Host.h"
#include "rcpsp/CRCPSP.h"

namespace {

void PrintFormatted(const char* format, va_list args)
{
    std::vfprintf(stdout, format, args);
    // The user follows a long run by its messages and marks.
    std::fflush(stdout);
}

}  // namespace

bool WindowForm() { return false; }

void BeginReport() {}

void ShowMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintFormatted(format, args);
    va_end(args);
}

void ShowReport() {}

void ShowError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintFormatted(format, args);
    va_end(args);
}

void RowProgress(int32_t row, int32_t rows, int32_t& shown)
{
    if (rows < 100) return;
    // In 64 bits: row * 100 leaves 32 bits long before a set file does.
    if (int64_t{row} * 100 / rows <= shown) return;
    ++shown;
    std::fputs(shown % 10 == 0 ? "|" : ".", stdout);
    std::fflush(stdout);
}

void PulseProgress(const char* label, int32_t count) {}

void ShowWaiting(const char* text, int32_t pauses)
{
    // A line of its own: what the run prints once it goes on (an upload's
    // progress first) starts on the next line, as it does without a wait.
    if (pauses > 0) return;
    std::printf("\n%s\n", text);
    std::fflush(stdout);
}

bool AskFolder(FolderKind kind, const char* instance, const char* failedPath, char* folder)
{
    std::printf("\nInstance %s, file %s does not open.", instance ? instance : "",
                failedPath ? failedPath : "");
    std::fputs(kind == FolderKind::instance ? "\nPath to morphology instances: "
                                            : "\nPath to resource instances: ",
               stdout);
    std::fflush(stdout);

    // The whole line is taken, so that the rest of a long answer cannot
    // become the answer to the next question. End of input, a failed read
    // and an answer too long for memory answer empty.
    std::string answer;
    try {
        if (!HostReadLine(stdin, answer)) answer.clear();
    } catch (const std::bad_alloc&) {
        answer.clear();
    }
    // Giving up is for this file only: the folder stays, so that the files
    // of the other rows, which may well be there, are still found.
    if (answer.empty()) return false;
    if (answer.size() > static_cast<size_t>(kFolderSize - 1)) answer.resize(kFolderSize - 1);
    std::memcpy(folder, answer.c_str(), answer.size() + 1);
    return true;
}

void ShowRejectedSchedule(CRCPSP& engine)
{
    std::fflush(stdout);
    engine.PrintSolution(stdout);
    std::fflush(stdout);
}

void ShowRejectedSATPart(CRCPSP& engine)
{
    std::fputs("\nSource (only SAT part):\n", stdout);
    engine.SATPart().SaveInstance(stdout);
    std::fflush(stdout);
}
