// Instances of the public benchmark sets read by a parser of the tests' own,
// and serial schedules for them: the claims of an acceptance upload.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace benchmark_test {

// One way to carry out a job: its duration and its request of each resource, indexed like
// Instance::capacities.
struct Mode {
    int duration = 0;
    std::vector<int> requests;  // per resource
};

struct Instance {
    // FittingModes counts overload only on resources at index renewable and above, and
    // SerialSchedule books only those below it.
    int renewable = 0;               // resources 0..renewable-1 are renewable
    std::vector<int> capacities;     // per resource
    std::vector<std::vector<Mode>> modes;       // per job 0..N+1 (file number - 1)
    std::vector<std::vector<int>> successors;   // per job, 0-based
    // ReadPatterson sets this once every job has been read. ReadPSPLIB sets it only when the
    // capacity count matches the resource count and every job has at least one mode.
    bool read = false;
    int Jobs() const { return static_cast<int>(modes.size()); }
};

// The trailing carriage return is dropped so that files with CRLF line ends parse like LF files.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Reading stops at the first token that is not a number, so "3 R 4" gives only {3}.
inline std::vector<long> Numbers(const std::string& line)
{
    std::vector<long> numbers;
    std::istringstream in(line);
    long value;
    while (in >> value) numbers.push_back(value);
    return numbers;
}

// atoi skips leading blanks, so "renewable :  2   R" gives 2. A line without a colon gives 0.
inline int AfterColon(const std::string& line)
{
    const size_t colon = line.find(':');
    return colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
}

// PSPLIB, single- and multi-mode, in the layouts of the public sets.
inline Instance ReadPSPLIB(const std::string& text)
{
    Instance in;
    const std::vector<std::string> lines = Lines(text);
    int nonrenewable = 0;
    size_t k = 0;
    for (; k < lines.size() && lines[k].find("PRECEDENCE RELATIONS") == std::string::npos; ++k) {
        if (lines[k].find("- renewable") != std::string::npos) in.renewable = AfterColon(lines[k]);
        if (lines[k].find("- nonrenewable") != std::string::npos) nonrenewable = AfterColon(lines[k]);
    }
    const size_t resources = static_cast<size_t>(in.renewable + nonrenewable);
    // Adding 2 skips the section heading and its column titles. Each row holds the job number, the
    // mode count, the successor count and then the 1-based successors.
    for (k += 2; k < lines.size() && lines[k].find("****") == std::string::npos; ++k) {
        const std::vector<long> t = Numbers(lines[k]);
        if (t.size() < 3) continue;
        const size_t job = static_cast<size_t>(t[0] - 1);
        if (job >= in.successors.size()) in.successors.resize(job + 1);
        for (size_t s = 3; s < t.size(); ++s) in.successors[job].push_back(static_cast<int>(t[s] - 1));
    }
    // The job count comes from the precedence section. A request row for a later job makes the
    // function return early with read still false.
    in.modes.resize(in.successors.size());
    while (k < lines.size() && lines[k].find("----") == std::string::npos) ++k;
    size_t job = 0;
    for (++k; k < lines.size() && lines[k].find("****") == std::string::npos; ++k) {
        const std::vector<long> t = Numbers(lines[k]);
        size_t first = 0;
        // A row of resources+3 numbers starts a job (job, mode, duration, requests); resources+2
        // numbers add another mode to the current job. For example, with 4 resources a 7-number
        // row starts a job and a 6-number row continues it.
        if (t.size() == resources + 3) {
            job = static_cast<size_t>(t[0] - 1);
            first = 1;
        } else if (t.size() != resources + 2) {
            continue;
        }
        if (job >= in.modes.size()) return in;
        Mode mode;
        mode.duration = static_cast<int>(t[first + 1]);
        for (size_t r = 0; r < resources; ++r) mode.requests.push_back(static_cast<int>(t[first + 2 + r]));
        in.modes[job].push_back(mode);
    }
    // Capacities come from the first line after the requests whose number count equals the
    // resource count and which contains no R or N.
    for (; k < lines.size(); ++k) {
        const std::vector<long> t = Numbers(lines[k]);
        if (t.size() == resources && resources > 0 && lines[k].find_first_of("RN") == std::string::npos) {
            for (long c : t) in.capacities.push_back(static_cast<int>(c));
            break;
        }
    }
    in.read = in.capacities.size() == resources && !in.modes.empty();
    for (const auto& m : in.modes) in.read = in.read && !m.empty();
    return in;
}

// Patterson: job count (dummies included), resource count, capacities, then
// per job its duration, requests, successor count and successors.
inline Instance ReadPatterson(const std::string& text)
{
    Instance in;
    // The whole file is read as one stream of numbers, so line breaks do not matter.
    const std::vector<long> t = Numbers(text);
    if (t.size() < 2) return in;
    const size_t jobs = static_cast<size_t>(t[0]), resources = static_cast<size_t>(t[1]);
    in.renewable = static_cast<int>(resources);
    size_t p = 2;
    for (size_t r = 0; r < resources; ++r) in.capacities.push_back(static_cast<int>(t[p++]));
    in.modes.resize(jobs);
    in.successors.resize(jobs);
    for (size_t j = 0; j < jobs; ++j) {
        // The check requires the duration, the requests and the successor count to be present; if
        // they are not, read stays false.
        if (p + resources + 1 >= t.size()) return in;
        Mode mode;
        mode.duration = static_cast<int>(t[p++]);
        for (size_t r = 0; r < resources; ++r) mode.requests.push_back(static_cast<int>(t[p++]));
        in.modes[j].push_back(mode);
        const size_t count = static_cast<size_t>(t[p++]);
        for (size_t s = 0; s < count && p < t.size(); ++s) in.successors[j].push_back(static_cast<int>(t[p++] - 1));
    }
    in.read = true;
    return in;
}

