// Text in and out: printf-style formatting into growable text, and the one
// reading of whole numbers that every layer uses.
//
// The writers, reports and messages that build a line before it is written
// hold it whole, however long its names and lists are.
//
// Numbers are read as people write them: a cell or an entered text with
// blanks, tabs or a line end before or after the number is that number, so
// "5 " is 5. What is left once those are gone must be the number and nothing
// else.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

// Appends the formatted text to text.
void AppendFormat(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendFormatV(std::string& text, const char* format, va_list args);

// The formatted text alone.
std::string TextFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Blank, tab, carriage return or line feed.
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// text without the blanks before and after it.
std::string_view TrimBlanks(std::string_view text);

// ParseInteger past its first look: signs, blanks and long numbers.
bool ParseIntegerInFull(std::string_view text, int32_t& value);

// A whole decimal integer with an optional sign that fits in 32 bits, blanks
// before and after it allowed. "5x", "2,5", "" and a number beyond 32 bits
// are none: false, and value is left as it was.
inline bool ParseInteger(std::string_view text, int32_t& value)
{
    // Nearly every number read is a short run of digits and nothing else:
    // up to nine digits cannot leave 32 bits, so it needs no further check.
    // Inline, as the readers take every number of an instance file so.
    if (!text.empty() && text.size() <= 9) {
        int32_t v = 0;
        size_t i = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10 + (text[i] - '0');
        if (i == text.size()) {
            value = v;
            return true;
        }
    }
    return ParseIntegerInFull(text, value);
}

// The integer at the start of text, after blanks, as the standard decimal
// conversion reads it (a sign, then digits up to the first other
// character). False without digits or beyond 32 bits.
bool IntegerAtStart(std::string_view text, int32_t& value);

// The same reading with the standard conversion's answers where it finds no
// number: 0 without digits, the nearest 32-bit value beyond 32 bits. The
// numeric cells of a set file are read so: "2,500" reads 2, "CPM" 0.
int32_t LeadingInteger(std::string_view text);
