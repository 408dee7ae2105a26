// The two text forms of a SAT instance: "p satk", whose clauses are
// cardinality and pseudo-Boolean clauses, and the plain "p sat".
//
// The text comes from instance files, so it is outside input: every number
// is checked before it can index a bit row, an occurrence list or a group.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Numbers.h"
#include "engine/TextFormat.h"
#include "sat/TSATPB.h"

namespace {

// Blanks, tabs, line ends and commas all separate the words of the text.
bool IsSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n'; }

// A line whose first character is 'c' is a comment, to its end.
void BlankComments(char* text)
{
    for (char* p = text; *p;) {
        const bool starts = (p == text && *p == 'c') || (p[0] == '\n' && p[1] == 'c');
        if (!starts) {
            ++p;
            continue;
        }
        *p++ = ' ';
        while (*p && *p != '\n') *p++ = ' ';
    }
}

// Every separator becomes one blank; the first character always stays.
void CollapseBlanks(char* text)
{
    char* out = text;
    for (const char* p = text; *p; ++p) {
        const char c = IsSeparator(*p) ? ' ' : *p;
        if (c == ' ' && out > text && out[-1] == ' ') continue;
        *out++ = c;
    }
    *out = '\0';
}

// The next blank-separated word, or false at the end of the text.
bool NextWord(const char*& p, const char*& word, size_t& length)
{
    while (*p == ' ') ++p;
    if (!*p) return false;
    word = p;
    while (*p && *p != ' ') ++p;
    length = static_cast<size_t>(p - word);
    return true;
}

// A word read as a decimal integer with an optional sign. False for a word
// that is not one whole number (a typo is no literal and no count) and when
// the digits leave 32 bits.
bool WordValue(const char* word, size_t length, int32_t& value)
{
    return ParseInteger(std::string_view(word, length), value);
}

// The end of a SATLIB file: "%" on a line and then "0". The clauses end
// there (a clause left open before it is dropped, as at the end of a text);
// anything but that one "0" after it is no part of such an end.
bool SATLIBEnd(const char* rest)
{
    const char* word;
    size_t length;
    if (NextWord(rest, word, length) && !(length == 1 && word[0] == '0')) return false;
    return !NextWord(rest, word, length);
}

bool EveryClausePlain(const TSetOfSetsSAT& clauses)
{
    for (int32_t s = 0; s < clauses.Count(); ++s) {
        const TVector<int32_t>* clause = clauses.At(s);
        if (clause && clause->count > 0 && (clause->items[0] >= 2 || clause->items[0] == -1)) return false;
    }
    return true;
}

// Writes one clause from its first element, a line break after every 100th.
void WriteClause(FILE* file, const TVector<int32_t>& clause, int32_t from)
{
    for (int32_t i = from; i < clause.count; ++i) {
        fprintf(file, "%d ", clause.items[i]);
        if ((i - from + 1) % 100 == 0) fprintf(file, "\n");
    }
    fprintf(file, "0\n");
}

}  // namespace

bool TSATPB::ClauseFits(const TVector<int32_t>& clause) const
{
    const int32_t first = clause.items[0];
    if (first >= 1) {
        for (int32_t i = 1; i < clause.count; ++i)
            if (!IsLiteral(clause.items[i])) return false;
        return true;
    }
    if (first != -1 || clause.count < 2 || (clause.count - 2) % 3 != 0) return false;
    if (clause.items[1] < 1) return false;
    const int32_t m = (clause.count - 2) / 3;
    for (int32_t i = 0; i < m; ++i) {
        // A pseudo-Boolean literal is a variable that is true: the groups are
        // alternatives chosen by making one of them true, and the local
        // search swaps them by their value bits.
        if (clause.items[2 + i] < 1 || !IsLiteral(clause.items[2 + i])) return false;
        if (clause.items[2 + m + i] < 1 || clause.items[2 + 2 * m + i] < 1) return false;
    }
    return true;
}

bool TSATPB::ReadClauses(const char* text, bool kFormat)
{
    const char* word;
    size_t length;
    int32_t n = 0, m = 0;
    if (!NextWord(text, word, length)) {
        SetVariables(0);
        return true;
    }
    if (!WordValue(word, length, n) || !SetVariables(n)) return false;
    if (!NextWord(text, word, length)) return true;
    if (!WordValue(word, length, m)) return false;

    TVector<int32_t> clause;
    while (!contradiction && NextWord(text, word, length)) {
        int32_t number = 0;
        if (length == 1 && word[0] == '%') return SATLIBEnd(text);
        if (!WordValue(word, length, number)) return false;
        if (number != 0) {
            if (!kFormat && clause.count == 0) clause.Add(1);
            clause.Add(number);
            continue;
        }
        if (clause.count == 0) continue;
        if (!ClauseFits(clause)) return false;
        if (clause.items[0] == -1) *pbRead.NewSet() = clause;
        SimplifyAndStore(clause);
        clause.Count(0);
        if (verbose >= 2 && clauses.Count() % 1000 == 0) printf("#");
    }
    return true;
}

void TSATPB::ComputeScores()
{
    const int32_t n = VariableCount();
    pbScore.Count(0);
    pbScore.Count(n + 1);
    std::vector<int64_t> score(static_cast<size_t>(n) + 1, 0);
    for (int32_t s = 0; s < clauses.Count(); ++s) {
        const TVector<int32_t>* clause = clauses.At(s);
        if (!clause || clause->count < 2 || clause->items[0] != -1 || clause->items[1] <= 0) continue;
        const int64_t bound = clause->items[1];
        const int32_t m = (clause->count - 2) / 3;
        for (int32_t i = 0; i < m; ++i) {
            const int32_t l = clause->items[2 + i];
            if (l < 1 || l > n) continue;
            score[l] += (bound - clause->items[2 + m + i]) * 10 / bound;
        }
    }
    for (int32_t v = 0; v <= n; ++v) pbScore.items[v] = ClampToInt32(score[v]);
}

