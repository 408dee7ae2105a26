// The instance writers: PSPLIB, Patterson and the DIMACS graph format (only
// the network). Each line is built whole and then written, so that no count
// of resources or successors can outgrow a buffer.
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/TextFormat.h"
#include "rcpsp/CRCPSP.h"

namespace {

// Constant text, so that nothing is allocated before main.
constexpr std::string_view kStars = "************************************************************************";
// kStars frames each PSPLIB section and kDashes sits under the header of the request table.
constexpr std::string_view kDashes = "------------------------------------------------------------------------";

// Writes the text as raw bytes and then a newline, so a line holding '%' or the embedded newline
// of a wrapped Patterson row goes out unchanged, and no terminating null is needed, which a
// string_view does not promise.
void WriteLine(FILE* file, std::string_view line)
{
    std::fwrite(line.data(), 1, line.size(), file);
    std::fputc('\n', file);
}

}  // namespace

void CRCPSP::ReadInput(FILE* file) { LoadInstance(file); }

void CRCPSP::SaveInstance(FILE* file)
{
    // A null file or an instance without activities writes nothing; parameter 1 picks the format,
    // and any value other than 0, 1 or 2 also writes nothing.
    if (!file || ActivityCount() < 1) return;
    switch (GetParameter(1)) {
    case 0: SavePSPLIB(file); break;
    case 1: SavePatterson(file); break;
    case 2: SaveGraph(file); break;
    default: break;
    }
}

// Builds the resource column header: renewable resources are numbered R 1 upward, and the rest are
// numbered N 1 upward again. With 3 resources of which 2 are renewable, it yields "  R 1  R 2  N
// 1".
std::string CRCPSP::ResourceNameText()
{
    std::string text;
    const int32_t renewable = RenewableCount();
    for (int32_t r = 1; r <= ResourceCount(); ++r)
        AppendFormat(text, "  %c%2d", r <= renewable ? 'R' : 'N', r <= renewable ? r : r - renewable);
    return text;
}

void CRCPSP::SavePSPLIB(FILE* file)
{
    // The file holds one mode per activity line only for the longest one
    // first; the horizon is the sum of the longest durations.
    SelectExtremeModes(1);
    const int32_t n = ActivityCount();
    const int32_t resources = ResourceCount();
    int64_t horizon = 0;
    // Sums over the real activities 1..n only, in 64 bits so that many long durations cannot
    // overflow the horizon.
    for (int32_t a = 1; a <= n; ++a) horizon += duration[a];

    std::string basedata;
    // Lists the best schedule's start of each activity 1..n, or the word unknown when there is no
    // best schedule.
    if (bestSchedule) {
        for (int32_t a = 1; a <= n; ++a) AppendFormat(basedata, "%d ", BestStart(a));
    } else {
        basedata = "unknown";
    }
    const std::string names = ResourceNameText();
    std::string capacities;
    for (int32_t r = 1; r <= resources; ++r) AppendFormat(capacities, " %2d", Capacity(r));

    WriteLine(file, kStars);
    WriteLine(file, "file with basedata            : (" + basedata + ")");
    WriteLine(file, "initial value random generator: ");
    WriteLine(file, kStars);
    WriteLine(file, "projects                      :  1");
    // The job count includes the source 0 and the sink n + 1, hence n + 2.
    WriteLine(file, TextFormat("jobs (incl. supersource/sink ):  %d", n + 2));
    WriteLine(file, TextFormat("horizon                       :  %lld", static_cast<long long>(horizon)));
    WriteLine(file, "RESOURCES");
    // In single mode every resource is written as renewable; only multi-mode splits them by
    // renewableCount.
    WriteLine(file, TextFormat("  - renewable                 :  %d   R", multiMode ? renewableCount : resources));
    WriteLine(file, TextFormat("  - nonrenewable              :  %d   N", multiMode ? resources - renewableCount : 0));
    WriteLine(file, "  - doubly constrained        :  0   D");
    WriteLine(file, kStars);
    WriteLine(file, "PROJECT INFORMATION:");
    WriteLine(file, "pronr.  #jobs rel.date duedate tardcost  MPM-Time");
    WriteLine(file, TextFormat("\t1     %d      0       10        1       10", n));
    WriteLine(file, kStars);
    WriteLine(file, "PRECEDENCE RELATIONS:");
    WriteLine(file, "jobnr.    #modes  #successors   successors");
    // Jobs 0..n+1 are written 1-based; only 0..n have successor lists read, so the sink is written
    // with zero successors.
    for (int32_t a = 0; a <= n + 1; ++a) {
        const int32_t count = a <= n ? successors[a].count : 0;
        std::string line = TextFormat("%4d %d %2d ", a + 1, multiMode && IsActivity(a) ? ModeCount(a) : 1, count);
        for (int32_t j = 0; j < count; ++j) AppendFormat(line, "%d ", successors[a].items[j] + 1);
        WriteLine(file, line);
    }
    WriteLine(file, kStars);
    WriteLine(file, "REQUESTS/DURATIONS:");
    WriteLine(file, "jobnr. mode duration" + names);
    WriteLine(file, kDashes);
    // Writes one request block per job, the source and the sink included.
    for (int32_t a = 0; a <= n + 1; ++a) WritePSPLIBRequests(file, a);
    WriteLine(file, kStars);
    WriteLine(file, "RESOURCEAVAILABILITIES:");
    WriteLine(file, names);
    WriteLine(file, capacities);
    WriteLine(file, kStars);
}

