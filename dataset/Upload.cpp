#include "dataset/Upload.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dataset/Interaction.h"
#include "dataset/Performance.h"
#include "dataset/Reports.h"
#include "dataset/SetFile.h"
#include "dataset/Validation.h"
#include "engine/Host.h"
#include "engine/Numbers.h"
#include "engine/TextFormat.h"
#include "rcpsp/CRCPSP.h"

const char* const kBKSHeaders[6] = {"# Author(s)", "# Reference", "# Date", "# Hardware / software",
                                    "# Stop criteria", "# Submission date"};
const char* const kBKSColumns[5] = {"ID", "Type", "Value", "Time", "Solution"};

namespace {

// A row of the results file or of the set file with room for every cell the
// upload reads.
constexpr int32_t kResultRowCells = 4;

bool IsType(const CSVRow& row, const char* type) { return std::strcmp(CellText(row, 1), type) == 0; }
bool ClaimsUB(const CSVRow& row) { return IsType(row, "optimal") || IsType(row, "heuristic"); }
bool ClaimsLB(const CSVRow& row) { return IsType(row, "optimal") || IsType(row, "lower bound"); }

bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(HostPath(path.c_str()).c_str(), &info) == 0;
}

// A claimed value, and its CPU time, is a whole number of 0 or more, blanks
// around it allowed: any other text would be read as some number and saved
// with a bound.
bool ReadClaimedValue(const char* text, int32_t& value) { return ParseInteger(text, value) && value >= 0; }

// Counters of one upload, in the order the summary reports them.
struct Counters {
    int32_t newLB = 0;
    int32_t newUB = 0;
    int32_t newOPT = 0;
    int32_t closedAnalysed = 0;
    int32_t newClosed = 0;
    int32_t openUpdated = 0;
};

// One run of the upload: its tables (its own, or the caller's), engine,
// report and counters. The tables it read itself are released when the run
// ends, on every path; the caller's never are.
class UploadRun {
public:
    UploadRun(const char* setFile, const char* resultsFile, bool validate, int32_t checkId, bool psplib, bool korvax,
              CSVTable* setTable, CSVTable* resultsTable)
        : setFile_(setFile ? setFile : ""), resultsFile_(resultsFile ? resultsFile : ""), validate_(validate),
          checkId_(checkId), psplib_(psplib), korvax_(korvax), callerSet_(setTable), callerResults_(resultsTable),
          set_(setTable ? *setTable : ownSet_), results_(resultsTable ? *resultsTable : ownResults_)
    {
    }
    ~UploadRun()
    {
        FreeCSVData(ownSet_);
        FreeCSVData(ownResults_);
    }

    bool Run();

private:
    bool ReadFiles();
    void SayDamagedBKSRows();
    bool FindLayout();
    void AppendRecordSet();
    bool TimeIsWhole(int32_t r);
    int32_t InstanceOf(int32_t r);
    int32_t SetRowOf(int32_t id);
    // Handles result row r; false when the loop must end (a rejected claim,
    // or one that could not be checked).
    bool HandleRow(int32_t r, int32_t& shown);
    bool CheckClaim(int32_t r, int32_t s, int32_t id, bool showing, bool improving);
    void ClaimLB(int32_t s, int32_t id, int32_t value, int32_t time, int32_t lb, int32_t ub);
    void ClaimUB(int32_t r, int32_t s, int32_t id, int32_t value, int32_t time, int32_t lb, int32_t ub);
    void Summarise();
    bool Save();

    std::string setFile_;
    std::string resultsFile_;
    bool validate_;
    int32_t checkId_;
    bool psplib_;
    bool korvax_;
    CSVTable* callerSet_;
    CSVTable* callerResults_;
    CSVTable ownSet_;
    CSVTable ownResults_;
    CSVTable& set_;
    CSVTable& results_;
    BKSTable bks_;
    std::string bksName_;  // empty: no best-known-solutions file this run
    LBReport lbReport_;
    UploadReports reports_;
    PerformanceTables tables_;
    std::unique_ptr<CRCPSP> engine_;
    int32_t columnRow_ = -1;
    int32_t offset_ = 0;
    int32_t reference_ = 1;
    Counters counters_;
    bool invalid_ = false;
};

