#include "rcpsp/ReadText.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/Host.h"

std::vector<std::string_view> SplitTokens(std::string_view line)
{
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        if (i > start) tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

bool ParseReal(std::string_view token, double& real, int32_t& value)
{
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
    while (next_ >= tokens_.size()) {
        if (!HostReadLine(file_, line_)) return false;
        tokens_ = SplitTokens(line_);
        next_ = 0;
    }
    token = tokens_[next_++];
    return true;
}
