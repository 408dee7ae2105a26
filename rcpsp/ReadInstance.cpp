// Loading an instance: the frame every format shares. A load either fills the
// engine with a whole instance and preprocesses it, or leaves the engine
// reset with no activities, which is how callers learn that it failed.
#include <algorithm>
#include <vector>

#include "rcpsp/CRCPSP.h"
#include "rcpsp/ModeRows.h"
#include "rcpsp/ReadText.h"

void CRCPSP::LoadInstance(FILE* file)
{
    const int32_t format = GetParameter(0);
    // Format -1 adds a Patterson network to what an enclosing load has read
    // so far: no reset before, no preprocessing after.
    // The SAT part belongs to the instance loaded with it, but Reset keeps
    // it: a plain instance read after a SAT-based one must not be validated
    // against the earlier SAT part.
    if (format >= 0) {
        Reset();
        sat.Reset();
    }
    bool read = false;
    if (file) {
        switch (format) {
        case 0: read = ReadPSPLIB(file); break;
        case 1:
        case -1: read = ReadPatterson(file); break;
        case 2: read = ReadBinPacking(file); break;
        case 3: read = ReadJobShop(file); break;
        case 4: read = ReadGraph(file); break;
        case 5: read = ReadOpenShop(file); break;
        case 6: read = ReadBoctor(file); break;
        case 7: read = ReadSATBased(file); break;
        default: break;  // no reader for this format
        }
    }
    // A read that failed is no end of the file: what was read before it is
    // not the instance.
    if (read && std::ferror(file)) read = false;
    // A nested load is checked together with the instance that encloses it.
    // A model without activities is no instance: resources or modes a file
    // gave beside them must not survive into an engine that reads as empty.
    if (read && format >= 0) read = ActivityCount() >= 0 && LoadedValuesFit();
    if (!read) {
        Reset();
        sat.Reset();
        return;
    }
    if (format >= 0) Preprocess();
}

bool CRCPSP::LoadedValuesFit(int32_t* resource)
{
    int32_t unused = 0;
    int32_t& failed = resource ? *resource : unused;
    failed = 0;
    const int32_t n = ActivityCount();
    const int32_t r = ResourceCount();
    for (int32_t k = 1; k <= r; ++k)
        if (Capacity(k) < 0 || Capacity(k) > kMaxReadTotal) {
            failed = k;
            return false;
        }

    int64_t durationTotal = 0;
    std::vector<int64_t> requestTotal(static_cast<size_t>(std::max(r, 0)), 0);
    std::vector<int64_t> workTotal(requestTotal.size(), 0);
    for (int32_t i = 1; i <= n; ++i) {
        // This runs over every mode of every activity on every resource.
        const ModeRows rows = ModeRowsOf(*this, i);
        int64_t longest = duration[i];
        if (longest < 0) return false;
        if (multiMode) {
            for (int32_t m = 1; m <= rows.modes; ++m) {
                if (rows.Duration(m) < 0) return false;
                longest = std::max<int64_t>(longest, rows.Duration(m));
            }
        }
        durationTotal += longest;
        if (durationTotal > kMaxReadTotal) return false;
        for (int32_t k = 1; k <= r; ++k) {
            int64_t largest = rows.current[k - 1];
            if (largest < 0) {
                failed = k;
                return false;
            }
            if (multiMode) {
                for (int32_t m = 1; m <= rows.modes; ++m) {
                    const int32_t value = rows.Requirement(k, m);
                    if (value < 0) {
                        failed = k;
                        return false;
                    }
                    largest = std::max<int64_t>(largest, value);
                }
            }
            requestTotal[k - 1] += largest;
            workTotal[k - 1] += longest * largest;
            if (requestTotal[k - 1] > kMaxReadTotal || workTotal[k - 1] > kMaxReadTotal) {
                failed = k;
                return false;
            }
        }
    }
    return true;
}

namespace {

// An arc a file may give: one the model stores, or one to the sink or from
// the source, which the model implies (AddPrecedence passes over those).
bool ReadableArc(int32_t sink, int32_t from, int32_t to)
{
    if (from < 0 || from > sink || to > sink) return false;  // no such activity
    if (from == 0 || to == sink) return true;  // implied by the model
    return to > from;
}

}  // namespace

bool AddReadArcs(CRCPSP& engine, const std::vector<std::pair<int32_t, int32_t>>& arcs)
{
    const int32_t sink = engine.ActivityCount() + 1;
    for (const auto& [from, to] : arcs)
        if (!ReadableArc(sink, from, to)) return false;
    engine.AddPrecedences(arcs);
    return true;
}
