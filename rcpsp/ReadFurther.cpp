// Instances of other problems read as RCPSP instances (bin packing, job shop
// or flow shop, a DIMACS graph, open shop) and the multi-mode Boctor format.
//
// Every reader keeps what it reads in its own vectors and builds the model
// only once the file has backed every count its header announced: a count
// alone never sizes a table.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Host.h"
#include "rcpsp/CRCPSP.h"
#include "rcpsp/ReadText.h"

namespace {

// A token where a header count is looked for. Titles and words pass over as
// 0, as a count that is not positive does; a number beyond 32 bits, or digits
// run into other characters, make the file unreadable: false.
bool HeaderValue(std::string_view token, int32_t& value)
{
    if (ParseInteger(token, value)) return true;
    size_t i = token[0] == '+' || token[0] == '-' ? 1 : 0;
    if (i < token.size() && token[i] >= '0' && token[i] <= '9') return false;
    value = 0;
    return true;
}

// The next token as a header count: taken while it is not positive.
bool PositiveCount(TokenStream& stream, int32_t& count)
{
    std::string_view token;
    count = 0;
    while (count <= 0)
        if (!stream.Next(token) || !HeaderValue(token, count)) return false;
    return true;
}

// Vertices without edges a graph file may announce. Nothing in the file backs
// them, so without a limit a header of a few bytes ("p 99999 0") could claim
// a huge instance; a thousand of them load in a tenth of a second.
constexpr int64_t kMaxVerticesWithoutEdges = 1000;

// Gives every activity a requirement on every resource, 0 until set.
void ClearRequirements(CRCPSP& engine)
{
    for (int32_t i = 1; i <= engine.ActivityCount(); ++i)
        for (int32_t k = 1; k <= engine.ResourceCount(); ++k) engine.SetCurrentRequirement(i, k, 0);
}

}  // namespace

// The item count, the bin capacity (the first positive value after it), then
// one size per item. Items are activities of duration 1 on one resource.
bool CRCPSP::ReadBinPacking(FILE* file)
{
    TokenStream stream(file);
    int32_t n = 0;
    if (!PositiveCount(stream, n) || n > kMaxReadActivities) return false;
    int32_t binCapacity = 0;
    while (binCapacity <= 0)
        if (!stream.NextInteger(binCapacity)) return false;
    std::vector<int32_t> sizes;
    while (static_cast<int32_t>(sizes.size()) < n) {
        int32_t size = 0;
        if (!stream.NextInteger(size)) return false;
        sizes.push_back(size);
    }
    SetActivityCount(n);
    SetResourceCount(1);
    SetCapacity(1, binCapacity);
    // With duration 0 every bound of such an instance would be 0.
    for (int32_t i = 1; i <= n; ++i) {
        SetDuration(i, 1);
        SetCurrentRequirement(i, 1, sizes[i - 1]);
    }
    return true;
}

// A title line, the job and machine counts, then per job and in operation
// order a machine number (from 0) and a duration for each of its operations.
// Each job is a chain; each operation holds its machine, of capacity 1.
bool CRCPSP::ReadJobShop(FILE* file)
{
    std::string title;
    if (!HostReadLine(file, title)) return false;
    TokenStream stream(file);
    int32_t jobs = 0, machines = 0;
    if (!PositiveCount(stream, jobs) || !PositiveCount(stream, machines)) return false;
    const int64_t operations = int64_t{jobs} * machines;
    if (operations > kMaxReadActivities || (operations + 2) * machines > kMaxReadCells) return false;
    std::vector<int32_t> values;
    std::string_view token;
    while (stream.Next(token)) {
        int32_t value = 0;
        // Exactly one pair per operation: anything more breaks the layout.
        if (!ParseInteger(token, value) || static_cast<int64_t>(values.size()) == 2 * operations) return false;
        values.push_back(value);
    }
    if (static_cast<int64_t>(values.size()) != 2 * operations) return false;
    for (int64_t a = 0; a < operations; ++a)
        if (values[2 * a] < 0 || values[2 * a] >= machines) return false;

    const int32_t n = static_cast<int32_t>(operations);
    SetActivityCount(n);
    SetResourceCount(machines);
    for (int32_t k = 1; k <= machines; ++k) SetCapacity(k, 1);
    ClearRequirements(*this);
    for (int32_t j = 0; j < jobs; ++j)
        for (int32_t k = 1; k < machines; ++k) AddPrecedence(j * machines + k, j * machines + k + 1);
    for (int32_t a = 1; a <= n; ++a) {
        SetCurrentRequirement(a, values[2 * (a - 1)] + 1, 1);
        SetDuration(a, values[2 * (a - 1) + 1]);
    }
    return true;
}

