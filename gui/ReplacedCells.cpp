/*
 * Notes every non-null cell pointer of the given tables when made, sorted and each once, with a
 * flag per cell and room for every cell as an orphan, so that Collect allocates nothing. Collect
 * finds by binary search which noted cells are still in a table, marks any cell it cannot find as
 * added, and keeps the noted cells none holds. The destructor collects if that was not done, then
 * frees those cells.
 */
#include "gui/ReplacedCells.h"

#include <algorithm>
#include <utility>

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

// before_ is built from tables_, which is declared and so made first, not from the moved-from
// argument.
ReplacedCells::ReplacedCells(std::vector<const CSVTable*> tables)
    : tables_(std::move(tables)), before_(SortedCells(tables_)), held_(before_.size(), 0)
{
    orphans_.reserve(before_.size());
}

ReplacedCells::~ReplacedCells()
{
    if (!collected_) Collect();
    for (char* cell : orphans_) FreeCell(cell);
}

void ReplacedCells::Collect() noexcept
{
    // Cleared first, so a second Collect sees only the tables as they are now.
    std::fill(held_.begin(), held_.end(), 0);
    added_ = false;
    for (const CSVTable* table : tables_)
        for (int32_t r = 0; r < table->count; ++r) {
            const CSVRow& row = table->items[r];
            for (int32_t c = 0; c < row.count; ++c) {
                char* cell = row.items[c];
                if (!cell) continue;
                // Example: noted cells a, b, c and a table now holding a, c, d: a and c are held,
                // d sets added_, and b becomes the one orphan.
                const auto found = std::lower_bound(before_.begin(), before_.end(), cell);
                if (found != before_.end() && *found == cell)
                    held_[static_cast<size_t>(found - before_.begin())] = 1;
                else
                    added_ = true;
            }
        }
    // Within the room reserved for every noted cell: no allocation.
    orphans_.clear();
    for (size_t k = 0; k < before_.size(); ++k)
        if (!held_[k]) orphans_.push_back(before_[k]);
    collected_ = true;
}
