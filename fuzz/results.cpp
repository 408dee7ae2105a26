// A results file uploaded into three small sets whose instances lie in the
// scratch folder: PSPLIB single-mode and multi-mode, Patterson with and
// without a resource set, and a SAT-based instance; validated, without
// solutions or as a solution check, with or without an earlier BKS file.
//
// Properties: a results file that is no text table (a line goes on after a
// NUL byte or a carriage return) is refused; an upload that fails leaves the
// set file and the BKS file byte for byte; one that succeeds, run a second time, changes no byte of
// either (unless it claims 0, which reads as an empty bound and is taken
// again by every upload); and every upper bound a validating upload writes
// is backed by a schedule that the plain check below finds feasible with
// that makespan. The plain check knows the instances from their own
// description here, not from the engine, and places nothing: it only adds
// up durations and requests.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dataset/CSV.h"
#include "dataset/SetFile.h"
#include "dataset/Upload.h"
#include "fuzz/support/FuzzSupport.h"
#include "rcpsp/CRCPSP.h"

namespace {

struct Mode {
    int32_t duration;
    std::vector<int32_t> requests;  // one per resource
};

// One instance in internal numbering: activities 0..N+1, the source 0 and
// the sink N+1 with one mode of duration 0 and no request.
struct Model {
    int32_t renewable = 0;  // resources 1..renewable are renewable, the rest nonrenewable
    std::vector<int32_t> capacity;
    bool multiMode = false;
    std::vector<std::vector<Mode>> modes;
    std::vector<std::vector<int32_t>> successors;
    // The SAT part over variables 1..N+2 (variable v is activity v-1), in
    // the text's clause encoding; empty when the instance has none.
    std::vector<std::vector<int32_t>> clauses;

