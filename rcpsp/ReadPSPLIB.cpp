// The PSPLIB format, single-mode and multi-mode, with the tab-separated
// variant of the multi-mode library (no project block, further modes on lines
// that start with a tab). The reader goes through the file's sections in
// order: header counts, precedence relations, requests and durations,
// resource availabilities.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Host.h"
#include "rcpsp/CRCPSP.h"
#include "rcpsp/ReadText.h"

namespace {

enum class Section { Header, Precedences, Requests, Availabilities, Done };

bool Has(std::string_view line, std::string_view text) { return line.find(text) != std::string_view::npos; }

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
    // Mode count of every job 0..N+1 from its precedence line; 0 = no line.
    std::vector<int32_t> modes;
    int64_t modeCells = 0;
    int32_t largestModes = 1;
    // Requests: between "****" and the dashed line the column titles stand.
    bool beforeDashes = true;
    int32_t job = 0;
    int32_t mode = -1;  // -1: the next line starts a new job

    std::string line;
    while (section != Section::Done && HostReadLine(file, line)) {
        switch (section) {
        case Section::Header: {
            int32_t value = 0;
            if (Has(line, "- renewable")) {
                if (renewable == -1 && IntegerAfterColon(line, value)) renewable = value;
            } else if (Has(line, "- nonrenewable")) {
                if (nonrenewable == -1 && IntegerAfterColon(line, value)) nonrenewable = value;
            } else if (Has(line, "supersource/sink")) {
                if (n == -1 && IntegerAfterColon(line, value)) n = LessBy(value, 2);
            } else if (Has(line, "jobnr.    #modes  #successors   successors") && renewable != -1 &&
                       nonrenewable != -1 && n != -1) {
                if (renewable < 0 || nonrenewable < 0 || n < 0) return false;
                if (n > kMaxReadActivities || int64_t{renewable} + nonrenewable > kMaxReadResources) return false;
                resources = renewable + nonrenewable;
                if (int64_t{n + 2} * resources > kMaxReadCells) return false;
                SetActivityCount(n);
                SetResourceCount(resources);
                SetMultiMode(1);
                renewableCount = renewable;
                modes.assign(static_cast<size_t>(n) + 2, 0);
                section = Section::Precedences;
            }
            break;
        }
        case Section::Precedences: {
            if (Has(line, "****")) {
                // A job without a precedence line has one mode; this also
                // clears mode rows a previous instance left behind.
                for (int32_t j = 0; j < n + 2; ++j) {
                    if (modes[j] > 0) continue;
                    modes[j] = 1;
                    SetModeCount(j, 1);
                }
                section = Section::Requests;
                break;
            }
            std::vector<std::string_view> tokens = SplitTokens(line);
            int32_t number = 0, modeCount = 0, owed = 0;
            if (tokens.size() < 3 || !ParseInteger(tokens[0], number) || !ParseInteger(tokens[1], modeCount) ||
                !ParseInteger(tokens[2], owed))
                break;
            if (modeCount < 1 || modeCount > kMaxReadModes || owed < 0) return false;
            const int32_t from = LessBy(number, 1);
            largestModes = std::max(largestModes, modeCount);
            if (from >= 0 && from < n + 2) {
                modeCells += int64_t{modeCount - modes[from]} * (resources + 1);
                if (modeCells > kMaxReadCells) return false;
                modes[from] = modeCount;
                SetModeCount(from, modeCount);
            }
            // The list may run on over further lines.
            size_t next = 3;
            while (owed > 0) {
                if (next >= tokens.size()) {
                    if (!HostReadLine(file, line)) return false;
                    tokens = SplitTokens(line);
                    next = 0;
                    continue;
                }
                int32_t successor = 0;
                if (!ParseInteger(tokens[next++], successor)) return false;
                --owed;
                if (!AddReadArc(*this, from, LessBy(successor, 1))) return false;
            }
            break;
        }
        case Section::Requests: {
            if (beforeDashes) {
                if (Has(line, "----")) beforeDashes = false;
                break;
            }
            if (Has(line, "****")) {
                // Without resources the availability section has no number
                // line to wait for.
                section = resources == 0 ? Section::Done : Section::Availabilities;
                break;
            }
            std::vector<std::string_view> tokens = SplitTokens(line);
            // A blank line carries no mode; taking it for one would overwrite
            // mode 1 of the job with zeros.
            if (tokens.empty()) break;
            size_t next = 0;
            if (mode == -1) {
                int32_t number = 0;
                if (!ParseInteger(tokens[next++], number)) return false;
                job = LessBy(number, 1);
            }
            // The dummies' values are not stored; a job number below 1 names
            // no job at all.
            if (job < 1 || job > n) {
                mode = -1;
                break;
            }
            int32_t m = 1, d = 0;
            double real = 0;
            if (next < tokens.size()) {
                if (!ParseInteger(tokens[next++], m)) return false;
                if (next < tokens.size() && !ParseReal(tokens[next++], real, d)) return false;
            }
            if (m < 1 || m > modes[job] || real < 0) return false;
            SetModeDuration(job, m, d);
            SetDuration(job, d);
            for (int32_t r = 1; r <= resources; ++r) {
                int32_t q = 0;
                real = 0;
                if (next < tokens.size() && !ParseReal(tokens[next++], real, q)) return false;
                if (real < 0) return false;
                SetRequirement(job, r, m, q);
                SetCurrentRequirement(job, r, q);
            }
            mode = m == modes[job] ? -1 : m;
            break;
        }
        case Section::Availabilities: {
            std::vector<std::string_view> tokens = SplitTokens(line);
            // Titles and resource names come before the number line.
            if (tokens.empty() || tokens[0][0] < '0' || tokens[0][0] > '9') break;
            for (int32_t r = 1; r <= resources; ++r) {
                int32_t c = 0;
                double real = 0;
                if (static_cast<size_t>(r - 1) < tokens.size() && !ParseReal(tokens[r - 1], real, c)) return false;
                if (real < 0) return false;
                SetCapacity(r, c);
            }
            section = Section::Done;
            break;
        }
        case Section::Done: break;
        }
    }
    if (section != Section::Done) return false;
    if (largestModes == 1) SetMultiMode(0);
    return true;
}
