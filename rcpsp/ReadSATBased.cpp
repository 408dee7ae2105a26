// The SAT-based format: a "<satk>" block whose comment lines carry activity
// labels, label indices and the time factor and whose other lines are the
// "p satk" text of the feasible mode combinations, then after a "<rcpsp>"
// line the Patterson network.
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Host.h"
#include "rcpsp/CRCPSP.h"
#include "rcpsp/ReadText.h"

namespace {

bool Has(std::string_view line, std::string_view text) { return line.find(text) != std::string_view::npos; }

// Lines made by NewText, released with the list unless handed on.
struct OwnedLines {
    TVector<char*> lines;
    ~OwnedLines()
    {
        for (int32_t k = 0; k < lines.count; ++k) delete[] lines.items[k];
    }
};

// Adds a copy of text to a list of owned texts; the copy is held until the
// list has room for it, so that a list that cannot grow loses nothing.
void AddText(TVector<char*>& list, const char* text)
{
    std::unique_ptr<char[]> copy(CRCPSP::NewText(text));
    list.Add(copy.get());
    copy.release();
}

// The pieces of text split at blanks, '[', '#' and '|'.
std::vector<std::string_view> LabelPieces(std::string_view text)
{
    std::vector<std::string_view> pieces;
    size_t i = 0;
    auto separator = [](char c) { return c == ' ' || c == '[' || c == '#' || c == '|'; };
    while (i < text.size()) {
        while (i < text.size() && separator(text[i])) ++i;
        const size_t start = i;
        while (i < text.size() && !separator(text[i])) ++i;
        if (i > start) pieces.push_back(text.substr(start, i - start));
    }
    return pieces;
}

// A comment line of the SAT block. Every "[label]" adds a label; the line
// then counts only up to its first "]" for the two tests that follow.
void ReadSATComment(CRCPSP& engine, const std::string& line)
{
    size_t visible = line.size();
    for (size_t from = 0;;) {
        const size_t open = line.find('[', from);
        if (open == std::string::npos) break;
        const size_t close = line.find(']', open + 1);
        if (close == std::string::npos) break;
        AddText(engine.labels, line.substr(open + 1, close - open - 1).c_str());
        if (visible == line.size()) visible = close;
        from = close + 1;
    }
    const std::string_view seen = std::string_view(line).substr(0, visible);
    const size_t at = seen.find("multiply factor");
    if (at != std::string_view::npos) {
        // "(multiply factor 10)": the factor is the number after the words.
        // Without one, or below 1, times are not scaled (a factor of 0 would
        // divide by 0 when the solution is printed).
        int32_t factor = 1;
        const size_t number = at + std::strlen("multiply factor ");
        if (at > 0 && seen[at - 1] == '(' && number < seen.size()) IntegerAtStart(seen.substr(number), factor);
        if (factor < 1) factor = 1;
        engine.timeFactor = factor;
        return;
    }
    if (seen.size() <= 3 || seen[2] != '#') return;
    int32_t number = 0;
    if (!IntegerAtStart(seen.substr(3), number) || number != engine.labelIndex.count + 1) return;
    const std::vector<std::string_view> pieces = LabelPieces(seen.substr(3));
    if (pieces.size() < 2) return;
    // A piece without digits reads as 0, as the decimal conversion gives it.
    int32_t index = 0;
    IntegerAtStart(pieces[1], index);
    engine.labelIndex.Add(index);
}

}  // namespace

bool CRCPSP::ReadSATBased(FILE* file)
{
    std::string line;
    bool found = false;
    while (!found && HostReadLine(file, line)) found = Has(line, "<satk>");
    if (!found) return false;

    OwnedLines text;
    bool closed = false;
    while (!closed && HostReadLine(file, line)) {
        closed = Has(line, "</satk>");
        if (closed) break;
        if (!line.empty() && line[0] == 'c') ReadSATComment(*this, line);
        else AddText(text.lines, line.c_str());
    }
    found = false;
    while (closed && !found && HostReadLine(file, line)) found = Has(line, "<rcpsp>");
    if (!found) return false;

    AddText(labels, "0|0");
    if (labelIndex.count > 0 && labelIndex.Last() == 0) labelIndex.Last() = labels.count;
    if (!LoadSATPart(text.lines)) return false;
    // The network: the Patterson reader on the rest of the file, adding to
    // this model without a reset (the load format -1).
    return ReadPatterson(file);
}

// A joined text that memory cannot hold is said as memory run out (a
// std::bad_alloc for the caller's guard), never as a malformed text: the
// lines are released first, so that what the guard frees is all there is.
bool CRCPSP::LoadSATPart(TVector<char*>& lines)
{
    size_t total = 1;
    for (int32_t k = 0; k < lines.count; ++k) total += std::strlen(lines.items[k]) + 1;
    std::unique_ptr<char[]> text(new (std::nothrow) char[total]);
    char* end = text.get();
    for (int32_t k = 0; k < lines.count; ++k) {
        if (text) {
            const size_t length = std::strlen(lines.items[k]);
            std::memcpy(end, lines.items[k], length);
            end += length;
            *end++ = '\n';
        }
        delete[] lines.items[k];
    }
    lines.Count(0);
    if (!text) {
        sat.Reset();
        throw std::bad_alloc();
    }
    *end = '\0';
    if (Verbose() > 1) sat.SetVerbose(Verbose() - 1);
    return sat.LoadText(text.get());
}
