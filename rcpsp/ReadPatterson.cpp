// The Patterson format: one stream of numbers in which line breaks carry no
// meaning. The activity count (with the dummies) and the resource count, the
// capacities, then per activity its duration, its requests and its successor
// list, led by the successor count.
//
// The file must hold exactly the records its header declares: one that ends
// before its last record, or goes on after it, is damaged and fails. The
// records are read before the model is sized, so a header alone cannot claim
// a huge instance.
#include <string_view>
#include <utility>
#include <vector>

#include "rcpsp/CRCPSP.h"
#include "rcpsp/ReadText.h"

namespace {

// One non-negative number of a record; false at the end of the file or for
// anything else.
bool NextCount(TokenStream& stream, int32_t& value)
{
    return stream.NextInteger(value) && value >= 0;
}

}  // namespace

bool CRCPSP::ReadPatterson(FILE* file)
{
    TokenStream stream(file);
    std::string_view token;

    // Header: a negative count is passed over and the next number taken.
    int32_t count = -1;
    int32_t resources = -1;
    while (resources < 0 || count <= 0) {
        if (!stream.Next(token)) return count < 0;  // an empty file is an empty model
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

    std::vector<int32_t> capacities;
    for (int32_t k = 1; k <= resources; ++k) {
        int32_t value = 0;
        if (!NextCount(stream, value)) return false;
        capacities.push_back(value);
    }

    // The records, in file order from the source to the sink. A successor
    // count of 0 ends a record: some published files give an activity that
    // precedes only the sink no successor at all. The vectors grow as the
    // records arrive and are not sized from the header: a header and its
    // capacities, a hundred bytes, would otherwise take megabytes.
    std::vector<int32_t> durations;
    std::vector<int32_t> requests;
    std::vector<std::pair<int32_t, int32_t>> arcs;
    for (int32_t current = 0; current < count; ++current) {
        int32_t value = 0;
        if (!NextCount(stream, value)) return false;
        durations.push_back(value);
        for (int32_t k = 1; k <= resources; ++k) {
            if (!NextCount(stream, value)) return false;
            requests.push_back(value);
        }
        int32_t owed = 0;
        if (!NextCount(stream, owed)) return false;
        for (; owed > 0; --owed) {
            int32_t successor = 0;
            if (!stream.NextInteger(successor)) return false;
            arcs.emplace_back(current, LessBy(successor, 1));
        }
    }
    if (stream.Next(token)) return false;  // numbers after the last record

    SetActivityCount(n);
    SetResourceCount(resources);
    for (int32_t k = 1; k <= resources; ++k) SetCapacity(k, capacities[static_cast<size_t>(k - 1)]);
    if (!AddReadArcs(*this, arcs)) return false;
    for (int32_t a = 1; a <= n; ++a) {
        SetDuration(a, durations[static_cast<size_t>(a)]);
        if (resources == 0) continue;
        // The row is taken once, not checked again for every request. Its
        // index access grows it as SetCurrentRequirement would.
        TVector<int>& row = requirement[a];
        for (int32_t r = 1; r <= resources; ++r) row[r - 1] = requests[static_cast<size_t>(a) * resources + r - 1];
    }
    return true;
}