bool UploadRun::ReadFiles()
{
    // A file that is no text table, or that cannot be read to its end, is
    // refused whole: the set file and the best-known-solutions file would be
    // written back without the rest, and a results file would be recorded so.
    if (!callerSet_) {
        const CSVFileRead read = LoadCSVFile(ownSet_, setFile_.c_str());
        if (read == CSVFileRead::notOpen) ShowError("\nCannot open %s file.", setFile_.c_str());
        if (read != CSVFileRead::read) return false;
    }
    if (checkId_ < 0) {
        bksName_ = BKSFileName(setFile_.c_str());
        const CSVFileRead read = bksName_.empty() ? CSVFileRead::read : bks_.Load(bksName_.c_str());
        if (read == CSVFileRead::notText || read == CSVFileRead::failed) return false;
        if (read == CSVFileRead::notOpen) {
            // A file that is there but cannot be read must not be replaced by
            // the template: its solutions would be lost.
            if (FileExists(bksName_)) {
                ShowError("%sCannot open %s file.", MessageStart(), bksName_.c_str());
                return false;
            }
            bks_.StartFromTemplate();
        } else {
            SayDamagedBKSRows();
        }
    }
    if (!callerResults_) {
        const CSVFileRead read = LoadCSVFile(ownResults_, resultsFile_.c_str());
        if (read == CSVFileRead::notOpen) ShowError("\nCannot open %s file.", resultsFile_.c_str());
        if (read != CSVFileRead::read) return false;
    }
    return true;
}

void UploadRun::SayDamagedBKSRows()
{
    const std::vector<int32_t> damaged = DamagedBKSRows(bks_.Rows());
    if (damaged.empty()) return;
    std::string rows;
    for (int32_t r : damaged)
        AppendFormat(rows, "%s%d (%s)", rows.empty() ? "" : ", ", r + 1, CellText(bks_.Rows().items[r], 0));
    // The file is kept and saved as it was read: the rows cannot be mended
    // here, and the other rows must not be lost with them.
    ShowError("%sBKS file %s does not read whole; truncated or damaged rows (instance): %s. The file keeps every row "
              "as it stands; the upper bounds of these instances may lack the schedule behind them.",
              MessageStart(), bksName_.c_str(), rows.c_str());
}

bool UploadRun::FindLayout()
{
    for (int32_t r = 0; r < results_.count && columnRow_ < 0; ++r)
        if (results_.items[r].count >= kResultRowCells) columnRow_ = r;
    if (columnRow_ <= 0) {
        ShowError("\nNo results found in %s. Check the format by comparing with other results files.",
                  resultsFile_.c_str());
        return false;
    }
    int32_t first = -1;
    for (int32_t r = 0; r < set_.count && first < 0; ++r)
        if (IsInstanceRow(set_.items[r])) first = r;
    if (first <= 0) {
        ShowError("\nNo set data was found in %s.", setFile_.c_str());
        return false;
    }
    offset_ = first - 1;
    reference_ = NewReferenceNumber(set_, first);
    return true;
}

void UploadRun::AppendRecordSet()
{
    CSVRow& head = set_[set_.count];
    AddCell(head, "ID");
    AddCell(head, std::to_string(reference_).c_str());
    // Copies of their own: the results table is released on its own.
    for (int32_t r = 0; r < columnRow_; ++r) {
        const CSVRow& header = results_.items[r];
        CSVRow& copy = set_[set_.count];
        for (int32_t c = 0; c < header.count; ++c) AddCell(copy, CellText(header, c));
    }
}

