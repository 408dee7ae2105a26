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

namespace {

// The optionally signed run of digits at the start of text. Returns the
// number of characters used, 0 when there is no digit. beyond is set when
// the value does not fit in 32 bits; value then holds the nearest 32-bit one.
size_t SignedDigits(std::string_view text, int32_t& value, bool& beyond)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t digits = i;
    // Past 2^31 the value no longer matters, only that it is beyond.
    int64_t v = 0;
    beyond = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (!beyond) v = v * 10 + (text[i] - '0');
        if (v > int64_t{INT32_MAX} + 1) beyond = true;
    }
    if (i == digits) return 0;
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) beyond = true;
    value = beyond ? (negative ? INT32_MIN : INT32_MAX) : static_cast<int32_t>(v);
    return i;
}

std::string_view SkipBlanks(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    return text.substr(i);
}

}  // namespace

std::string_view TrimBlanks(std::string_view text)
{
    text = SkipBlanks(text);
    size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) --end;
    return text.substr(0, end);
}

bool ParseIntegerInFull(std::string_view text, int32_t& value)
{
    text = TrimBlanks(text);
    int32_t v = 0;
    bool beyond = false;
    if (text.empty() || SignedDigits(text, v, beyond) != text.size() || beyond) return false;
    value = v;
    return true;
}

bool IntegerAtStart(std::string_view text, int32_t& value)
{
    int32_t v = 0;
    bool beyond = false;
    if (SignedDigits(SkipBlanks(text), v, beyond) == 0 || beyond) return false;
    value = v;
    return true;
}

int32_t LeadingInteger(std::string_view text)
{
    int32_t v = 0;
    bool beyond = false;
    return SignedDigits(SkipBlanks(text), v, beyond) > 0 ? v : 0;
}
