// The CSV line table: read with the set file's separator and with the
// resource-set file's. No cell is empty or holds a separator, and a table
// read with ';', saved and read again is the same table. The reader names
// the first line whose text goes on after a NUL byte or a carriage return,
// as the bytes themselves show it, and a saved table has none.
#include <cstring>
#include <string>
#include <vector>

#include "dataset/CSV.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

std::vector<std::vector<std::string>> Cells(const CSVTable& table)
{
    std::vector<std::vector<std::string>> rows;
    for (int32_t r = 0; r < table.count; ++r) {
        rows.emplace_back();
        for (int32_t c = 0; c < table.items[r].count; ++c) rows.back().push_back(CellText(table.items[r], c));
    }
    return rows;
}

int32_t Read(CSVTable& table, FILE* file, const char* separators)
{
    const CSVLoad load = LoadCSVFile(table, file, separators);
    Require(load.error == 0, "a file in memory is read to its end");
    for (int32_t r = 0; r < table.count; ++r)
        for (int32_t c = 0; c < table.items[r].count; ++c) {
            const char* cell = table.items[r].items[c];
            Require(cell && *cell, "no cell is empty");
            Require(std::strpbrk(cell, separators) == nullptr, "no cell holds a separator");
        }
    Require(table.count == 0 || table.items[table.count - 1].count > 0, "the last row holds a cell");
    return load.notTextLine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const char* separators : {";", " \t"}) {
        CSVTable table;
        FILE* file = OpenInput(data, size);
        if (file) {
            Require(Read(table, file, separators) == FirstNotTextLine(data, size),
                    "the reader names the first line that goes on after a NUL or a carriage return");
            std::fclose(file);
        }
        if (std::strcmp(separators, ";") == 0) {
            const auto before = Cells(table);
            char* text = nullptr;
            size_t length = 0;
            FILE* saved = open_memstream(&text, &length);
            Require(SaveCSVFile(table, saved), "a table can be saved");
            std::fclose(saved);
            CSVTable again;
            if (FILE* back = OpenInput(reinterpret_cast<const uint8_t*>(text), length)) {
                Require(Read(again, back, separators) == 0, "a saved table is a text table");
                std::fclose(back);
            }
            Require(Cells(again) == before, "a saved line table reads back the same");
            FreeCSVData(again);
            std::free(text);
        }
        FreeCSVData(table);
    }
    return 0;
}
