// The "p satk" and "p sat" texts through TSATPB::LoadText, with the
// properties of the text form: what the engine writes reads back well
// formed and keeps a contradiction that its clauses can state, rewriting
// settles, and every stored clause names only the engine's variables. The
// plain form is asked for only where the expansion stays small: a short
// text can hold a clause whose plain clauses run into the hundreds of
// thousands. Nor are texts whose header may ask for more than
// kFuzzVariables variables read: a few bytes size the engine for up to a
// million variables, two lists each, which takes seconds under the
// sanitizers without testing anything more.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "sat/TSATPB.h"

namespace {

std::string Saved(TSATPB& sat)
{
    char* data = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&data, &size);
    Require(file != nullptr, "a memory file opens");
    sat.SaveInstance(file);
    std::fclose(file);
    std::string text(data, size);
    std::free(data);
    return text;
}

// The text without its header: the header counts clause slots, and slots
// freed while the text was first read are gone when it is read again.
std::string Body(const std::string& text)
{
    const size_t header = text.find("\np sat");
    if (header == std::string::npos) return text;
    const size_t end = text.find('\n', header + 1);
    return text.substr(0, header) + (end == std::string::npos ? "" : text.substr(end));
}

bool Load(TSATPB& sat, const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return sat.LoadText(buffer.data());
}

void CheckStore(TSATPB& sat)
{
    for (int32_t s = 0; s < sat.clauses.Count(); ++s) {
        const TVector<int32_t>* clause = sat.clauses.At(s);
        if (!clause || clause->count == 0 || clause->items[0] == 0) continue;
        const int32_t first = clause->items[0];
        Require(first >= 1 || first == -1, "a stored clause is a cardinality or pseudo-Boolean clause");
        const int32_t begin = first == -1 ? 2 : 1;
        const int32_t end = first == -1 ? 2 + (clause->count - 2) / 3 : clause->count;
        for (int32_t i = begin; i < end; ++i) Require(sat.IsLiteral(clause->items[i]), "stored literals name variables");
    }
}

constexpr int64_t kFuzzVariables = 50000;

// Whether a "p sat" or "p satk" anywhere in the text, comments included, is
// followed by a count above limit. Separators are taken as the reader
// takes them: any run of them is one blank.
bool MayAskBeyond(const std::string& input, int64_t limit)
{
    std::string text;
    for (char c : input) {
        const bool blank = c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n';
        if (!blank) text += c;
        else if (text.empty() || text.back() != ' ') text += ' ';
    }
    for (size_t at = text.find("p sat"); at != std::string::npos; at = text.find("p sat", at + 1)) {
        size_t p = at + 5;
        if (p < text.size() && text[p] == 'k') ++p;
        while (p < text.size() && (text[p] == ' ' || text[p] == '+' || text[p] == '-')) ++p;
        int64_t count = 0;
        for (; p < text.size() && text[p] >= '0' && text[p] <= '9' && count <= limit; ++p)
            count = count * 10 + (text[p] - '0');
        if (count > limit) return true;
    }
    return false;
}

// At most how many plain clauses the expansion of the stored clauses makes:
// C(j, j - k + 1) for a cardinality clause, the product of the group sizes
// for a pseudo-Boolean one; past limit it stops counting.

int64_t ExpansionSize(const TSATPB& sat, int64_t limit)
{
    int64_t total = 0;
    for (int32_t s = 0; s < sat.clauses.Count() && total <= limit; ++s) {
        const TVector<int32_t>* clause = sat.clauses.At(s);
        if (!clause || clause->count == 0) continue;
        const int32_t first = clause->items[0];
        int64_t count = 1;
        if (first >= 2) {
            const int64_t j = clause->count - 1, r = j - first + 1;
            for (int64_t i = 0; i < r && count <= limit; ++i) count = count * (j - i) / (i + 1);
        } else if (first == -1) {
            const int32_t m = (clause->count - 2) / 3;
            const int32_t* group = clause->items + 2 + 2 * m;
            for (int32_t b = 0, e = 0; b < m && count <= limit; b = e) {
                for (e = b; e < m && group[e] == group[b]; ++e) {
                }
                count *= e - b;
            }
        }
        total += count;
    }
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (MayAskBeyond(input, kFuzzVariables)) return 0;
    TSATPB sat;
    if (!Load(sat, input)) {
        Require(sat.VariableCount() == 0 && sat.clauses.Count() == 0, "a malformed text leaves the engine empty");
        return 0;
    }
    CheckStore(sat);
    // A written text keeps a contradiction of the clauses' own terms: any
    // one of a text without pseudo-Boolean clauses, and one that the weights
    // of the true literals show. Neither form says that one literal of each
    // group is true: propagation takes every group to add at least its least
    // weight while it has an open literal, and nothing once all of them are
    // false. A contradiction resting on that may be lost once the text
    // states the literals it fixed, the group's among them.
    const bool statedContradiction = sat.contradiction && (sat.pbRead.Count() == 0 || sat.OutweighedClause());
    const bool expandable = ExpansionSize(sat, 20000) <= 20000;
    const std::string written = Saved(sat);
    // Reading a written text may simplify its clauses further (a clause
    // whose forbidden literals were deleted can then prove satisfied), and
    // the texts settle.
    std::string text = written;
    bool settled = false;
    for (int round = 0; round < 64 && !settled; ++round) {
        TSATPB again;
        Require(Load(again, text), "a written text reads back well formed");
        // A contradiction the text can state stays; reading again may find
        // one the first reading missed, since propagation is not complete.
        Require(again.contradiction || !statedContradiction, "a written text keeps its contradiction");
        const std::string next = Saved(again);
        settled = again.contradiction || Body(next) == Body(text);
        text = next;
    }
    Require(settled, "written texts settle");

    // The upload's use: assign literals at level 0, then write the level-0
    // state with the store put back.
    TSetOfSetsSAT store = sat.clauses;
    for (size_t k = 0; k < size && k < 16 && !sat.contradiction; ++k) {
        const int32_t n = sat.VariableCount();
        if (n == 0) break;
        const int32_t v = 1 + data[k] % n;
        sat.Assign(data[k] & 0x80 ? -v : v, -1);
    }
    CheckStore(sat);
    sat.clauses = store;
    Require(Saved(sat) == written, "the level-0 text survives assignments once the store is back");

    // The plain form, where its expansion stays small.
    if (expandable) {
        sat.writePlain = true;
        TSATPB plain;
        Require(Load(plain, Saved(sat)), "a plain text reads back well formed");
        Require(plain.contradiction || !statedContradiction, "a plain text keeps the contradiction");
    }
    return 0;
}