// A time that is no whole number makes the upload invalid, as a value does.
bool UploadRun::TimeIsWhole(int32_t r)
{
    const CSVRow& row = results_.items[r];
    int32_t time = 0;
    if (ReadClaimedValue(CellText(row, 3), time)) return true;
    invalid_ = true;
    ShowError("%sResult row %d (%s): the time \"%s\" is not a whole number of 0 or more.", MessageStart(), r + 1,
              CellText(row, 0), CellText(row, 3));
    return false;
}

int32_t UploadRun::InstanceOf(int32_t r)
{
    const CSVRow& row = results_.items[r];
    if (row.count < kResultRowCells) return -1;
    return ResultInstanceId(set_, CellText(row, 0));
}

int32_t UploadRun::SetRowOf(int32_t id)
{
    // Only rows that hold every cell the upload reads count, and the lookup
    // reads the table without growing it.
    auto fits = [&](int64_t s) {
        return s >= 0 && s < set_.count && set_.items[s].count >= kInstanceRowCells &&
               CellInt(set_.items[s], kColID) == id;
    };
    const int64_t expected = int64_t{offset_} + id;
    if (fits(expected)) return static_cast<int32_t>(expected);
    for (int32_t s = 0; s < set_.count; ++s)
        if (fits(s)) return s;
    return -1;
}

void UploadRun::ClaimLB(int32_t s, int32_t id, int32_t value, int32_t time, int32_t lb, int32_t ub)
{
    if (ub > 0 && ub < value) {
        invalid_ = true;
        ShowError("\nNew lower bound invalid in instance %d.", id);
    }
    if (lb != 0 && lb >= value) return;
    SetResult(set_, s, value, reference_, time, kLB, callerSet_ != nullptr);
    ++counters_.newLB;
    lbReport_.AddBound(CellText(set_.items[s], kColRef1), value);
    tables_.bestLB[s] = value;
    if (value == ub)
        ++counters_.newClosed;
    else
        ++counters_.openUpdated;
}

void UploadRun::ClaimUB(int32_t r, int32_t s, int32_t id, int32_t value, int32_t time, int32_t lb, int32_t ub)
{
    if (ub != 0 && value >= ub) return;
    SetResult(set_, s, value, reference_, time, kUB, callerSet_ != nullptr);
    ++counters_.newUB;
    if (!bksName_.empty()) UpdateBKSRow(results_, bks_, r, CellInt(set_.items[s], kColID));
    tables_.bestUB[s] = value;
    if (value < lb) {
        invalid_ = true;
        ShowError("\nOld lower bound invalid in instance %d.\nResults from reference %s should be removed before continue.",
                  id, CellText(set_.items[s], kColLBRef));
    }
    if (value == lb)
        ++counters_.newClosed;
    else
        ++counters_.openUpdated;
}