// A mode per job that keeps every nonrenewable resource within its
// capacity: steepest descent on the total overload from the least demanding
// modes, restarted from random choices (a fixed seed) when it stalls. Empty
// when none was found.
inline std::vector<int> FittingModes(const Instance& in)
{
    const int jobs = in.Jobs(), resources = static_cast<int>(in.capacities.size());
    // Each resource's total request over the chosen modes. The set lambda updates it by the
    // difference between the two modes, so choice[j] must always hold the mode already counted.
    std::vector<long> usage(static_cast<size_t>(resources), 0);
    auto overload = [&]() {
        long total = 0;
        for (int r = in.renewable; r < resources; ++r) total += std::max(0L, usage[r] - in.capacities[r]);
        return total;
    };
    auto set = [&](std::vector<int>& choice, int j, int m) {
        for (int r = 0; r < resources; ++r) usage[r] += in.modes[j][m].requests[r] - in.modes[j][choice[j]].requests[r];
        choice[j] = m;
    };
    std::vector<int> choice(static_cast<size_t>(jobs), 0);
    // Every job starts in mode 0, so each job needs at least one mode.
    for (int j = 0; j < jobs; ++j)
        for (int r = 0; r < resources; ++r) usage[r] += in.modes[j][0].requests[r];
    auto weight = [&](const Mode& m) {
        double w = 0;
        // Example: requests of 3 out of a capacity of 10 and 5 out of 20 weigh 0.3 + 0.25 = 0.55.
        // A capacity of 0 counts as 1.
        for (int r = in.renewable; r < resources; ++r) w += double(m.requests[r]) / std::max(1, in.capacities[r]);
        return w;
    };
    for (int j = 0; j < jobs; ++j)
        for (int m = 1; m < static_cast<int>(in.modes[j].size()); ++m)
            if (weight(in.modes[j][m]) < weight(in.modes[j][choice[j]])) set(choice, j, m);
    // The linear congruential generator starts from a fixed seed, so every call on the same
    // instance gives the same result.
    unsigned seed = 12345;
    for (int restart = 0; restart < 200; ++restart) {
        for (;;) {
            const long now = overload();
            if (now == 0) return choice;
            int bestJob = -1, bestMode = 0;
            long best = now;
            // Tries each single-job mode change, undoes it, and keeps the change with the lowest
            // overload. A change is kept only if it is strictly below the current overload.
            for (int j = 0; j < jobs; ++j)
                for (int m = 0; m < static_cast<int>(in.modes[j].size()); ++m) {
                    const int old = choice[j];
                    set(choice, j, m);
                    if (overload() < best) best = overload(), bestJob = j, bestMode = m;
                    set(choice, j, old);
                }
            // No single change lowers the overload. The loop leaves this local minimum and
            // perturbs the current choice rather than starting over.
            if (bestJob < 0) break;
            set(choice, bestJob, bestMode);
        }
        for (int j = 0; j < jobs; ++j) {
            // Bits above 16 give each job a one-in-four chance to move, and bits from 8 up pick
            // its new mode.
            seed = seed * 1103515245u + 12345u;
            if ((seed >> 16) % 4 == 0) set(choice, j, static_cast<int>((seed >> 8) % in.modes[j].size()));
        }
    }
    return {};
}

// Serial schedule generation in job order (a topological order in these
// files): each job at the earliest start its predecessors and the renewable
// resources allow.
inline std::vector<int> SerialSchedule(const Instance& in, const std::vector<int>& choice)
{
    const int jobs = in.Jobs();
    // earliest[j] is the latest finish among the job's predecessors placed so far. A predecessor
    // placed later in job order is not taken into account.
    std::vector<int> earliest(static_cast<size_t>(jobs), 0), start(static_cast<size_t>(jobs), 0);
    // used[r][u] is the amount of renewable resource r booked in time unit u. Each row grows with
    // zeros as it is needed.
    std::vector<std::vector<int>> used(static_cast<size_t>(in.renewable));
    for (int j = 0; j < jobs; ++j) {
        const Mode& mode = in.modes[j][choice[j]];
        int t = earliest[j];
        const int d = mode.duration;
        for (bool fits = false; !fits;) {
            fits = true;
            for (int r = 0; r < in.renewable && fits; ++r) {
                auto& row = used[r];
                if (static_cast<int>(row.size()) < t + d) row.resize(static_cast<size_t>(t + d), 0);
                // The window is scanned from its end. On a conflict at unit u, every start up to u
                // still overlaps u, so t jumps to u + 1. For example, with d = 3 and t = 0, a
                // conflict at u = 1 moves t to 2 and the scan repeats.
                for (int u = t + d - 1; u >= t && fits; --u)
                    if (row[u] + mode.requests[r] > in.capacities[r]) fits = false, t = u + 1;
            }
        }
        for (int r = 0; r < in.renewable; ++r)
            for (int u = t; u < t + d; ++u) used[r][u] += mode.requests[r];
        start[j] = t;
        // Each successor may not start before this job's finish, t + d.
        for (int s : in.successors[j]) earliest[s] = std::max(earliest[s], t + d);
    }
    return start;
}

}  // namespace benchmark_test
