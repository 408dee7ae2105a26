// The solution print: the best schedule of the engine for a person to read,
// as the console shows it (PrintSolution) and as tab-separated text for the
// desktop program's reports (PrintSolutionText). Both show the same start
// list, mode or label list, window table and resource profile.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/TextFormat.h"
#include "rcpsp/CRCPSP.h"
#include "rcpsp/CSchedule.h"

namespace {

// One time row of the resource profile: a usage counter per renewable
// resource and the file numbers of the activities in progress, in the order
// they were added.
struct ProfileRow {
    std::vector<int32_t> usage;
    std::vector<int32_t> activities;

    bool operator==(const ProfileRow&) const = default;
};

}  // namespace

int32_t CRCPSP::BestStart(int32_t activity)
{
    return bestSchedule ? bestSchedule->StartTime(activity) : 0;
}

bool CRCPSP::HasSATPart() { return sat.VariableCount() == ActivityCount() + 2; }

bool CRCPSP::SATRealized(int32_t activity)
{
    return sat.value && sat.value->Test(activity + 1);
}

int32_t CRCPSP::ExpandedMode(int32_t index)
{
    const int32_t k = labelIndex.count;
    if (k < 2) return 1;
    int32_t i = 1;
    while (i < k - 1 && labelIndex.items[i] <= index + 1) ++i;
    return index + 2 - labelIndex.items[i - 1];
}

std::string CRCPSP::ActivityLabel(int32_t index)
{
    const int32_t a = index + 1;
    const int32_t k = labelIndex.count;
    const int32_t c = labels.count;
    int32_t group = -1;
    for (int32_t i = 0; i < k; ++i)
        if (labelIndex.items[i] > a) {
            group = i;
            break;
        }
    if (group >= 0) {
        if (c <= 2) return TextFormat("%d/%d", group, ExpandedMode(index));
        if (index >= 0 && index < c) return TextFormat("%d[%s]", group, labels.items[index]);
        return TextFormat("%d", a);
    }
    if (k > 0 && a == labelIndex.items[k - 1]) {
        if (c <= 2) return TextFormat("%d/1", k);
        if (index >= 0 && index < c) return TextFormat("%d[%s]", k, labels.items[index]);
    }
    return TextFormat("%d", a);
}

// The start list (with a best schedule) and the mode or label list. The
// console form opens with a line end of its own, the text form does not.
std::string CRCPSP::SolutionLists(bool tabs)
{
    const int32_t n = ActivityCount();
    const bool satPart = HasSATPart();
    std::string text;
    if (bestSchedule) {
        if (!tabs) text += "\n";
        for (int32_t a = 0; a <= n + 1; ++a)
            if (!satPart || SATRealized(a)) AppendFormat(text, "%d ", BestStart(a));
        text += "\n";
    }
    if (multiMode) {
        for (int32_t a = 1; a <= n; ++a) AppendFormat(text, "%d ", selectedMode[a]);
        text += "\n";
    } else if (satPart) {
        for (int32_t a = 0; a <= n; ++a)
            if (SATRealized(a)) AppendFormat(text, "%s ", ActivityLabel(a).c_str());
        text += "\n";
    }
    return text;
}

