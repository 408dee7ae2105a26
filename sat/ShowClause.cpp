#include <cstdio>

#include "sat/TSATPB.h"

// Every clause trace of the engine goes through here, so that one verbose
// level shows tags only, the next one clause sizes, and the ones above whole
// clauses.
void TSATPB::ShowClause(int32_t threshold, const TVector<int32_t>& clause, const char* tag)
{
    if (verbose < threshold) return;
    // An inactive slot is not a clause and shows nothing at any level.
    if (clause.count < 1 || clause.items[0] == 0) return;
    const int32_t* c = clause.items;
    const int32_t first = c[0];
    const int32_t m = (clause.count - 2) / 3;

    if (verbose == threshold) {
        printf("%s", tag);
        return;
    }
    if (verbose == threshold + 1) {
        printf("%s#%d ", tag, first == -1 ? m : clause.count - 1);
        return;
    }
    if (first >= 1) {
        printf("%s(%d,", tag, first);
        for (int32_t i = 1; i < clause.count; ++i) printf(i > 1 ? " %d" : "%d", c[i]);
        printf(") ");
    } else if (first == -1) {
        printf("%s(%d >=", tag, clause.count > 1 ? c[1] : 0);
        for (int32_t i = 0; i < m; ++i) {
            if (i > 0) printf(" +");
            printf(" %d x v%d(%d)", c[2 + m + i], c[2 + i], c[2 + 2 * m + i]);
        }
        printf(") ");
    }
}
