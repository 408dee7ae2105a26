// Line, token and number reading shared by the instance readers. Whole
// numbers are read by the engine's ParseInteger (engine/TextFormat.h), as
// everywhere else.
//
// Lines are read whole, whatever their length: a successor list that runs to
// thousands of characters must never be cut in two. Tokens are the maximal
// runs of characters other than blank, tab, carriage return and line feed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Numbers.h"
#include "engine/TextFormat.h"

// Limits on the sizes a file may announce. A count is read before the data it
// announces, so an absurd one would otherwise allocate before anything could
// show the file to be broken.
inline constexpr int32_t kMaxReadActivities = 100000;
inline constexpr int32_t kMaxReadResources = 10000;
inline constexpr int32_t kMaxReadModes = 10000;
// Requirement cells (activities x resources, or modes x resources summed over
// the activities) one instance may hold.
inline constexpr int64_t kMaxReadCells = 5000000;
// Largest sum of durations, of the requests on one resource, of the work on
// one resource, or capacity: keeps the engine's 32-bit sums and differences
// of such values from overflowing.
inline constexpr int64_t kMaxReadTotal = int64_t{1} << 28;

std::vector<std::string_view> SplitTokens(std::string_view line);
// The same into a list the caller keeps, so that a reader going through
// thousands of lines allocates it once.
void SplitTokens(std::string_view line, std::vector<std::string_view>& tokens);

// ParseReal for a token that is no whole number.
bool ParseRealInFull(std::string_view token, double& real, int32_t& value);

// A whole token holding a real number, truncated toward zero. Infinities, NaN
// and values outside 32 bits are refused.
inline bool ParseReal(std::string_view token, double& real, int32_t& value)
{
    // Most numbers of an instance file are whole ones, which need neither a
    // copy nor the real conversion. Inline, as the PSPLIB reader takes every
    // request so.
    int32_t whole = 0;
    if (ParseInteger(token, whole)) {
        real = whole;
        value = whole;
        return true;
    }
    return ParseRealInFull(token, real, value);
}

// value - offset (offset >= 0) for the numbers files give from 1 or with the
// dummies counted: a value near the 32-bit minimum stays at the minimum
// instead of overflowing, and every check still sees it as too small.
inline int32_t LessBy(int32_t value, int32_t offset)
{
    return ClampToInt32(int64_t{value} - offset);
}

class CRCPSP;

// Stores the precedences (from, to) (internal indices) that an instance file
// gives, in file order. Arcs from the source and to the sink are implied by
// the model and dropped. An arc to a lower or equal number cannot be stored
// (the model keeps index order topological) and makes the read fail: false,
// with no arc stored; dropping it would let a schedule that breaks it pass
// validation. So does an arc to or from a number that is no activity: the
// file is damaged.
bool AddReadArcs(CRCPSP& engine, const std::vector<std::pair<int32_t, int32_t>>& arcs);

// The tokens of a file, one after the other, across line ends; or its lines.
// The rest of the file is read in blocks rather than line by line, and what
// is given points into the block: nothing is copied. The first block is part
// of the object, so that reading an instance allocates nothing (a block
// taken from the heap and given back for every instance of a set makes the
// allocator hand memory to the system and take it back, at a cost far above
// the reading). A line or token longer than half a block is kept whole in a
// larger block from the heap.
class TokenStream {
public:
    explicit TokenStream(FILE* file) : file_(file) {}
    TokenStream(const TokenStream&) = delete;
    TokenStream& operator=(const TokenStream&) = delete;

    // False at the end of the file. The token stays valid until the next call.
    bool Next(std::string_view& token);

    // The next token read by ParseInteger; false at the end of the file or
    // for a token that is no whole 32-bit number.
    bool NextInteger(int32_t& value);

    // The next line as HostReadLine gives it: without its line end, the last
    // line of a file also without one. False at the end of the file. The
    // line stays valid until the next call. Not for use after Next.
    bool NextLine(std::string_view& line);

private:
    // Moves the bytes from keep on to the front and reads more behind them.
    // False when the file has nothing more.
    bool Load(size_t keep);

    static constexpr size_t kFirstBlockBytes = 16 * 1024;

    FILE* file_;
    char first_[kFirstBlockBytes];
    std::unique_ptr<char[]> heap_;  // the block once it outgrew first_
    char* block_ = first_;
    size_t size_ = kFirstBlockBytes;  // bytes of block_
    size_t next_ = 0;                 // position in block_ after the last token or line given
    size_t end_ = 0;                  // bytes of block_ read from the file
};
