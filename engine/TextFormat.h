// printf-style formatting into growable text: the writers, reports and
// messages that build a line before it is written hold it whole, however
// long its names and lists are.
#pragma once

#include <cstdarg>
#include <string>

// Appends the formatted text to text.
void AppendFormat(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendFormatV(std::string& text, const char* format, va_list args);

// The formatted text alone.
std::string TextFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
