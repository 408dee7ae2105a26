#include "dataset/CSV.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "dataset/Interaction.h"
#include "engine/Host.h"
#include "engine/TextFormat.h"

namespace {

// Inside the first pair of double quotes a ';' belongs to the text (a
// quoted schedule or comment in a results file), so it is read as ','.
void CommaInsideFirstQuotes(std::string& line)
{
    size_t open = line.find('"');
    if (open == std::string::npos) return;
    size_t close = line.find('"', open + 1);
    if (close == std::string::npos) return;
    for (size_t k = open + 1; k < close; ++k)
        if (line[k] == ';') line[k] = ',';
}

void SemicolonsToCommas(char* cell)
{
    for (char* c = cell; *c; ++c)
        if (*c == ';') *c = ',';
}

}  // namespace

namespace {

// A cell of its own holding the length bytes at text.
char* NewCellOf(const char* text, size_t length)
{
    char* cell = new (std::nothrow) char[length + 1];
    if (!cell) return nullptr;
    std::memcpy(cell, text, length);
    cell[length] = '\0';
    return cell;
}

}  // namespace

char* NewCell(const char* text)
{
    char* cell = NewCellOf(text, std::strlen(text));
    if (!cell) throw std::bad_alloc();
    return cell;
}

void AddCell(CSVRow& row, const char* text)
{
    char* cell = NewCell(text ? text : "");
    try {
        row.Add(cell);
    } catch (...) {
        FreeCell(cell);
        throw;
    }
}

void FreeCell(char* cell) { delete[] cell; }

namespace {

// Appends the fields of one line to row k. False when a cell could not be
// allocated: the row then lacks that field and every one after it.
bool AddFields(CSVTable& table, int32_t k, std::string& line, const char* separators)
{
    CommaInsideFirstQuotes(line);
    size_t start = line.find_first_not_of(separators);
    while (start != std::string::npos) {
        size_t stop = line.find_first_of(separators, start);
        char* cell = NewCellOf(line.data() + start, (stop == std::string::npos ? line.size() : stop) - start);
        if (!cell) {
            std::fputs("\nError: out of memory (LoadCSVFile)", stdout);
            return false;
        }
        try {
            table[k].Add(cell);
        } catch (...) {
            FreeCell(cell);
            throw;
        }
        start = stop == std::string::npos ? stop : line.find_first_not_of(separators, stop);
    }
    return true;
}

}  // namespace