    int32_t N() const { return static_cast<int32_t>(modes.size()) - 2; }
};

Model Network(int32_t renewable, std::vector<int32_t> capacity, std::vector<std::vector<Mode>> real,
              std::vector<std::vector<int32_t>> successors)
{
    Model model;
    model.renewable = renewable;
    const std::vector<int32_t> none(capacity.size(), 0);
    model.capacity = std::move(capacity);
    model.modes.push_back({{0, none}});
    for (auto& modes : real) {
        model.multiMode = model.multiMode || modes.size() > 1;
        model.modes.push_back(std::move(modes));
    }
    model.modes.push_back({{0, none}});
    model.successors = std::move(successors);
    model.successors.resize(model.modes.size());
    return model;
}

// a.sm of WritePsplibInstances: 1 -> 3, 2 and 3 -> sink; two renewable
// resources of 4 and 5.
Model PsplibSingle()
{
    return Network(2, {4, 5}, {{{3, {2, 0}}}, {{4, {1, 3}}}, {{2, {0, 2}}}}, {{1, 2, 3}, {3}, {4}, {4}});
}

// b.mm of WritePsplibInstances: 1 -> 2 -> sink; one renewable resource of
// 4, one nonrenewable of 7.
Model PsplibMulti()
{
    return Network(1, {4, 7}, {{{3, {4, 2}}, {5, {2, 1}}}, {{2, {3, 6}}, {4, {1, 3}}, {6, {1, 0}}}},
                   {{1, 2}, {2}, {3}});
}

// c.rcp: three parallel activities on one resource of 3.
const char kPatterson[] = "5 1\n3\n0 0 3 2 3 4\n3 2 1 5\n2 2 1 5\n4 1 1 5\n0 0 0\n";
Model Patterson()
{
    return Network(1, {3}, {{{3, {2}}}, {{2, {2}}}, {{4, {1}}}}, {{1, 2, 3}, {4}, {4}, {4}});
}

// r.txt, set 1: two resources of 3 and 2 for c.rcp.
const char kResourceSet[] =
    "File c 1\nNumber of resources 2\nResource availabilities\n3 2\nRequirements\n1 1\n2 0\n1 2\n";
Model PattersonWithResourceSet()
{
    return Network(2, {3, 2}, {{{3, {1, 1}}}, {{2, {2, 0}}}, {{4, {1, 2}}}}, {{1, 2, 3}, {4}, {4}, {4}});
}

// s.rcs: three parallel activities; the source and the sink realized, two
// of the three activities, not 1 and 2 together, and 2 and 3 in one group of
// weights 3 and 3 under the bound 4 (no clause says the group is exactly
// one).
const char kSATBased[] =
    "SAT-based instance for the results target\n<satk>\nc labels [Start] [A] [B] [C] [End]\n"
    "p satk 5 5\n1 1 0\n1 5 0\n2 2 3 4 0\n1 -2 -3 0\n-1 4 3 4 3 3 1 1 0\n</satk>\n<rcpsp>\n"
    "5 1\n4\n0 0 3 2 3 4\n3 2 1 5\n2 3 1 5\n4 1 1 5\n0 0 0\n";
Model SATBased()
{
    Model model = Network(1, {4}, {{{3, {2}}}, {{2, {3}}}, {{4, {1}}}}, {{1, 2, 3}, {4}, {4}, {4}});
    model.clauses = {{1, 1}, {1, 5}, {2, 2, 3, 4}, {1, -2, -3}, {-1, 4, 3, 4, 3, 3, 1, 1}};
    return model;
}

const char kSetColumns[] =
    "ID;Ref1;Ref2;Ref3;LB value;LB ref;LB time;UB value;UB ref;UB time;OPT value;OPT ref;OPT time;CPM\n";

struct Set {
    const char* file;
    std::string text;
    std::vector<Model> rows;  // the model of instance row k (ID k + 1)
    const char* earlierBKSRow;  // a BKS row of instance 1 that its UB stands on
};

std::vector<Set> Sets()
{
    const std::string tail = "# Record sets:\nID;4\n";
    return {
        {"sm.csv",
         std::string("Format;sm\n") + kSetColumns + "1;a.sm;0;0;5;CPM;0;9;Sum PT;0;0;0;0;5\n" +
             "2;b.mm;0;0;5;CPM;0;11;Sum PT;0;0;0;0;5\n3;a.sm;0;0;0;0;0;0;0;0;0;0;0;0\n" + tail,
         {PsplibSingle(), PsplibMulti(), PsplibSingle()}, "1;heuristic;9;0;0;0;0;3;9"},
        {"rcp.csv",
         std::string("Format;rcp\n") + kSetColumns + "1;c.rcp;0;0;4;CPM;0;9;Sum PT;0;0;0;0;4\n" +
             "2;c.rcp;r.txt;1;4;CPM;0;9;Sum PT;0;0;0;0;4\n" + tail,
         {Patterson(), PattersonWithResourceSet()}, "1;heuristic;9;0;0;0;3;0;9"},
        {"rcs.csv",
         std::string("Format;rcs\n") + kSetColumns + "1;s.rcs;0;0;4;CPM;0;12;Sum PT;0;0;0;0;4\n" + tail,
         {SATBased()}, "1;heuristic;12;0;ttftt;0;0;0;12"},
    };
}

const char kBKSHead[] =
    "# Author(s);check dataset file\n# Reference;check dataset file\n# Date;check dataset file\n"
    "# Hardware / software;check dataset file\n# Stop criteria;check dataset file\n"
    "# Submission date;check dataset file\nID;Type;Value;Time;Solution\n";

// The table of a text, read as the upload reads its files, and the first
// line that goes on after a NUL byte or a carriage return (0: none).
struct Table {
    CSVTable rows;
    int32_t notTextLine = 0;
    explicit Table(const std::string& text)
    {
        FILE* file = OpenInput(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        if (!file) return;
        const CSVLoad load = LoadCSVFile(rows, file, ";");
        Require(load.error == 0, "a file in memory is read to its end");
        notTextLine = load.notTextLine;
        std::fclose(file);
    }
    ~Table() { FreeCSVData(rows); }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
};

// Whether the literals of the SAT string satisfy every clause by its own
// terms: k true literals, or true weights within the bound.
bool SATStringFits(const Model& model, const std::vector<bool>& realized)
{
    auto isTrue = [&](int32_t l) {
        const int32_t v = l > 0 ? l : -l;
        return v >= 1 && v <= static_cast<int32_t>(realized.size()) && realized[v - 1] == (l > 0);
    };
    for (const std::vector<int32_t>& c : model.clauses) {
        if (c[0] == -1) {
            const size_t m = (c.size() - 2) / 3;
            int64_t sum = 0;
            for (size_t i = 0; i < m; ++i)
                if (isTrue(c[2 + i])) sum += c[2 + m + i];
            if (sum > c[1]) return false;
            continue;
        }
        int32_t t = 0;
        for (size_t i = 1; i < c.size(); ++i) t += isTrue(c[i]) ? 1 : 0;
        if (t < c[0]) return false;
    }
    return true;
}

// Whether a result row holds a schedule of the instance that is feasible
// and ends at the claimed value.
bool Feasible(const Model& model, const CSVRow& row)
{
    const int32_t n = model.N();
    const int64_t claimed = CellInt(row, 2);
    std::vector<int32_t> mode(n + 2, 1);
    std::vector<int64_t> start(n + 2, 0);
    std::vector<int64_t> duration(n + 2, 0);
    std::vector<bool> present(n + 2, true);
    int32_t first = 4;
    if (model.multiMode) {
        if (row.count != 2 * n + 6) return false;
        for (int32_t a = 1; a <= n; ++a) {
            mode[a] = CellInt(row, 3 + a);
            if (mode[a] < 1 || mode[a] > static_cast<int32_t>(model.modes[a].size())) return false;
        }
        first = n + 4;
    } else if (!model.clauses.empty()) {
        const std::string literals = CellText(row, 4);
        if (static_cast<int32_t>(literals.size()) != n + 2) return false;
        std::vector<bool> realized;
        for (char c : literals) realized.push_back(c != 'f');
        if (!SATStringFits(model, realized)) return false;
        int32_t count = 0;
        for (int32_t a = 0; a <= n + 1; ++a) {
            present[a] = realized[a];
            count += present[a] ? 1 : 0;
        }
        if (row.count != 5 + count) return false;
        first = 5;
    } else if (row.count != n + 6) {
        return false;
    }
    int32_t cell = first;
    for (int32_t a = 0; a <= n + 1; ++a) {
        if (!present[a]) continue;
        start[a] = CellInt(row, cell++);
        duration[a] = model.modes[a][mode[a] - 1].duration;
        if (start[a] < 0) return false;
    }
    // An activity left out takes no time and starts when its predecessors
    // end (arcs run from lower to higher numbers).
    for (int32_t a = 0; a <= n + 1; ++a)
        for (int32_t s : model.successors[a])
            if (!present[s]) start[s] = std::max(start[s], start[a] + duration[a]);
    for (int32_t a = 0; a <= n + 1; ++a)
        for (int32_t s : model.successors[a])
            if (start[s] < start[a] + duration[a]) return false;
    if (!present[n + 1] || start[n + 1] != claimed) return false;
    for (int32_t a = 0; a <= n + 1; ++a)
        if (start[a] + duration[a] > claimed) return false;

    const int32_t resources = static_cast<int32_t>(model.capacity.size());
    auto request = [&](int32_t a, int32_t k) { return present[a] ? model.modes[a][mode[a] - 1].requests[k] : 0; };
    for (int32_t k = 0; k < resources; ++k) {
        if (k >= model.renewable) {
            int64_t total = 0;
            for (int32_t a = 1; a <= n; ++a) total += request(a, k);
            if (total > model.capacity[k]) return false;
            continue;
        }
        // The load changes only where an activity starts.
        for (int32_t b = 0; b <= n + 1; ++b) {
            if (duration[b] == 0) continue;
            int64_t load = 0;
            for (int32_t a = 0; a <= n + 1; ++a)
                if (start[a] <= start[b] && start[b] < start[a] + duration[a]) load += request(a, k);
            if (load > model.capacity[k]) return false;
        }
    }
    return true;
}

bool Improves(const char* type) { return std::strcmp(type, "optimal") == 0 || std::strcmp(type, "heuristic") == 0; }

// Every upper bound the upload wrote into the set is the value of a result
// row of that instance whose schedule is feasible.
void RequireBackedBounds(const Set& set, const Table& before, const Table& after, const Table& results)
{
    for (int32_t r = 0; r < before.rows.count && r < after.rows.count; ++r) {
        const CSVRow& old = before.rows.items[r];
        const CSVRow& now = after.rows.items[r];
        if (!IsInstanceRow(old) || std::strcmp(CellText(old, 7), CellText(now, 7)) == 0) continue;
        const int32_t id = CellInt(now, 0);
        const int32_t bound = CellInt(now, 7);
        Require(id <= static_cast<int32_t>(set.rows.size()), "the set keeps its instance rows");
        const Model& model = set.rows[id - 1];
        bool backed = false;
        for (int32_t k = 0; k < results.rows.count && !backed; ++k) {
            const CSVRow& claim = results.rows.items[k];
            if (claim.count < 4 || !Improves(CellText(claim, 1)) || CellInt(claim, 2) != bound) continue;
            const bool named = CellInt(claim, 0) < 1 && std::strcmp(CellText(claim, 0), CellText(now, 1)) == 0 &&
                               std::strcmp(CellText(now, 2), "0") == 0 && std::strcmp(CellText(now, 3), "0") == 0;
            if (CellInt(claim, 0) != id && !named) continue;
            backed = Feasible(model, claim);
        }
        if (!backed) std::fprintf(stderr, "\nSet %s, instance %d: upper bound %d\n", set.file, id, bound);
        Require(backed, "every upper bound written stands on a feasible schedule of the results");
    }
}

// Every BKS row the upload wrote holds a feasible schedule of its value.
void RequireFeasibleBKS(const Set& set, const Table& before, const Table& after)
{
    for (int32_t r = 0; r < after.rows.count; ++r) {
        const CSVRow& row = after.rows.items[r];
        if (row.count < 4 || !Improves(CellText(row, 1))) continue;
        bool kept = false;
        for (int32_t k = 0; k < before.rows.count && !kept; ++k) {
            const CSVRow& old = before.rows.items[k];
            kept = old.count == row.count;
            for (int32_t c = 0; c < row.count && kept; ++c) kept = std::strcmp(CellText(old, c), CellText(row, c)) == 0;
        }
        if (kept) continue;
        const int32_t id = CellInt(row, 0);
        Require(id >= 1 && id <= static_cast<int32_t>(set.rows.size()), "a BKS row names an instance of the set");
        Require(Feasible(set.rows[id - 1], row), "every BKS row written holds a feasible schedule of its value");
    }
}

// A claim of the value 0: the bound it sets reads as empty afterwards.
bool ClaimsZero(const Table& results)
{
    for (int32_t r = 0; r < results.rows.count; ++r)
        if (results.rows.items[r].count >= 4 && CellInt(results.rows.items[r], 2) == 0) return true;
    return false;
}

// Names the set (a new name resets the folders) and points the folders at
// the scratch folder, as the command line would.
void UseFolders(const std::string& setFile)
{
    CRCPSP engine;
    LoadSetInstance(setFile.c_str(), engine, 1000000, nullptr, nullptr, nullptr);
    std::snprintf(g_instancePath, kFolderSize, "%s", ScratchFolder().c_str());
    std::snprintf(g_resourcePath, kFolderSize, "%s", ScratchFolder().c_str());
}

struct Options {
    bool validate;
    int32_t checkId;
    bool psplib, korvax, earlierBKS;
};

void UploadInto(const Set& set, const std::string& resultsFile, const Table& results, const Options& options)
{
    const std::string setFile = WriteScratch(set.file, set.text);
    const std::string bksName = std::string(set.file, std::strlen(set.file) - 4) + "_BKS.csv";
    const std::string bksFile = ScratchFolder() + bksName;
    std::remove(bksFile.c_str());
    if (options.earlierBKS) WriteScratch(bksName, kBKSHead + std::string(set.earlierBKSRow) + "\n");
    const std::string bksBefore = ReadWhole(bksFile);
    UseFolders(setFile);

    auto upload = [&] {
        return UploadResults(setFile.c_str(), resultsFile.c_str(), options.validate, options.checkId, options.psplib,
                             options.korvax);
    };
    const bool uploaded = upload();
    const std::string setAfter = ReadWhole(setFile);
    const std::string bksAfter = ReadWhole(bksFile);
    Require(!uploaded || results.notTextLine == 0, "a results file that is no text table is refused");
    if (!uploaded) {
        Require(setAfter == set.text, "a failed upload leaves the set file as it was");
        Require(bksAfter == bksBefore, "a failed upload leaves the BKS file as it was");
        return;
    }
    // A solution check validates every claim it shows, whatever the option.
    if (options.validate || options.checkId >= 0) {
        const Table before(set.text), after(setAfter);
        RequireBackedBounds(set, before, after, results);
        const Table bksOld(bksBefore), bksNew(bksAfter);
        RequireFeasibleBKS(set, bksOld, bksNew);
    }
    if (ClaimsZero(results)) return;
    upload();
    Require(ReadWhole(setFile) == setAfter, "the same results a second time change no byte of the set file");
    Require(ReadWhole(bksFile) == bksAfter, "the same results a second time change no byte of the BKS file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<Set> sets = [] {
        WritePsplibInstances();
        WriteScratch("c.rcp", kPatterson);
        WriteScratch("r.txt", kResourceSet);
        WriteScratch("s.rcs", kSATBased);
        return Sets();
    }();
    const std::string resultsFile = WriteScratch("results.csv", data, size);
    const Table results(std::string(reinterpret_cast<const char*>(data), size));
    const Options options{size % 3 != 0, size % 5 == 1 ? 1 : -1, size % 7 == 2, size % 7 == 3, size % 4 < 2};
    for (const Set& set : sets) UploadInto(set, resultsFile, results, options);
    return 0;
}