// A title line, then "p n e" and e lines "e a b". Vertices are activities of
// duration 1 without resources, those without edges too; an edge a -> b with
// a < b is an arc, the others are counted and dropped; an edge at a vertex
// the header does not have fails the file.
bool CRCPSP::ReadGraph(FILE* file)
{
    std::string line;
    if (!HostReadLine(file, line)) return false;
    int32_t n = 0;
    int64_t owed = 0;
    std::vector<std::pair<int32_t, int32_t>> edges;
    while (HostReadLine(file, line)) {
        if (line.empty()) continue;
        // The numbers come right after the letter, without a problem word.
        const std::vector<std::string_view> tokens = SplitTokens(std::string_view(line).substr(1));
        int32_t a = 0, b = 0;
        const bool pair = tokens.size() >= 2 && ParseInteger(tokens[0], a) && ParseInteger(tokens[1], b);
        if (line[0] == 'p') {
            n = pair ? a : 0;
            owed = pair ? b : 0;
            edges.clear();
        } else if (line[0] == 'e' && n > 0) {
            if (!pair) return false;
            --owed;
            edges.emplace_back(a, b);
        }
    }
    if (n <= 0 || owed != 0 || n > kMaxReadActivities) return false;
    // An edge names vertices 1..n; the writer's edges into the sink end at
    // n + 1. The vertices named are counted from the edges, not marked in a
    // table of the n the header claims.
    std::vector<int32_t> named;
    for (const auto& [from, to] : edges) {
        if (from < 1 || from > n || to < 1 || to > n + 1) return false;
        named.push_back(from);
        if (to <= n) named.push_back(to);
    }
    std::sort(named.begin(), named.end());
    // A vertex without edges is part of the graph, but nothing in the file
    // backs it: vertices have no lines of their own.
    const auto bare = n - (std::unique(named.begin(), named.end()) - named.begin());
    if (bare > kMaxVerticesWithoutEdges) return false;
    SetActivityCount(n);
    SetResourceCount(0);
    for (int32_t i = 1; i <= n; ++i) SetDuration(i, 1);
    for (const auto& [from, to] : edges) AddPrecedence(from, to);
    return true;
}

// A first line (with "MPOS" in it the machine capacities follow the counts),
// the job count J and the machine count K, then the J x K durations row by
// row. Resources 1..K are the machines, K+1..K+J the jobs, all of capacity 1
// unless "MPOS" says otherwise: no two operations of one job or on one
// machine at once.
bool CRCPSP::ReadOpenShop(FILE* file)
{
    std::string first;
    if (!HostReadLine(file, first)) return false;
    const bool machineCapacities = first.find("MPOS") != std::string::npos;
    TokenStream stream(file);
    int32_t jobs = 0, machines = 0;
    if (!PositiveCount(stream, jobs) || !PositiveCount(stream, machines)) return false;
    const int64_t operations = int64_t{jobs} * machines;
    const int64_t resources = int64_t{jobs} + machines;
    if (operations > kMaxReadActivities || resources > kMaxReadResources ||
        (operations + 2) * resources > kMaxReadCells)
        return false;
    // Those of the machines as "MPOS" gives them; every other resource has 1.
    std::vector<int32_t> capacities;
    for (int32_t k = 0; machineCapacities && k < machines; ++k) {
        int32_t c = 0;
        if (!stream.NextInteger(c)) return false;
        capacities.push_back(c);
    }
    std::vector<int32_t> durations;
    while (static_cast<int64_t>(durations.size()) < operations) {
        int32_t d = 0;
        if (!stream.NextInteger(d)) return false;
        durations.push_back(d);
    }

    const int32_t n = static_cast<int32_t>(operations);
    SetActivityCount(n);
    SetResourceCount(static_cast<int32_t>(resources));
    for (int32_t k = 1; k <= resources; ++k)
        SetCapacity(k, k <= static_cast<int64_t>(capacities.size()) ? capacities[k - 1] : 1);
    ClearRequirements(*this);
    for (int32_t i = 0; i < jobs; ++i) {
        for (int32_t c = 0; c < machines; ++c) {
            const int32_t a = i * machines + c + 1;
            SetDuration(a, durations[a - 1]);
            SetCurrentRequirement(a, c + 1, 1);
            SetCurrentRequirement(a, machines + 1 + i, 1);
        }
    }
    return true;
}

