#include "gui/ReplacedCells.h"

#include <algorithm>
#include <iterator>

namespace {

std::vector<char*> SortedCells(const std::vector<const CSVTable*>& tables)
{
    std::vector<char*> cells;
    for (const CSVTable* table : tables)
        for (int32_t r = 0; r < table->count; ++r) {
            const CSVRow& row = table->items[r];
            for (int32_t c = 0; c < row.count; ++c)
                if (row.items[c]) cells.push_back(row.items[c]);
        }
    std::sort(cells.begin(), cells.end());
    // A copied row shares its cells: each cell once.
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

}  // namespace

ReplacedCells::ReplacedCells(const CSVTable& table) : ReplacedCells(std::vector<const CSVTable*>{&table}) {}

ReplacedCells::ReplacedCells(const std::vector<const CSVTable*>& tables) : before_(SortedCells(tables)) {}

ReplacedCells::~ReplacedCells()
{
    for (char* cell : orphans_) FreeCell(cell);
}

void ReplacedCells::Collect(const CSVTable& table) { Collect(std::vector<const CSVTable*>{&table}); }

void ReplacedCells::Collect(const std::vector<const CSVTable*>& tables)
{
    const std::vector<char*> after = SortedCells(tables);
    orphans_.clear();
    std::set_difference(before_.begin(), before_.end(), after.begin(), after.end(), std::back_inserter(orphans_));
    before_.clear();
}
