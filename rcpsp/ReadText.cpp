#include "rcpsp/ReadText.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/Host.h"

// Appends the tokens of line to tokens.
static void AppendTokens(std::string_view line, std::vector<std::string_view>& tokens)
{
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        if (i > start) tokens.push_back(line.substr(start, i - start));
    }
}

std::vector<std::string_view> SplitTokens(std::string_view line)
{
    // Counted first, so that the list is allocated once per line.
    size_t count = 0;
    for (size_t i = 0; i < line.size(); ++i)
        count += !IsBlank(line[i]) && (i == 0 || IsBlank(line[i - 1]));
    std::vector<std::string_view> tokens;
    tokens.reserve(count);
    AppendTokens(line, tokens);
    return tokens;
}

bool ParseReal(std::string_view token, double& real, int32_t& value)
{
    // Most numbers of an instance file are whole ones, which need neither a
    // copy nor the real conversion.
    int32_t whole = 0;
    if (ParseInteger(token, whole)) {
        real = whole;
        value = whole;
        return true;
    }
    if (token.empty()) return false;
    // strtod wants a terminated string; tokens are short, a copy is cheap.
    std::string text(token);
    char* end = nullptr;
    double r = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(r)) return false;
    double t = std::trunc(r);
    if (t < std::numeric_limits<int32_t>::min() || t > std::numeric_limits<int32_t>::max()) return false;
    real = r;
    value = static_cast<int32_t>(t);
    return true;
}

bool TokenStream::Next(std::string_view& token)
{
    // The tokens are taken from the line as they are asked for: no list of
    // them is built.
    for (;;) {
        while (next_ < line_.size() && IsBlank(line_[next_])) ++next_;
        if (next_ < line_.size()) break;
        if (!HostReadLine(file_, line_)) return false;
        next_ = 0;
    }
    const size_t start = next_;
    while (next_ < line_.size() && !IsBlank(line_[next_])) ++next_;
    token = std::string_view(line_).substr(start, next_ - start);
    return true;
}
