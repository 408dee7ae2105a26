#include "rcpsp/ReadText.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// The first character at or after p that is no blank. Columns padded with
// spaces make most of a Patterson file blanks, so spaces are passed eight at
// a time: the first byte of a word that is no space is the lowest nonzero
// byte of the word xor eight spaces.
const char* SkipBlanks(const char* p, const char* end)
{
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kSpaces = 0x2020202020202020;
        while (end - p >= 8) {
            uint64_t word = 0;
            std::memcpy(&word, p, 8);
            const uint64_t other = word ^ kSpaces;
            if (other != 0) {
                p += std::countr_zero(other) / 8;
                break;
            }
            p += 8;
        }
    }
    while (p < end && IsBlank(*p)) ++p;
    return p;
}

// How many of the eight bytes at p, from the first, are decimal digits
// before one that is not. Per byte, t = byte - '0' has its top bit set below
// '0', and t + 0x76 has it set above '9'; borrows and carries run upward
// only from a byte that is no digit, so every byte up to the first such one
// is judged exactly. The first byte is the lowest.
int LeadingDigits(const char* p)
{
    uint64_t word = 0;
    std::memcpy(&word, p, 8);
    const uint64_t t = word - 0x3030303030303030;
    const uint64_t other = (t | (t + 0x7676767676767676)) & 0x8080808080808080;
    return other == 0 ? 8 : std::countr_zero(other) / 8;
}

}  // namespace

void SplitTokens(std::string_view line, std::vector<std::string_view>& tokens)
{
    tokens.clear();
    // Pointers, not positions: through the view's members the compiler would
    // reload the size at every character.
    const char* p = line.data();
    const char* const end = p + line.size();
    while (p < end) {
        while (p < end && IsBlank(*p)) ++p;
        const char* start = p;
        while (p < end && !IsBlank(*p)) ++p;
        if (p > start) tokens.emplace_back(start, static_cast<size_t>(p - start));
    }
}

std::vector<std::string_view> SplitTokens(std::string_view line)
{
    std::vector<std::string_view> tokens;
    SplitTokens(line, tokens);
    return tokens;
}

bool ParseRealInFull(std::string_view token, double& real, int32_t& value)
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

bool TokenStream::Load(size_t keep)
{
    const size_t kept = end_ - keep;
    // A line or token that fills half the block doubles it: every read has
    // room for at least half a block, and what is kept is at most twice the
    // longest line or token.
    if (kept > size_ / 2) {
        const size_t size = 2 * size_;
        std::unique_ptr<char[]> larger(new char[size]);
        std::memcpy(larger.get(), block_ + keep, kept);
        heap_ = std::move(larger);
        block_ = heap_.get();
        size_ = size;
    } else if (kept > 0) {
        std::memmove(block_, block_ + keep, kept);
    }
    next_ -= keep;
    end_ = kept;
    const size_t got = std::fread(block_ + end_, 1, size_ - end_, file_);
    end_ += got;
    return got > 0;
}

bool TokenStream::Next(std::string_view& token)
{
    // Through pointers into the block: this runs once per character of a
    // Patterson file.
    const char* p = block_ + next_;
    const char* end = block_ + end_;
    for (;;) {
        p = SkipBlanks(p, end);
        if (p < end) break;
        next_ = end_;
        if (!Load(next_)) return false;
        p = block_;
        end = p + end_;
    }
    size_t start = static_cast<size_t>(p - block_);
    for (;;) {
        while (p < end && !IsBlank(*p)) ++p;
        if (p < end) break;
        // The token runs on into what has not been read yet.
        next_ = end_;
        const bool more = Load(start);
        start = 0;
        p = block_ + next_;
        end = block_ + end_;
        if (!more) break;
    }
    next_ = static_cast<size_t>(p - block_);
    token = std::string_view(block_ + start, next_ - start);
    return true;
}

bool TokenStream::NextInteger(int32_t& value)
{
    const char* const end = block_ + end_;
    const char* const first = SkipBlanks(block_ + next_, end);
    next_ = static_cast<size_t>(first - block_);
    // The common token at once, without a view of it: fewer than eight
    // digits followed by a blank, which ParseInteger would take as they
    // stand. Anything else, or a token near the end of what is read, goes
    // the long way.
    if (std::endian::native == std::endian::little && end - first >= 8) {
        const int digits = LeadingDigits(first);
        if (digits > 0 && digits < 8 && IsBlank(first[digits])) {
            int32_t v = 0;
            for (int k = 0; k < digits; ++k) v = v * 10 + (first[k] - '0');
            next_ += static_cast<size_t>(digits);
            value = v;
            return true;
        }
    }
    std::string_view token;
    return Next(token) && ParseInteger(token, value);
}

bool TokenStream::NextLine(std::string_view& line)
{
    if (next_ == end_ && !Load(next_)) return false;
    size_t start = next_;
    const void* found = nullptr;
    for (;;) {
        found = std::memchr(block_ + next_, '\n', end_ - next_);
        if (found) break;
        // The line runs on into what has not been read yet.
        next_ = end_;
        const bool more = Load(start);
        start = 0;
        if (!more) break;
    }
    size_t stop = found ? static_cast<size_t>(static_cast<const char*>(found) - block_) : end_;
    next_ = found ? stop + 1 : end_;
    if (stop > start && block_[stop - 1] == '\r') --stop;
    line = std::string_view(block_ + start, stop - start);
    return true;
}