// The window table and the resource profile, with the column separators
// and number formats of the form asked for (tabs: the desktop program's).
std::string CRCPSP::SolutionTable(bool tabs)
{
    const int32_t n = ActivityCount();
    const bool satPart = HasSATPart();
    const int32_t renewable = RenewableCount() > 0 ? RenewableCount() : 0;
    const int32_t factor = timeFactor;
    const bool scaled = factor != 1;

    // The profile covers the times up to just past the sink's latest finish.
    // Rows after the last finish are all empty and print as one: they are
    // not built, so a long horizon costs nothing. A row differs from the one
    // before only where an activity starts or ends: those times alone are
    // built, so long activities cost nothing either.
    std::vector<int64_t> times;
    if (bestSchedule) {
        int64_t rows = int64_t{LatestFinish(n + 1)} + 2;
        int64_t lastFinish = 0;
        for (int32_t h = 0; h <= n + 1; ++h) {
            const int32_t st = BestStart(h);
            if (st >= 0 && int64_t{st} + Duration(h) > lastFinish) lastFinish = int64_t{st} + Duration(h);
        }
        if (rows > lastFinish + 1) rows = lastFinish + 1;
        if (rows > 0) times.push_back(0);
        for (int32_t h = 0; h <= n + 1; ++h) {
            const int32_t st = BestStart(h);
            if (st < 0) continue;
            for (const int64_t t : {int64_t{st}, int64_t{st} + Duration(h)})
                if (t < rows) times.push_back(t);
        }
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());
    }

    std::string text;
    if (tabs)
        text += multiMode || satPart ? "\njob/mod:\tES\tST\tjob/mod:\tES\tST\tjob/mod:\tES\tST\n"
                                     : "\njob:\tES\tST\tjob:\tES\tST\tjob:\tES\tST\tjob:\tES\tST\n";
    else if (multiMode || satPart)
        text += scaled ? "\njob/mod:     ES    ST   job/mod:     ES    ST   job/mod:     ES    ST   \n"
                       : "\njob/mod:   ES  ST   job/mod:   ES  ST   job/mod:   ES  ST   \n";
    else
        text += "\njob:  ES  ST   job:  ES  ST   job:  ES  ST   job:  ES  ST   \n";

    int32_t cells = 0;
    for (int32_t h = 0; h <= n + 1; ++h) {
        const int32_t es = earliestStart[h];
        const int32_t st = BestStart(h);
        if (multiMode) {
            const int32_t mode = IsActivity(h) ? selectedMode[h] : 1;
            AppendFormat(text, tabs ? "%d/%d:\t%d\t%d\t" : "%5d/%2d: %3d %3d   ", h + 1, mode, es, st);
            if (++cells % 3 == 0) text += "\n";
        } else if (satPart) {
            if (SATRealized(h)) {
                const std::string label = ActivityLabel(h);
                if (!scaled)
                    AppendFormat(text, tabs ? "%s:\t%d\t%d\t" : "%8s: %3d %3d   ", label.c_str(), es, st);
                else
                    AppendFormat(text, tabs ? "%s:\t%5.2f\t%5.2f\t" : "%8s: %5.2f %5.2f   ", label.c_str(),
                                 static_cast<double>(es) / factor, static_cast<double>(st) / factor);
                if (++cells % 3 == 0) text += "\n";
            }
        } else {
            AppendFormat(text, tabs ? "%d:\t%d\t%d\t" : "%3d: %3d %3d   ", h + 1, es, st);
            if (++cells % 4 == 0) text += "\n";
        }
    }

    text += "\n";
    text += tabs ? "\ntime\t" : scaled ? "\ntime " : "\ntime";
    for (int32_t k = 1; k <= renewable; ++k) AppendFormat(text, tabs ? "%2d\t" : " %2d", Capacity(k));
    text += "| activities on progress";

    std::string continuation = tabs ? "\n\t" : scaled ? "\n     " : "\n    ";
    for (int32_t k = 1; k <= renewable; ++k) continuation += tabs ? "\t" : "   ";
    continuation += "| ";

    ProfileRow before;
    for (const int64_t t : times) {
        // The activities in progress at t, in index order, and their usage.
        ProfileRow row{std::vector<int32_t>(renewable, 0), {}};
        for (int32_t h = 0; h <= n + 1; ++h) {
            const int32_t st = BestStart(h);
            if (st < 0 || t < st || t >= int64_t{st} + Duration(h)) continue;
            row.activities.push_back(h + 1);
            for (int32_t k = 1; k <= renewable; ++k) row.usage[static_cast<size_t>(k - 1)] += CurrentRequirement(h, k);
        }
        const bool same = t > 0 && row == before;
        before = row;
        if (same) continue;
        if (!scaled)
            AppendFormat(text, tabs ? "\n%4d\t" : "\n%4d", static_cast<int32_t>(t));
        else
            AppendFormat(text, tabs ? "\n%5.2f\t" : "\n%5.2f", static_cast<double>(t) / factor);
        for (int32_t used : row.usage) AppendFormat(text, tabs ? " %2d\t" : " %2d", used);
        text += "| ";
        for (size_t e = 0; e < row.activities.size(); ++e) {
            if (e > 0 && (e + 1) % 10 == 0) text += continuation;
            const int32_t activity = row.activities[e];
            if (multiMode)
                AppendFormat(text, "%d/%d ", activity, IsActivity(activity - 1) ? selectedMode[activity - 1] : 1);
            else if (satPart)
                AppendFormat(text, "%s ", ActivityLabel(activity - 1).c_str());
            else
                AppendFormat(text, "%d ", activity);
        }
    }
    return text;
}

void CRCPSP::PrintSolution(FILE* file)
{
    if (!file) return;
    std::fputs(SolutionLists(false).c_str(), file);
    std::fflush(file);
    std::fputs(SolutionTable(false).c_str(), stdout);
}

void CRCPSP::PrintSolutionText(std::string& text)
{
    text += SolutionLists(true);
    text += SolutionTable(true);
}