namespace {

struct BoctorActivity {
    std::vector<int32_t> predecessors;
    int32_t modes = 0;
    std::vector<int32_t> durations;  // per mode
    std::vector<int32_t> requests;   // per mode, R each
};

}  // namespace

// N and R, then per activity 1..N its predecessor count and predecessors,
// its mode count and per mode a duration and R requests; then the R
// capacities. Every resource is renewable.
bool CRCPSP::ReadBoctor(FILE* file)
{
    TokenStream stream(file);
    int32_t n = 0, r = 0;
    if (!stream.NextInteger(n) || !stream.NextInteger(r)) return false;
    if (n < 0 || r < 0 || n > kMaxReadActivities || r > kMaxReadResources) return false;
    std::vector<BoctorActivity> activities;
    int64_t cells = 0;
    for (int32_t c = 1; c <= n; ++c) {
        BoctorActivity activity;
        int32_t count = 0;
        if (!stream.NextInteger(count) || count < 0) return false;
        for (int32_t p = 0; p < count; ++p) {
            int32_t q = 0;
            // A predecessor that cannot precede c breaks the layout: passing
            // over it would read the mode count and durations as predecessors.
            if (!stream.NextInteger(q) || q < 1 || q >= c) return false;
            activity.predecessors.push_back(q);
        }
        if (!stream.NextInteger(activity.modes) || activity.modes < 1 || activity.modes > kMaxReadModes) return false;
        cells += int64_t{activity.modes} * (r + 1);
        if (cells > kMaxReadCells) return false;
        for (int32_t m = 0; m < activity.modes; ++m) {
            int32_t value = 0;
            if (!stream.NextInteger(value)) return false;
            activity.durations.push_back(value);
            for (int32_t k = 0; k < r; ++k) {
                if (!stream.NextInteger(value)) return false;
                activity.requests.push_back(value);
            }
        }
        activities.push_back(std::move(activity));
    }
    std::vector<int32_t> capacities;
    while (static_cast<int32_t>(capacities.size()) < r) {
        int32_t value = 0;
        if (!stream.NextInteger(value)) return false;
        capacities.push_back(value);
    }

    SetActivityCount(n);
    SetResourceCount(r);
    SetMultiMode(1);
    renewableCount = r;
    for (int32_t k = 1; k <= r; ++k) SetCapacity(k, capacities[k - 1]);
    ClearRequirements(*this);
    for (int32_t c = 1; c <= n; ++c) {
        BoctorActivity& activity = activities[c - 1];
        // A predecessor named twice is one arc.
        std::sort(activity.predecessors.begin(), activity.predecessors.end());
        activity.predecessors.erase(std::unique(activity.predecessors.begin(), activity.predecessors.end()),
                                    activity.predecessors.end());
        for (int32_t q : activity.predecessors) AddPrecedence(q, c);
        SetModeCount(c, activity.modes);
        for (int32_t m = 1; m <= activity.modes; ++m) {
            SetModeDuration(c, m, activity.durations[m - 1]);
            for (int32_t k = 1; k <= r; ++k) SetRequirement(c, k, m, activity.requests[(m - 1) * r + k - 1]);
        }
    }
    SelectExtremeModes(0);
    return true;
}
