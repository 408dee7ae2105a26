// The set statistics: how many instances of a set are solved, closed and
// open, how far the best bounds lie above the critical path, the sums of the
// bounds, the CPU times behind them and what each upload reference brought.
#pragma once

#include "dataset/CSV.h"

// Reports the statistics of a set table through the user-interaction layer.
// The table is read only.
void SetStatistics(const CSVTable& setTable);
