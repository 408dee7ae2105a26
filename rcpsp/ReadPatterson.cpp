// The Patterson format: one stream of numbers in which line breaks carry no
// meaning. The activity count (with the dummies) and the resource count, the
// capacities, then per activity its duration, its requests and its successor
// list, led by the successor count.
#include <string_view>
#include <vector>

#include "rcpsp/CRCPSP.h"
#include "rcpsp/ReadText.h"

bool CRCPSP::ReadPatterson(FILE* file)
{
    TokenStream stream(file);
    std::string_view token;

    // Header: a negative count is passed over and the next number taken.
    int32_t count = -1;
    int32_t resources = -1;
    while (resources < 0 || count <= 0) {
        if (!stream.Next(token)) return true;  // nothing set up: an empty model
        int32_t value = 0;
        if (!ParseInteger(token, value)) return false;
        if (count < 0) count = value;
        else if (resources < 0) resources = value;
        // With 0 activities nothing is ever set up; the rest is not read.
        if (count == 0 && resources >= 0) return true;
    }
    const int32_t n = count - 2;
    if (n > kMaxReadActivities || resources > kMaxReadResources) return false;
    if (int64_t{count} * resources > kMaxReadCells) return false;
    SetActivityCount(n);
    SetResourceCount(resources);

    for (int32_t k = 1; k <= resources; ++k) {
        int32_t value = 0;
        if (!stream.Next(token)) return true;
        if (!ParseInteger(token, value) || value < 0) return false;
        SetCapacity(k, value);
    }

    // The records arrive in file order from the source; a record ends when
    // the last successor it owes has been read, or with a successor count of
    // 0: some published files give an activity that precedes only the sink
    // no successor at all.
    std::vector<int32_t> durations;
    std::vector<int32_t> requests;
    int32_t current = 0;
    int64_t owed = 0;
    while (stream.Next(token)) {
        int32_t value = 0;
        if (!ParseInteger(token, value)) return false;
        if (owed > 0) {
            if (!AddReadArc(*this, current, LessBy(value, 1))) return false;
            if (--owed == 0) ++current;
        } else if (value < 0) {
            return false;  // no duration, request or count is negative
        } else if (static_cast<int64_t>(durations.size()) == current) {
            durations.push_back(value);
        } else if (resources > 0 && static_cast<int64_t>(requests.size()) < (int64_t{current} + 1) * resources) {
            requests.push_back(value);
        } else {
            owed = value;
            if (owed == 0) ++current;
        }
    }

    for (int32_t a = 1; a <= n; ++a) {
        SetDuration(a, static_cast<size_t>(a) < durations.size() ? durations[a] : 0);
        for (int32_t r = 1; r <= resources; ++r) {
            const size_t at = static_cast<size_t>(a) * resources + r - 1;
            SetCurrentRequirement(a, r, at < requests.size() ? requests[at] : 0);
        }
    }
    return true;
}
