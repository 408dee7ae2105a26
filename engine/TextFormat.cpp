#include "engine/TextFormat.h"

#include <cstdio>

void AppendFormatV(std::string& text, const char* format, va_list args)
{
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) return;
    const size_t old = text.size();
    text.resize(old + static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data() + old, static_cast<size_t>(length) + 1, format, args);
    text.resize(old + static_cast<size_t>(length));
}

void AppendFormat(std::string& text, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(text, format, args);
    va_end(args);
}

std::string TextFormat(const char* format, ...)
{
    std::string text;
    va_list args;
    va_start(args, format);
    AppendFormatV(text, format, args);
    va_end(args);
    return text;
}
