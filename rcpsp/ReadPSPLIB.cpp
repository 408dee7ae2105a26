// The PSPLIB format, single-mode and multi-mode, with the tab-separated
// variant of the multi-mode library (no project block, further modes on lines
// that start with a tab). The reader goes through the file's sections in
// order: header counts, precedence relations, requests and durations,
// resource availabilities.
//
// A file must hold the structure its header declares: one precedence line per
// job in job order, one request line per job and mode in order, one number
// per resource. A damaged file that still parsed would otherwise load with
// numbers it does not hold. Nothing is sized by the declared job count until
// the precedence lines that back it have been read, nor by a job's declared
// mode count until its request lines have, so a few bytes cannot claim a
// huge instance.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rcpsp/CRCPSP.h"
#include "rcpsp/ReadText.h"

namespace {

enum class Section { Header, Precedences, Requests, Availabilities, Done };

bool Has(std::string_view line, std::string_view text) { return line.find(text) != std::string_view::npos; }

// A header field "keyword : value" on a line of its own: the keyword before
// the line's only ':', a whole integer as the first token after it. A line
// that two header lines were joined into gives no value (the number of a
// random-generator seed must not become the job count).
bool HeaderValue(std::string_view line, std::string_view keyword, int32_t& value)
{
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || line.find(':', colon + 1) != std::string_view::npos) return false;
    if (line.substr(0, colon).find(keyword) == std::string_view::npos) return false;
    std::vector<std::string_view> tokens = SplitTokens(line.substr(colon + 1));
    return !tokens.empty() && ParseInteger(tokens[0], value);
}

// What the precedence section holds, before anything is sized by it.
struct Precedences {
    std::vector<int32_t> modes;                       // per job 0..N+1, from its line
    std::vector<std::pair<int32_t, int32_t>> arcs;    // internal indices, in file order
    int64_t modeCells = 0;
    int32_t largestModes = 1;
};

// Sizes the model once the precedence lines that back the job count are all
// there, and stores their arcs. The jobs' modes wait for their request lines.
bool SizeModel(CRCPSP& engine, int32_t n, int32_t resources, int32_t renewable, Precedences& read)
{
    engine.SetActivityCount(n);
    engine.SetResourceCount(resources);
    engine.SetMultiMode(1);
    engine.renewableCount = renewable;
    if (!AddReadArcs(engine, read.arcs)) return false;
    read.arcs = {};
    return true;
}

// The request lines of the job in hand, mode after mode. Its mode rows are
// sized only once these lines are all there: a precedence line of a few
// bytes may announce thousands of modes.
struct JobModes {
    std::vector<int32_t> durations;  // entry m-1: mode m
    std::vector<int32_t> requests;   // mode after mode, one per resource

    void Clear()
    {
        durations.clear();
        requests.clear();
    }
};

// Stores the modes of job (1..N) read in full; the current duration and
// requirements are those of its last mode.
void StoreJobModes(CRCPSP& engine, int32_t job, int32_t resources, const JobModes& read)
{
    const int32_t modes = static_cast<int32_t>(read.durations.size());
    engine.SetModeCount(job, modes);
    for (int32_t m = 1; m <= modes; ++m) engine.SetModeDuration(job, m, read.durations[static_cast<size_t>(m - 1)]);
    engine.SetDuration(job, read.durations.back());
    if (resources == 0) return;
    // The rows are taken once: this runs for every mode of every job.
    // SetModeCount sized the mode row; the current requirements grow by
    // their index access as SetCurrentRequirement would.
    int* modeRow = engine.modeRequirement[job].items;
    TVector<int>& current = engine.requirement[job];
    for (int32_t m = 1; m <= modes; ++m) {
        const int32_t* request = read.requests.data() + static_cast<size_t>(m - 1) * resources;
        for (int32_t r = 1; r <= resources; ++r) modeRow[ModeRequirementIndex(modes, r, m)] = request[r - 1];
        if (m == modes)
            for (int32_t r = 1; r <= resources; ++r) current[r - 1] = request[r - 1];
    }
}

}  // namespace

