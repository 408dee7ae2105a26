// The performance report of a results upload: how a submission compares
// with the best known bounds of the instances it touched.
#pragma once

#include <cstdint>

#include "engine/TVector.h"

// One entry per set row, -1 for a row no result row touched.
struct PerformanceTables {
    TVector<int32_t> bestLB;     // the set's LB after the upload's last row on the instance
    TVector<int32_t> bestUB;     // the set's UB after it
    TVector<int32_t> claimedLB;  // largest "optimal" or "lower bound" value, -1 without one
    TVector<int32_t> claimedUB;  // smallest "optimal" or "heuristic" value, -1 without one
    TVector<int32_t> cpm;        // the critical-path length, -1 without the column

    // rows entries in every table, all -1; false when they cannot be allocated.
    bool Start(int32_t rows);
};

// Prints the report through the user-interaction layer; prints nothing when
// no instance was touched or nothing was claimed. The tables are read only.
void ReportPerformance(PerformanceTables& tables);