bool UploadRun::HandleRow(int32_t r, int32_t& shown)
{
    const int32_t id = InstanceOf(r);
    const bool resultRow = r > columnRow_ && results_.items[r].count >= kResultRowCells;
    if (id < 1) {
        if (resultRow)
            ShowError("%sResult row %d (%s) names no instance of the set; skipped.", MessageStart(), r + 1,
                      CellText(results_.items[r], 0));
        return true;
    }
    if (checkId_ >= 0 && id != checkId_) return true;
    RowProgress(r, results_.count, shown);

    const int32_t s = SetRowOf(id);
    if (s < 0) {
        ShowError("\nResult on instance %d cannot be record, since it does exist in set %s.", id, setFile_.c_str());
        return true;
    }
    const CSVRow& row = results_.items[r];
    const CSVRow& setRow = set_.items[s];
    const int32_t lb = CellInt(setRow, kColLBValue);
    const int32_t ub = CellInt(setRow, kColUBValue);
    const int32_t opt = CellInt(setRow, kColOPTValue);
    // The row counts for the summary and the performance report once it is
    // handled; a row whose claim could not be checked is left, whole, to a
    // later upload.
    auto count = [&] {
        if (lb == ub) ++counters_.closedAnalysed;
        tables_.bestLB[s] = lb;
        tables_.bestUB[s] = ub;
        if (setRow.count > kColCPM) tables_.cpm[s] = CellInt(setRow, kColCPM);
    };
    if (!ClaimsUB(row) && !ClaimsLB(row)) {
        count();
        ShowError("%sResult row %d (%s) has the type \"%s\", none of \"optimal\", \"heuristic\" and \"lower bound\"; "
                  "it claims nothing.",
                  MessageStart(), r + 1, CellText(row, 0), CellText(row, 1));
        return true;
    }
    int32_t value = 0;
    if (!ReadClaimedValue(CellText(row, 2), value)) {
        invalid_ = true;
        ShowError("%sResult row %d (%s): the value \"%s\" is not a whole number of 0 or more.", MessageStart(),
                  r + 1, CellText(row, 0), CellText(row, 2));
        return true;
    }
    if (!TimeIsWhole(r)) return true;
    const int32_t time = CellInt(row, 3);

    // A claim that improves the bound is validated once; in a solution
    // check that validation is the shown one.
    const bool improving = ClaimsUB(row) && validate_ && (ub == 0 || value < ub);
    const bool showing = id == checkId_ && ClaimsUB(row);
    if ((showing || improving) && !CheckClaim(r, s, id, showing, improving)) return false;
    count();
    if (ClaimsUB(row) && (tables_.claimedUB[s] == -1 || value < tables_.claimedUB[s])) tables_.claimedUB[s] = value;
    if (ClaimsLB(row) && (tables_.claimedLB[s] == -1 || value > tables_.claimedLB[s])) tables_.claimedLB[s] = value;
    if (ClaimsLB(row)) ClaimLB(s, id, value, time, lb, ub);
    if (ClaimsUB(row)) ClaimUB(r, s, id, value, time, lb, ub);
    if (IsType(row, "optimal") && opt == 0) {
        SetResult(set_, s, value, reference_, time, kOPT, callerSet_ != nullptr);
        ++counters_.newOPT;
    }
    return true;
}

bool UploadRun::CheckClaim(int32_t r, int32_t s, int32_t id, bool showing, bool improving)
{
    // A shown claim makes no report: a solution check writes none.
    const bool report = !showing && checkId_ < 0;
    bool rejected = false;
    const bool valid = VerifyUpperBound(rejected, setFile_.c_str(), *engine_, s, id, r, set_, results_, showing,
                                        report && psplib_, report && korvax_, report ? &reports_ : nullptr);
    if (rejected) invalid_ = true;
    if (valid || !improving) return true;
    if (rejected) return false;
    // Not the claim's fault: its instance did not load (or there was no
    // memory to check it). The rows before it are sound and are saved; the
    // claim and the rows after it are left for another upload.
    const CSVRow& setRow = set_.items[s];
    std::string files = std::string(g_instancePath) + CellText(setRow, kColRef1);
    if (std::strcmp(CellText(setRow, kColRef2), "0") != 0)
        files += std::string(", ") + g_resourcePath + CellText(setRow, kColRef2);
    ShowError("%sResult row %d (%s): instance %d (%s) could not be checked; the upload stops here and saves the rows "
              "before it.",
              MessageStart(), r + 1, CellText(results_.items[r], 0), id, files.c_str());
    return false;
}

bool UploadRun::Save()
{
    // The set file and the best-known-solutions file are replaced together:
    // the schedules behind the set's new upper bounds live only in the
    // latter, so neither may be replaced unless both were written whole.
    HostReplacement setReplacement(setFile_.c_str());
    bool saved = setReplacement.Prepare([this](FILE* file) { return SaveCSVFile(set_, file); });
    std::unique_ptr<HostReplacement> bksReplacement;
    if (!bksName_.empty()) {
        bksReplacement = std::make_unique<HostReplacement>(bksName_.c_str());
        saved = bksReplacement->Prepare([this](FILE* file) { return bks_.Save(file); }) && saved;
    }
    // The reports are readied with the files they report on, before any
    // file is put in place: memory that runs out for one of them leaves
    // every file as it was.
    if (saved) reports_.Prepare();
    // The solutions first: a new solution whose bound did not reach the set
    // file is found improving again by the next upload, while a bound whose
    // solution was lost could never be shown again.
    saved = saved && (!bksReplacement || bksReplacement->Commit());
    saved = saved && setReplacement.Commit();
    if (saved) reports_.Commit();
    if (saved)
        ShowMessage("\nResults saved in %s", setFile_.c_str());
    else
        ShowMessage("\nResults cannot be saved in %s", setFile_.c_str());
    if (!bksName_.empty()) {
        if (saved)
            ShowMessage("\nBKS saved in %s", bksName_.c_str());
        else
            ShowMessage("\nBKS cannot be saved in %s", bksName_.c_str());
    }
    return saved;
}