bool TSATPB::LoadText(char* text)
{
    Reset();
    bool wellFormed = true;
    if (text) {
        BlankComments(text);
        CollapseBlanks(text);
    }
    const char* header = text ? std::strstr(text, "p satk") : nullptr;
    const bool kFormat = header != nullptr;
    if (!header && text) header = std::strstr(text, "p sat");
    if (!header) SetVariables(0);
    else wellFormed = ReadClauses(header + (kFormat ? 6 : 5), kFormat);
    if (!wellFormed) {
        // Nothing of a malformed text is kept.
        Reset();
        SetVariables(0);
    }
    if (!contradiction) {
        // The literals fixed by the text outweigh a clause that propagation
        // had retired: it is stored again as read, so that the text written
        // holds the contradiction too.
        if (const TVector<int32_t>* outweighed = OutweighedClause()) {
            AddClause(*outweighed);
            WeightSumsHold();
        }
    }
    SaveLevelZero();
    ComputeScores();
    return wellFormed;
}

void TSATPB::LoadInstance(FILE* file)
{
    StartClock();
    long size = -1;
    if (file && std::fseek(file, 0, SEEK_END) == 0) {
        size = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
    }
    // A text that memory cannot hold is said as memory run out, as any
    // other allocation of the load is; the text goes whatever happens.
    std::unique_ptr<char[]> text(size > 0 ? new char[static_cast<size_t>(size) + 1] : nullptr);
    if (char* buffer = text.get()) {
        if (verbose >= 3) printf("Loading file of %d bytes...", ClampToInt32(size));
        size_t read = 0;
        const size_t capacity = static_cast<size_t>(size);
        while (read < capacity) {
            const size_t block = capacity - read < 1024 ? capacity - read : 1024;
            const size_t got = std::fread(buffer + read, 1, block, file);
            read += got;
            if (got < block) break;
        }
        buffer[read] = '\0';
        if (verbose >= 3) printf("%d bytes loaded.\n", ClampToInt32(static_cast<int64_t>(read)));
        LoadText(buffer);
    }
    StopClock();
    if (verbose >= 1) printf("Loading time (miliseconds): %d\n", ClampToInt32(ElapsedTime()));
}

void TSATPB::SaveInstance(FILE* file)
{
    // The text describes the level-0 state, whatever was assigned since.
    if (savedAssigned && savedValue && assigned && value) {
        *assigned = *savedAssigned;
        *value = *savedValue;
    }
    // The expansion may fix literals of its own: the assignment clause is
    // taken after it, or those literals would be lost.
    if (writePlain) ExpandToCNF();
    // A clause kept whole past the expansion cap has no plain form: the
    // instance is then written as k-clauses, which read back to the same
    // constraints (the plain clauses of the expansion among them).
    const bool plain = writePlain && EveryClausePlain(clauses);
    const int32_t n = VariableCount();
    TVector<int32_t> fixed;
    fixed.Add(0);
    for (int32_t v = 1; v <= n; ++v) {
        if (LiteralState(v) == 1) fixed.Add(v);
        if (LiteralState(v) == 0) fixed.Add(-v);
    }
    fixed.items[0] = fixed.count - 1;

    if (!plain) {
        fprintf(file, "c satk format is like cnf format, but the first number in clauses\n");
        fprintf(file, "c is the k value (number of literals that need to be satisfied)\n");
        fprintf(file, "p satk %d %d\n", n, clauses.Count() + 1);
        WriteClause(file, fixed, 0);
        for (int32_t s = 0; s < clauses.Count(); ++s) {
            const TVector<int32_t>* clause = clauses.At(s);
            if (clause && clause->count > 0 && clause->items[0] != 0) WriteClause(file, *clause, 0);
        }
        return;
    }

    // A plain clause without literals cannot be satisfied, but "0" alone
    // would read back as nothing: it is written as a variable that must be
    // both true and false.
    int32_t empty = 0;
    for (int32_t s = 0; s < clauses.Count(); ++s) {
        const TVector<int32_t>* clause = clauses.At(s);
        if (clause && clause->count == 1 && clause->items[0] != 0) ++empty;
    }
    fprintf(file, "p sat %d %d\n", empty > 0 && n == 0 ? 1 : n, fixed.count - 1 + clauses.Count() + empty);
    for (int32_t i = 1; i < fixed.count; ++i) fprintf(file, "%d 0\n", fixed.items[i]);
    for (int32_t s = 0; s < clauses.Count(); ++s) {
        const TVector<int32_t>* clause = clauses.At(s);
        if (!clause || clause->count == 0 || clause->items[0] == 0) continue;
        if (clause->count == 1) {
            fprintf(file, "1 0\n-1 0\n");
            continue;
        }
        for (int32_t i = 1; i < clause->count; ++i) fprintf(file, "%d ", clause->items[i]);
        fprintf(file, "0\n");
    }
}

void TSATPB::ReadInput(FILE* file)
{
    char buffer[1024];
    while (file && std::fgets(buffer, sizeof buffer, file)) {
    }
}

void TSATPB::PrintSolution(FILE* file)
{
    if (contradiction) fprintf(file, "\nContradiction! ");
    if (decisions.count > 0) {
        fprintf(file, "\nSearch variables: ");
        for (int32_t i = 0; i < decisions.count; ++i) fprintf(file, "%d ", decisions.items[i]);
    }
    if (trail.count > 0) {
        fprintf(file, "\nAssignments: ");
        for (int32_t i = 0; i < trail.count; ++i) fprintf(file, "%d ", trail.items[i]);
    }
}