bool CRCPSP::ReadPSPLIB(FILE* file)
{
    // Header values; -1 is unset (for the job count: a supersource/sink
    // value of 1), so a later line may still give them.
    int32_t renewable = -1;
    int32_t nonrenewable = -1;
    int32_t n = -1;
    int32_t resources = 0;

    Section section = Section::Header;
    Precedences read;
    // Requests: between "****" and the dashed line the column titles stand.
    bool beforeDashes = true;
    int32_t job = 0;   // the job whose request line comes next, 0-based
    int32_t mode = 1;  // and its mode
    JobModes jobModes;

    TokenStream text(file);
    std::string_view line;
    std::vector<std::string_view> tokens;  // of the line in hand
    while (section != Section::Done && text.NextLine(line)) {
        switch (section) {
        case Section::Header: {
            int32_t value = 0;
            if (Has(line, "- renewable")) {
                if (renewable == -1 && HeaderValue(line, "- renewable", value)) renewable = value;
            } else if (Has(line, "- nonrenewable")) {
                if (nonrenewable == -1 && HeaderValue(line, "- nonrenewable", value)) nonrenewable = value;
            } else if (Has(line, "supersource/sink")) {
                if (n == -1 && HeaderValue(line, "supersource/sink", value)) n = LessBy(value, 2);
            } else if (Has(line, "jobnr.    #modes  #successors   successors") && renewable != -1 &&
                       nonrenewable != -1 && n != -1) {
                if (renewable < 0 || nonrenewable < 0 || n < 0) return false;
                if (n > kMaxReadActivities || int64_t{renewable} + nonrenewable > kMaxReadResources) return false;
                resources = renewable + nonrenewable;
                if (int64_t{n + 2} * resources > kMaxReadCells) return false;
                section = Section::Precedences;
            }
            break;
        }
        case Section::Precedences: {
            const int32_t jobs = static_cast<int32_t>(read.modes.size());
            if (Has(line, "****")) {
                // A line of stars before the last job's line cuts the
                // section short.
                if (jobs != n + 2 || !SizeModel(*this, n, resources, renewable, read)) return false;
                section = Section::Requests;
                break;
            }
            SplitTokens(line, tokens);
            if (tokens.empty()) break;
            int32_t number = 0, modeCount = 0, owed = 0;
            if (tokens.size() < 3 || !ParseInteger(tokens[0], number) || !ParseInteger(tokens[1], modeCount) ||
                !ParseInteger(tokens[2], owed))
                return false;
            // One line per job, in job order, and none past the sink.
            if (jobs >= n + 2 || number != jobs + 1) return false;
            if (modeCount < 1 || modeCount > kMaxReadModes || owed < 0) return false;
            read.largestModes = std::max(read.largestModes, modeCount);
            read.modeCells += int64_t{modeCount} * (resources + 1);
            if (read.modeCells > kMaxReadCells) return false;
            read.modes.push_back(modeCount);
            // The list may run on over further lines; it ends exactly where
            // its count says.
            size_t next = 3;
            while (owed > 0) {
                if (next >= tokens.size()) {
                    if (!text.NextLine(line)) return false;
                    SplitTokens(line, tokens);
                    next = 0;
                    continue;
                }
                int32_t successor = 0;
                if (!ParseInteger(tokens[next++], successor)) return false;
                --owed;
                read.arcs.emplace_back(jobs, LessBy(successor, 1));
            }
            if (next < tokens.size()) return false;
            break;
        }
        case Section::Requests: {
            if (beforeDashes) {
                if (Has(line, "----")) beforeDashes = false;
                break;
            }
            const bool complete = job == n + 2;
            if (Has(line, "****")) {
                if (!complete) return false;
                // Without resources the availability section has no number
                // line to wait for.
                section = resources == 0 ? Section::Done : Section::Availabilities;
                break;
            }
            SplitTokens(line, tokens);
            // A blank line carries no mode; taking it for one would overwrite
            // mode 1 of the job with zeros.
            if (tokens.empty()) break;
            if (complete) return false;
            // The first mode of a job leads with the job number, further
            // modes do not; then mode, duration and one request per resource.
            size_t next = 0;
            int32_t number = 0;
            if (mode == 1 && (!ParseInteger(tokens[next++], number) || number != job + 1)) return false;
            if (tokens.size() != next + 2 + static_cast<size_t>(resources)) return false;
            int32_t m = 0, d = 0;
            double real = 0;
            if (!ParseInteger(tokens[next++], m) || m != mode) return false;
            if (!ParseReal(tokens[next++], real, d) || real < 0) return false;
            jobModes.durations.push_back(d);
            for (int32_t r = 1; r <= resources; ++r) {
                int32_t q = 0;
                if (!ParseReal(tokens[next++], real, q) || real < 0) return false;
                jobModes.requests.push_back(q);
            }
            if (mode < read.modes[static_cast<size_t>(job)]) {
                ++mode;
                break;
            }
            // The dummies' values are read and not stored.
            if (job >= 1 && job <= n) StoreJobModes(*this, job, resources, jobModes);
            jobModes.Clear();
            ++job;
            mode = 1;
            break;
        }
        case Section::Availabilities: {
            SplitTokens(line, tokens);
            // Titles, resource names and lines of stars (a title or a line
            // of stars may stand twice) come before the number line; the
            // first line that leads with a digit holds the capacities.
            if (tokens.empty() || tokens[0][0] < '0' || tokens[0][0] > '9') break;
            if (tokens.size() != static_cast<size_t>(resources)) return false;
            for (int32_t r = 1; r <= resources; ++r) {
                int32_t c = 0;
                double real = 0;
                if (!ParseReal(tokens[r - 1], real, c) || real < 0) return false;
                SetCapacity(r, c);
            }
            section = Section::Done;
            break;
        }
        case Section::Done: break;
        }

    }
    if (section != Section::Done) return false;
    if (read.largestModes == 1) SetMultiMode(0);
    return true;
}
