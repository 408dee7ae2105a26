// The user-interaction layer: every message, progress step, folder question
// and rejected claim of the dataset operations goes through these functions.
// The operations never know which form is linked: Quandrel links the console
// form (ConsoleInteraction.cpp), the desktop program its window form. Both
// forms define exactly these functions with exactly these arguments.
#pragma once

#include <cstdint>

class CRCPSP;

// Size of a folder buffer: at most 4095 characters and the terminating NUL.
inline constexpr int32_t kFolderSize = 4096;

// Which folder AskFolder asks for.
enum class FolderKind { instance, resource };

// True in the window form. The few operations whose window texts differ from
// the console's (no leading newline, other tab alignment) ask it.
bool WindowForm();

// What starts a message that the console prints on a line of its own and the
// window shows from its first word: "\n" in the console, nothing in the
// window. The message is one text; only its start differs by form.
inline const char* MessageStart() { return WindowForm() ? "" : "\n"; }

// Starts a new report; messages shown after it belong to it.
void BeginReport();

// A message of the running operation, in printf form. Console messages begin
// with "\n" so that consecutive messages form lines.
void ShowMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Shows the report gathered since BeginReport, where the form gathers one.
void ShowReport();

// An error that must be seen at once, in printf form.
void ShowError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Called by a row loop before it handles row (0-based) of rows; shown is the
// loop's own counter, 0 before the first row, and advances by at most one
// step per call.
void RowProgress(int32_t row, int32_t rows, int32_t& shown);

// A sign of life from a long reader, writer or generator: label and count.
void PulseProgress(const char* label, int32_t count);

// While the operation waits for another run to finish with a file: text, a
// message without its start (MessageStart), is said when the wait begins
// (pauses 0); each later pause shows a sign of life.
void ShowWaiting(const char* text, int32_t pauses);

// Asks for the folder of a file that does not open. instance is cell 0 of
// the set row, failedPath the path tried, folder a buffer of kFolderSize
// bytes that receives the answer. Returns false, and leaves the folder as it
// was, when the user gives up.
bool AskFolder(FolderKind kind, const char* instance, const char* failedPath, char* folder);

// Shows the schedule of a rejected claim (or of a checked solution) held as
// the engine's best schedule.
void ShowRejectedSchedule(CRCPSP& engine);

// Shows the SAT part of the engine after a rejected mode string.
void ShowRejectedSATPart(CRCPSP& engine);