void CRCPSP::WritePSPLIBRequests(FILE* file, int32_t a)
{
    const int32_t resources = ResourceCount();
    const bool real = IsActivity(a);
    // Single mode writes one line per job, with duration 0 for the source and the sink and the
    // current requirements.
    if (!multiMode) {
        std::string line = TextFormat("%3d 1%6d ", a + 1, real ? duration[a] : 0);
        for (int32_t r = 1; r <= resources; ++r) AppendFormat(line, " %2d", CurrentRequirement(a, r));
        WriteLine(file, line);
        return;
    }
    const int32_t modes = real ? ModeCount(a) : 1;
    for (int32_t m = 1; m <= modes; ++m) {
        const int32_t d = real ? ModeDuration(a, m) : 0;
        // Only the first mode line carries the job number; later modes start with blanks and the
        // mode number.
        std::string line = m == 1 ? TextFormat("%3d %d%6d ", a + 1, 1, d) : TextFormat("    %d%6d ", m, d);
        for (int32_t r = 1; r <= resources; ++r) AppendFormat(line, " %2d", Requirement(a, r, m));
        WriteLine(file, line);
    }
}

void CRCPSP::SavePatterson(FILE* file)
{
    const int32_t n = ActivityCount();
    const int32_t resources = ResourceCount();
    // The header holds the job count with source and sink, then the resource count; the next line
    // holds the capacities.
    std::fprintf(file, "%-7d %-7d \n", n + 2, resources);
    for (int32_t r = 1; r <= resources; ++r) std::fprintf(file, "%-7d ", Capacity(r));
    std::fputs("\n", file);
    // Rows 0..n are written, with the source given duration 0.
    for (int32_t a = 0; a <= n; ++a) {
        std::string line = TextFormat("%-7d ", a == 0 ? 0 : duration[a]);
        for (int32_t r = 1; r <= resources; ++r) AppendFormat(line, "%-7d ", CurrentRequirement(a, r));
        const TVector<int>& next = successors[a];
        // A job without successors is written as pointing to the sink alone: count 1 and node n +
        // 2 in the 1-based numbering.
        if (next.count == 0) {
            AppendFormat(line, "%-7d %-7d ", 1, n + 2);
        } else {
            AppendFormat(line, "%-7d ", next.count);
            for (int32_t j = 0; j < next.count; ++j) {
                AppendFormat(line, "%-7d ", next.items[j] + 1);
                // Twenty successors to a line, the reader's own layout.
                if (j % 20 == 18) line += "\n ";
            }
        }
        WriteLine(file, line);
    }
    // The sink row is built by hand: duration 0, a zero requirement for each resource, and zero
    // successors.
    std::string sink = TextFormat("%-7d ", 0);
    for (int32_t r = 1; r <= resources; ++r) AppendFormat(sink, "%-7d ", 0);
    AppendFormat(sink, "%-7d ", 0);
    WriteLine(file, sink);
}

void CRCPSP::SaveGraph(FILE* file)
{
    const int32_t n = ActivityCount();
    long arcs = 0;
    // Counts arcs of activities 1..n only, the same arcs the loop below writes, so the problem
    // line matches the edge lines.
    for (int32_t a = 1; a <= n; ++a) arcs += successors[a].count;
    // The graph reader skips the first line of a file: a comment keeps the
    // problem line from being lost when the file is read back.
    std::fputs("c precedence network\n", file);
    std::fprintf(file, "p %d %ld\n", n, arcs);
    for (int32_t a = 1; a <= n; ++a) {
        const TVector<int>& next = successors[a];
        for (int32_t j = 0; j < next.count; ++j)
            std::fprintf(file, "e %ld %ld\n", static_cast<long>(a), static_cast<long>(next.items[j]));
    }
}
