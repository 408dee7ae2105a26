// The line and token reading the instance readers share, against the plain
// forms: HostReadLine for lines, a cut at every blank for tokens,
// ParseInteger for numbers. The texts run over several of the blocks the
// stream reads, with tokens and lines longer than a block among them.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Host.h"
#include "rcpsp/ReadText.h"

namespace {

// An unnamed file holding text, open for reading from its start.
class TextFile {
public:
    explicit TextFile(const std::string& text) : file_(std::tmpfile())
    {
        if (!file_) return;
        std::fwrite(text.data(), 1, text.size(), file_);
        std::rewind(file_);
    }
    ~TextFile()
    {
        if (file_) std::fclose(file_);
    }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    FILE* Get() const { return file_; }

private:
    FILE* file_;
};

// Numbers (signed ones, ones of nine and ten digits, ones beyond 32 bits),
// words, every kind of blank, runs of spaces as padded columns give, bytes
// below the blank, and now and then a token or a line longer than a block.
std::string RandomText(std::mt19937& random, size_t length)
{
    const char* const blanks[] = {" ", "        ", "\t", "\n", "\r\n", "\r", " \t ", "\n\n"};
    // Bytes on either side of the digits among them; "": a NUL byte.
    const char* const words[] = {"-5", "+7", "5x", "2.5", "R1", "****", "-", "/", "0/", "9:", ":", "\x7f", "\xff", ""};
    std::string text;
    auto digits = [&](size_t count) {
        for (size_t k = 0; k < count; ++k) text += static_cast<char>('0' + random() % 10);
    };
    // Long lines in some texts: line ends are rare there.
    const unsigned lineEnds = random() % 2 ? 4 : 400;
    while (text.size() < length) {
        const unsigned kind = random() % 1000;
        if (kind < 2) {
            digits(70000 + random() % 70000);  // one token longer than a block
        } else if (kind < 450) {
            digits(1 + random() % 11);
        } else if (kind < 500) {
            const char* word = words[random() % std::size(words)];
            if (*word) text += word;
            else text += '\0';
        } else {
            const char* blank = blanks[random() % std::size(blanks)];
            const bool lineEnd = std::string_view(blank).find_first_of("\r\n") != std::string_view::npos;
            text += lineEnd && random() % lineEnds != 0 ? " " : blank;
        }
    }
    return text;
}

std::vector<std::string> PlainTokens(std::string_view text)
{
    std::vector<std::string> tokens;
    std::string token;
    for (const char c : text) {
        if (!IsBlank(c)) {
            token += c;
        } else if (!token.empty()) {
            tokens.push_back(token);
            token.clear();
        }
    }
    if (!token.empty()) tokens.push_back(token);
    return tokens;
}

// The texts of every test: empty, short, and over several blocks.
std::vector<std::string> Texts()
{
    std::mt19937 random(2125);
    std::vector<std::string> texts = {"", "\n", "\r", "12", "12\r", " 7 \r\n\r\n8", std::string("4\0 5\n", 5)};
    for (int round = 0; round < 10; ++round) texts.push_back(RandomText(random, random() % 300000));
    return texts;
}

TEST(TokenStream, TokensAreTheRunsBetweenBlanks)
{
    for (const std::string& text : Texts()) {
        SCOPED_TRACE(testing::Message() << text.size() << " bytes");
        TextFile file(text);
        ASSERT_TRUE(file.Get());
        TokenStream stream(file.Get());
        std::string_view token;
        for (const std::string& expected : PlainTokens(text)) {
            ASSERT_TRUE(stream.Next(token));
            ASSERT_EQ(token, expected);
        }
        EXPECT_FALSE(stream.Next(token));
    }
}

TEST(TokenStream, NumbersAreReadAsParseIntegerReadsTheirTokens)
{
    for (const std::string& text : Texts()) {
        SCOPED_TRACE(testing::Message() << text.size() << " bytes");
        TextFile file(text);
        ASSERT_TRUE(file.Get());
        TokenStream stream(file.Get());
        for (const std::string& token : PlainTokens(text)) {
            int32_t expected = -1, value = -1;
            const bool number = ParseInteger(token, expected);
            ASSERT_EQ(stream.NextInteger(value), number) << token.substr(0, 20);
            if (number) {
                ASSERT_EQ(value, expected) << token;
            }
        }
        int32_t value = 0;
        EXPECT_FALSE(stream.NextInteger(value));
    }
}

TEST(TokenStream, LinesAreThoseOfHostReadLineAndSplitIntoTheirTokens)
{
    std::vector<std::string_view> tokens;  // kept from line to line, as the readers keep it
    for (const std::string& text : Texts()) {
        SCOPED_TRACE(testing::Message() << text.size() << " bytes");
        TextFile file(text), plainFile(text);
        ASSERT_TRUE(file.Get() && plainFile.Get());
        TokenStream stream(file.Get());
        std::string expected;
        std::string_view line;
        for (int number = 1; HostReadLine(plainFile.Get(), expected); ++number) {
            ASSERT_TRUE(stream.NextLine(line)) << "line " << number;
            ASSERT_EQ(line, expected) << "line " << number;
            SplitTokens(line, tokens);
            const std::vector<std::string> plain = PlainTokens(expected);
            ASSERT_EQ(std::vector<std::string>(tokens.begin(), tokens.end()), plain) << "line " << number;
            ASSERT_EQ(SplitTokens(line), tokens) << "line " << number;
        }
        EXPECT_FALSE(stream.NextLine(line));
    }
}

}  // namespace