void UploadRun::Summarise()
{
    BeginReport();
    const Counters& c = counters_;
    bool saved = false;
    if (c.newLB == 0 && c.newUB == 0 && c.newOPT == 0) {
        ShowMessage("\nNothing changed since there are no new lower bounds, upper bounds nor optimal solutions.");
    } else {
        ShowMessage("\nNew results:");
        if (c.newLB > 0) ShowMessage("\n %d new lower bounds", c.newLB);
        if (c.newUB > 0) ShowMessage("\n %d new upper bounds", c.newUB);
        if (c.newOPT > 0) ShowMessage("\n %d new optimal solutions", c.newOPT);
        if (c.closedAnalysed > 0) ShowMessage("\n %d previous closed instances analysed", c.closedAnalysed);
        if (c.newClosed > 0) ShowMessage("\n %d new closed instances", c.newClosed);
        if (c.openUpdated > 0) ShowMessage("\n %d open instances updates (upper and lower bounds)", c.openUpdated);
        // The reports tell what entered the record: they are written with
        // the saved files and never without them.
        if (lbReport_.IsStarted())
            reports_.Add(UploadReports::Kind::lowerBound, lbReport_.Path(), lbReport_.Text());
        saved = Save();
    }
    ShowReport();
    // A report that cannot be written is said after the box that says the
    // files were saved, as the console prints it.
    if (saved) reports_.SayUnwritten();
    if (checkId_ < 1) ReportPerformance(tables_);
}

bool UploadRun::Run()
{
    if (!ReadFiles()) return false;
    // A solution check writes no report.
    if (psplib_ && checkId_ < 0) lbReport_.Start(setFile_.c_str(), resultsFile_.c_str(), set_, results_);
    tables_.Start(set_.count);
    if (!FindLayout()) return false;
    engine_ = std::make_unique<CRCPSP>();
    AppendRecordSet();

    int32_t shown = 0;
    for (int32_t r = 0; r < results_.count; ++r)
        if (!HandleRow(r, shown)) break;

    bool result = !invalid_;
    if (invalid_)
        ShowError("\nInvalid data found, nothing changed.");
    else
        Summarise();
    return result;
}

}  // namespace

void FillBKSTemplate(CSVTable& bksTable)
{
    for (const char* header : kBKSHeaders) {
        CSVRow& row = bksTable[bksTable.count];
        AddCell(row, header);
        AddCell(row, "check dataset file");
    }
    CSVRow& columns = bksTable[bksTable.count];
    for (const char* column : kBKSColumns) AddCell(columns, column);
}

int32_t ResultInstanceId(const CSVTable& setTable, const char* cell)
{
    int32_t id = 0;
    // Only a cell that is wholly a number is an ID: "30_1.sm" is a file name.
    if (ParseInteger(cell, id) && id >= 1) return id;
    for (int32_t s = 0; s < setTable.count; ++s) {
        const CSVRow& candidate = setTable.items[s];
        if (candidate.count >= kInstanceRowCells && std::strcmp(CellText(candidate, kColRef1), cell) == 0 &&
            std::strcmp(CellText(candidate, kColRef2), "0") == 0 &&
            std::strcmp(CellText(candidate, kColRef3), "0") == 0 && CellInt(candidate, kColID) >= 1)
            return CellInt(candidate, kColID);
    }
    return -1;
}

