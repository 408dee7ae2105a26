// Cells that a dataset operation replaced in a table the window passed to
// it. The operation cannot free them (the window's models may still show
// them until they are filled again) and nothing else holds them, so the
// window frees them once its models show the table as it is now.
//
//     ReplacedCells replaced(datasetLines);
//     InitiateLBUB(name, false, &datasetLines);
//     replaced.Collect();                // right after the operation
//     FillDatasetModels();               // or reload the file
//     // the collected cells are freed when replaced goes
//
// Everything it needs is allocated when it is made: collecting allocates
// nothing, so that an operation that ran out of memory still has its
// replaced cells freed. When the operation throws before Collect, they are
// collected as replaced goes, while the exception unwinds: the window then
// empties the models that may show them before anything paints
// (MyFrame::RecoverFromMemoryFailure).
#pragma once

#include <vector>

#include "dataset/CSV.h"

class ReplacedCells {
public:
    // Notes every cell of table as it is before the operation.
    explicit ReplacedCells(const CSVTable& table);
    // Several tables passed to one operation.
    explicit ReplacedCells(std::vector<const CSVTable*> tables);
    // Collects, when Collect was not called, then frees the collected cells.
    ~ReplacedCells();

    ReplacedCells(const ReplacedCells&) = delete;
    ReplacedCells& operator=(const ReplacedCells&) = delete;

    // Right after the operation, before anything else frees a cell: keeps
    // the noted cells that are in none of the tables any more.
    void Collect() noexcept;

    // How many cells Collect found.
    size_t Count() const { return orphans_.size(); }
    // Whether the operation changed the tables' cells: replaced or dropped
    // one, or added one that was not there before.
    bool Changed() const { return !orphans_.empty() || added_; }

private:
    std::vector<const CSVTable*> tables_;
    std::vector<char*> before_;    // sorted, each cell once
    std::vector<char> held_;       // per cell of before_: still in a table
    std::vector<char*> orphans_;   // room for every cell of before_
    bool collected_ = false;
    bool added_ = false;
};