CSVLoad LoadCSVFile(CSVTable& table, FILE* file, const char* separators)
{
    CSVLoad result;
    std::string line;
    try {
        for (int32_t k = 0;; ++k) {
            const HostTextLine read = HostReadTextLine(file, line, result.error);
            if (read == HostTextLine::end || read == HostTextLine::failed) break;
            // Carriage returns before the line end belong to it, whatever
            // editor wrote them.
            size_t length = line.size();
            while (read == HostTextLine::line && length > 0 && line[length - 1] == '\r') --length;
            line.resize(length);
            // The text ends at the first NUL or carriage return, as a C
            // string read from a file with either line end would. A line
            // that goes on after one would be written back without the rest.
            // Nothing after a NUL is read at all.
            const size_t cr = line.find('\r');
            if (cr != std::string::npos) line.resize(cr);
            if ((cr != std::string::npos || read == HostTextLine::nul) && result.notTextLine == 0)
                result.notTextLine = k + 1;
            if (!AddFields(table, k, line, separators)) {
                result.error = ENOMEM;
                break;
            }
            PulseProgress("Loading file", k);
            if (read == HostTextLine::nul) break;
            // Row numbers are 32-bit: a file of more lines is no table of ours.
            if (k == std::numeric_limits<int32_t>::max() - 1) {
                result.error = EFBIG;
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        result.error = ENOMEM;
    } catch (const std::length_error&) {
        result.error = ENOMEM;
    }
    return result;
}

bool SaveCSVFile(CSVTable& table, FILE* file)
{
    bool ok = true;
    for (int32_t r = 0; r < table.count; ++r) {
        CSVRow& row = table.items[r];
        for (int32_t c = 0; c < row.count; ++c) {
            char* cell = row.items[c];
            if (cell) SemicolonsToCommas(cell);
            if (c > 0 && std::fputc(';', file) == EOF) ok = false;
            if (cell && std::fputs(cell, file) == EOF) ok = false;
        }
        if (std::fputc('\n', file) == EOF) ok = false;
        PulseProgress("Saving file", r);
    }
    return ok && !std::ferror(file);
}

CSVFileRead LoadCSVFile(CSVTable& table, const char* path)
{
    FILE* file = HostOpen(path, "rt");
    if (!file) {
        // A file that memory could not open is there all the same: saying
        // that it does not open would send the user looking for it.
        if (errno != ENOMEM) return CSVFileRead::notOpen;
        CSVLoad load;
        load.error = ENOMEM;
        return RefuseUnread(table, path, load);
    }
    const CSVLoad load = LoadCSVFile(table, file, ";");
    std::fclose(file);
    return RefuseUnread(table, path, load);
}

CSVFileRead RefuseUnread(CSVTable& table, const char* path, const CSVLoad& load)
{
    if (load.error == 0 && load.notTextLine == 0) return CSVFileRead::read;
    FreeCSVData(table);
    // A failed read is said first: what was read before it may look like no
    // text table only because the read stopped in the middle of a line.
    if (load.error != 0) {
        ShowError("%sFile %s cannot be read: %s.", MessageStart(), path, HostErrorText(load.error).c_str());
        return CSVFileRead::failed;
    }
    ShowError("%sFile %s is not a text table: line %d goes on after a NUL byte or a carriage return.", MessageStart(),
              path, load.notTextLine);
    return CSVFileRead::notText;
}

bool LoadSetTable(CSVTable& table, const char* path)
{
    const CSVFileRead read = LoadCSVFile(table, path);
    if (read == CSVFileRead::notOpen) ShowError("%sCannot open %s file.", MessageStart(), path);
    return read == CSVFileRead::read;
}

bool SaveCSVFile(CSVTable& table, const char* path)
{
    return HostReplaceFile(path, [&table](FILE* file) { return SaveCSVFile(table, file); });
}

void FreeCSVData(CSVTable& table)
{
    for (int32_t r = 0; r < table.count; ++r) {
        CSVRow& row = table.items[r];
        for (int32_t c = 0; c < row.count; ++c) {
            FreeCell(row.items[c]);
            row.items[c] = nullptr;
        }
        row.count = 0;
    }
    table.count = 0;
}

void SetCellText(char*& cell, const char* text, bool freeOld)
{
    char* fresh = NewCell(text ? text : "");
    if (freeOld && cell) FreeCell(cell);
    cell = fresh;
}

void SetCellInt(char*& cell, int32_t value, bool freeOld)
{
    char text[512];
    std::snprintf(text, sizeof text, "%d", value);
    SetCellText(cell, text, freeOld);
}

void SetCellReal(char*& cell, double value, bool freeOld)
{
    SetCellText(cell, FormatDecimalComma(value).c_str(), freeOld);
}

std::string FormatReal(double value, int decimals)
{
    // The runtime prints an undefined value as "nan" or "-nan" depending on
    // how it was computed; our files and reports hold one spelling.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char text[512];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string FormatDecimalComma(double value)
{
    std::string result = FormatReal(value, 3);
    size_t point = result.find('.');
    if (point != std::string::npos) result[point] = ',';
    return result;
}

const char* CellText(const CSVRow& row, int32_t column)
{
    if (column < 0 || column >= row.count || !row.items[column]) return "";
    return row.items[column];
}

int32_t TextInt(const char* text)
{
    return text ? LeadingInteger(text) : 0;
}

int32_t CellInt(const CSVRow& row, int32_t column) { return TextInt(CellText(row, column)); }