CSVFileRead BKSTable::Load(const char* path)
{
    const CSVFileRead read = LoadCSVFile(table_, path);
    if (read == CSVFileRead::read) IndexRows();
    return read;
}

void BKSTable::StartFromTemplate()
{
    FillBKSTemplate(table_);
    IndexRows();
}

void BKSTable::IndexRows()
{
    rowOf_.clear();
    for (int32_t b = 0; b < table_.count; ++b) rowOf_.emplace(CellInt(table_.items[b], 0), b);
}

int32_t BKSTable::RowOf(int32_t id) const
{
    const auto found = rowOf_.find(id);
    return found == rowOf_.end() ? -1 : found->second;
}

void BKSTable::Put(const CSVRow& result, int32_t id)
{
    const int32_t target = rowOf_.emplace(id, table_.count).first->second;
    CSVRow& row = table_[target];
    for (int32_t c = 0; c < row.count; ++c) FreeCell(row.items[c]);
    row.count = 0;
    AddCell(row, std::to_string(id).c_str());
    for (int32_t c = 1; c < result.count; ++c) AddCell(row, CellText(result, c));
}

void UpdateBKSRow(const CSVTable& resultsTable, BKSTable& bksTable, int32_t resultsRow, int32_t id)
{
    if (resultsRow >= 0 && resultsRow < resultsTable.count) bksTable.Put(resultsTable.items[resultsRow], id);
}

std::vector<int32_t> DamagedBKSRows(const CSVTable& bksTable)
{
    // Every row the upload writes after the column row is an accepted claim
    // on an upper bound: a numeric ID, its type and its value, then its time.
    // What follows may be anything: a schedule, nothing, or what a results
    // file holds where it gives none ("0", "see paper"), all copied as they
    // stand by an upload that does not validate. Only a row that fails in
    // its first cells is certainly not one the upload wrote.
    auto whole = [](const CSVRow& row) {
        int32_t id = 0;
        int32_t value = 0;
        return row.count >= kResultRowCells && ParseInteger(CellText(row, 0), id) && id >= 1 && ClaimsUB(row) &&
               ReadClaimedValue(CellText(row, 2), value);
    };
    std::vector<int32_t> damaged;
    int32_t columnRow = 0;
    while (columnRow < bksTable.count && bksTable.items[columnRow].count < kResultRowCells) ++columnRow;
    for (int32_t r = columnRow + 1; r < bksTable.count; ++r)
        if (bksTable.items[r].count > 0 && !whole(bksTable.items[r])) damaged.push_back(r);
    return damaged;
}

int32_t NewReferenceNumber(const CSVTable& setTable, int32_t firstInstanceRow)
{
    int64_t largest = 0;
    for (int32_t r = firstInstanceRow < 0 ? 0 : firstInstanceRow; r < setTable.count; ++r) {
        const CSVRow& row = setTable.items[r];
        if (row.count >= kInstanceRowCells) {
            for (BoundTriple triple : {kLB, kUB, kOPT})
                if (BoundReference(row, triple) > largest) largest = BoundReference(row, triple);
        } else if (row.count == 2 && std::strcmp(CellText(row, 0), "ID") == 0) {
            // A record-set block: its number stays taken even when the
            // bounds it brought were cut off by a subset.
            if (CellInt(row, 1) > largest) largest = CellInt(row, 1);
        }
    }
    return ClampToInt32(largest + 1);
}

bool UploadResults(const char* setFile, const char* resultsFile, bool validate, int32_t checkId, bool psplib,
                   bool korvax, CSVTable* setTable, CSVTable* resultsTable)
{
    bool result = false;
    WithinOperation([&] {
        // A solution check may write the set file too.
        const SetFileLock lock(setFile);
        UploadRun run(setFile, resultsFile, validate, checkId, psplib, korvax, setTable, resultsTable);
        result = run.Run();
    });
    return result;
}
