// Cells that a dataset operation replaced in a table the window passed to
// it. The operation cannot free them (the window's models may still show
// them until they are filled again) and nothing else holds them, so the
// window frees them once its models show the table as it is now.
//
//     ReplacedCells replaced(datasetLines);
//     InitiateLBUB(name, false, &datasetLines);
//     replaced.Collect(datasetLines);    // right after the operation
//     FillDatasetModels();               // or reload the file
//     // the collected cells are freed when replaced goes
#pragma once

#include <vector>

#include "dataset/CSV.h"

class ReplacedCells {
public:
    // Notes every cell of table as it is before the operation.
    explicit ReplacedCells(const CSVTable& table);
    // Several tables passed to one operation.
    explicit ReplacedCells(const std::vector<const CSVTable*>& tables);
    // Frees the collected cells.
    ~ReplacedCells();

    ReplacedCells(const ReplacedCells&) = delete;
    ReplacedCells& operator=(const ReplacedCells&) = delete;

    // Right after the operation, before anything else frees a cell: keeps
    // the noted cells that are in none of the tables any more.
    void Collect(const CSVTable& table);
    void Collect(const std::vector<const CSVTable*>& tables);

    // How many cells Collect found.
    size_t Count() const { return orphans_.size(); }

private:
    std::vector<char*> before_;
    std::vector<char*> orphans_;
};
