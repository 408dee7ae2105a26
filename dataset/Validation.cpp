#include "dataset/Validation.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "dataset/Interaction.h"
#include "dataset/Reports.h"
#include "dataset/SetFile.h"
#include "engine/TextFormat.h"
#include "rcpsp/CRCPSP.h"
#include "rcpsp/CSchedule.h"

namespace {

const char kDashes66[] = "------------------------------------------------------------------\n";

enum class SolutionForm { singleMode, multiMode, sat };


// One claim being checked: the engine with its instance, the claim's row,
// the schedule the start times go on and the report file of the call.
class Claim {
public:
    Claim(CRCPSP& engine, const CSVRow& row, int32_t instanceId, bool show)
        : engine_(engine), row_(row), id_(instanceId), show_(show), n_(engine.ActivityCount())
    {
    }

    bool CreateSchedule();
    void OpenKorvax(const char* setFile, const std::string& instanceName);
    void OpenPSPLIB(const char* setFile, const std::string& instanceName);
    bool CheckLength();
    bool CheckNumbers();
    bool CheckModes();
    bool ApplyModes();
    bool ApplySATString();
    void RaiseHorizon();
    bool PlaceStarts();
    bool ValueMatchesLastCell() const;
    void ShowValueMismatch() const;
    void Finish();
    // Hands the claim's report to the upload once the claim has passed
    // every check.
    void SaveReport(UploadReports& reports) const;
    // Marks the claim invalid and shows the report.
    bool Fail(bool& invalid);

    SolutionForm form = SolutionForm::singleMode;

private:
    int32_t Cells() const { return row_.count; }
    int32_t Cell(int32_t c) const { return CellInt(row_, c); }
    int32_t FirstStartCell() const
    {
        return form == SolutionForm::multiMode ? n_ + 4 : form == SolutionForm::sat ? 5 : 4;
    }
    int32_t SATActivity(int32_t k) const;
    int Place(int32_t activity, int32_t start);
    void ShowPartialSchedule();

    CRCPSP& engine_;
    const CSVRow& row_;
    int32_t id_;
    bool show_;
    int32_t n_;
    std::unique_ptr<CSchedule> schedule_;
    // The report file's text, handed on only for a valid claim: a rejected
    // one neither replaces an instance's earlier report nor adds a block of
    // start times that were never accepted.
    std::string report_;
    std::string reportPath_;
    bool korvax_ = false;
    bool psplib_ = false;
    std::string satString_;
};

bool Claim::CreateSchedule()
{
    schedule_.reset(CSchedule::Create(&engine_));
    return schedule_ != nullptr;
}

void Claim::OpenKorvax(const char* setFile, const std::string& instanceName)
{
    reportPath_ = KorvaxReportName(setFile);
    korvax_ = true;
    AppendFormat(report_, "\nKORVAX UB report for instance %s (%s)\n1 0 1\n", CellText(row_, 0), instanceName.c_str());
}

void Claim::OpenPSPLIB(const char* setFile, const std::string& instanceName)
{
    reportPath_ = PSPLIBReportName(setFile, instanceName);
    psplib_ = true;
    const PSPLIBName parts = ReadPSPLIBName(instanceName);
    AppendFormat(report_,
                 "Instance Set    :%s\nType            :%s\nParameter Number:%d\nInstance Number :%d\n"
                 "Makespan        :%d\n%sSolution\nJob Mode Start Time\n%s",
                 parts.set.c_str(), engine_.multiMode ? "mm" : "sm", parts.parameter, parts.instance,
                 Cell(Cells() - 1), kDashes66, kDashes66);
}

bool Claim::CheckLength()
{
    const int32_t cells = Cells();
    switch (form) {
    case SolutionForm::multiMode:
        if (cells == 2 * n_ + 6) return true;
        ShowMessage("%sSchedule of instance %d does not have %d modes and %d start times (have in total %d), one "
                    "for each activity.",
                    MessageStart(), id_, n_, n_ + 2, cells - 4);
        return false;
    case SolutionForm::sat:
        if (cells > 5) return true;
        ShowMessage("%sSchedule of instance %d does not have the solution part.", MessageStart(), id_);
        return false;
    case SolutionForm::singleMode:
        if (cells == n_ + 6) return true;
        ShowMessage("%sSchedule of instance %d does not have %d start times (have %d), one for each activity.",
                    MessageStart(), id_, n_ + 2, cells - 4);
        return false;
    }
    return false;
}

bool Claim::CheckNumbers()
{
    // A mode or start time that is not a whole number would be read as some
    // number, and the claim checked as one it does not make.
    for (int32_t c = form == SolutionForm::sat ? 5 : 4; c < Cells(); ++c) {
        int32_t number = 0;
        if (ParseInteger(CellText(row_, c), number)) continue;
        ShowMessage("%sSchedule of instance %d: cell %d of its row, \"%s\", is not a whole number.", MessageStart(),
                    id_, c + 1, CellText(row_, c));
        return false;
    }
    return true;
}

bool Claim::CheckModes()
{
    // A mode the activity does not have would select nothing and leave the
    // activity in a mode nobody claimed.
    for (int32_t a = 1; a <= n_; ++a) {
        const int32_t mode = Cell(a + 3);
        if (mode < 1 || mode > engine_.ModeCount(a)) {
            ShowMessage("%sSchedule of instance %d selects mode %d for activity %d, which has %d modes.",
                        MessageStart(), id_, mode, a + 1, engine_.ModeCount(a));
            return false;
        }
    }
    return true;
}

void Claim::ShowPartialSchedule()
{
    ShowMessage("\nPartial solution:\n");
    ShowRejectedSchedule(engine_);
}

bool Claim::ApplyModes()
{
    if (show_)
        ShowMessage("\nActivity modes: \n");
    else if (psplib_)
        report_ += "1       1       0\n";
    for (int32_t a = 1; a <= n_; ++a) {
        const int32_t mode = Cell(a + 3);
        engine_.SelectMode(a, mode);
        if (show_) {
            ShowMessage("%d ", mode);
            if (a % 40 == 0) ShowMessage("\n");
        } else if (korvax_) {
            AppendFormat(report_, "%d %d %d\n", a + 1, Cell(n_ + 4 + a), mode);
        } else if (psplib_) {
            AppendFormat(report_, "%d       %d       %d\n", a + 1, mode, Cell(n_ + 4 + a));
        }
    }
    if (korvax_)
        AppendFormat(report_, "%d %d 1", n_ + 2, Cell(2 * n_ + 5));
    else if (psplib_)
        AppendFormat(report_, "%d       1       %d\n", n_ + 2, Cell(2 * n_ + 5));

    for (int32_t r = engine_.RenewableCount() + 1; r <= engine_.ResourceCount(); ++r) {
        int64_t total = 0;
        for (int32_t a = 1; a <= n_; ++a) total += engine_.CurrentRequirement(a, r);
        const int32_t capacity = engine_.Capacity(r);
        if (show_) {
            ShowMessage("\nResource %d (capacity %d): \n", r, capacity);
            for (int32_t a = 1; a <= n_; ++a) {
                ShowMessage("%d ", engine_.CurrentRequirement(a, r));
                if (a % 40 == 0) ShowMessage("\n");
            }
            ShowMessage("\nTotal resource usage: %lld\n", static_cast<long long>(total));
        }
        if (total <= capacity) continue;
        ShowMessage("\n=====================================");
        ShowMessage("\nInstance %d\nError in setting activity modes of resource %d.\n", id_, r);
        ShowMessage("\nResource capacity %d: %d\nResource usages: ", r, capacity);
        for (int32_t a = 1; a <= n_; ++a) ShowMessage("%d ", engine_.CurrentRequirement(a, r));
        ShowMessage(" total %lld.", static_cast<long long>(total));
        ShowPartialSchedule();
        return false;
    }
    return true;
}

bool Claim::ApplySATString()
{
    satString_ = CellText(row_, 4);
    const int32_t length = static_cast<int32_t>(satString_.size());
    if (length != n_ + 2) {
        ShowMessage("\nSchedule of instance %d, in the SAT part does not have %d literals, have %d.", id_, n_ + 2,
                    length);
        return false;
    }
    // An unrealized sink has no start to compare the claimed value with.
    if (satString_[static_cast<size_t>(n_ + 1)] == 'f') {
        ShowMessage("%sSchedule of instance %d does not have the solution part.", MessageStart(), id_);
        return false;
    }
    TSATPB& sat = engine_.SATPart();
    const TSetOfSetsSAT saved = sat.clauses;
    int32_t realized = 0;
    for (int32_t i = 0; i <= n_ + 1 && !sat.contradiction; ++i) {
        const bool isTrue = satString_[static_cast<size_t>(i)] != 'f';
        sat.Assign(isTrue ? i + 1 : -(i + 1), -1);
        // Two true literals of one group are weighed only by the clause's
        // own sum; the literals this one forced count too.
        if (!sat.contradiction) sat.WeightSumsHold();
        if (isTrue) ++realized;
        if (sat.contradiction) {
            ShowMessage("\n=====================================");
            ShowMessage("\nInstance %d\nError in setting activity-mode %d (SAT string: %s).\n", id_, i + 1,
                        satString_.c_str());
            sat.clauses = saved;
            ShowRejectedSATPart(engine_);
            return false;
        }
    }
    if (show_) {
        ShowMessage("\nRealized activity modes (%d): ", realized);
        for (int32_t v = 2; v <= n_ + 1; ++v)
            if (sat.value && sat.value->Test(v)) ShowMessage("%d ", v);
    }
    for (int32_t a = 1; a <= n_; ++a)
        if (satString_[static_cast<size_t>(a)] == 'f') engine_.duration[a] = 0;
    engine_.Preprocess();
    if (Cells() != realized + 5) {
        ShowMessage("\nSchedule of instance %d does not have the SAT part or does not have %d start times (have %d), "
                    "one for each activity mode realized.",
                    id_, realized, Cells() - 5);
        return false;
    }
    return true;
}

void Claim::RaiseHorizon()
{
    // The engine's horizon is the sum of the durations, in the SAT form of
    // the realized ones only; a schedule with idle time may end later and
    // still improve the set's bound. It is checked against its own value.
    const int32_t claimed = Cell(2);
    if (claimed <= engine_.upperBound) return;
    engine_.upperBound = claimed;
    engine_.CriticalPath(engine_.earliestStart, &engine_.latestStart, claimed);
}

int32_t Claim::SATActivity(int32_t k) const
{
    // The (k+1)-th realized activity.
    int32_t seen = -1;
    for (int32_t a = 0; a <= n_ + 1; ++a)
        if (satString_[static_cast<size_t>(a)] != 'f' && ++seen == k) return a;
    return n_ + 1;
}

// Only the activities a SAT string leaves out are placed by the schedule's
// own windows; every other start is checked as given, which needs neither
// the windows nor the bound after each placement.
int Claim::Place(int32_t activity, int32_t start)
{
    if (form == SolutionForm::sat) return schedule_->CheckAndSchedule(activity, start);
    return schedule_->CheckAndScheduleWithoutWindows(activity, start);
}

bool Claim::PlaceStarts()
{
    const int32_t first = FirstStartCell();
    const bool singleModeEngine = !engine_.multiMode;
    for (int32_t c = first; c < Cells(); ++c) {
        const int32_t k = c - first;
        int32_t activity = k;
        if (form == SolutionForm::sat) {
            activity = SATActivity(k);
            // The activities left out of the string take no time and go
            // where they first fit.
            for (int32_t a = 0; a < activity; ++a)
                if (schedule_->StartTime(a) < 0) schedule_->ScheduleEarliest(a);
        }
        const int32_t start = Cell(c);
        if (singleModeEngine && psplib_)
            AppendFormat(report_, "%d       1       %d\n", activity + 1, start);
        else if (singleModeEngine && korvax_)
            AppendFormat(report_, "%d %d 1\n", activity + 1, start);
        if (Place(activity, start) >= 0) continue;
        engine_.NewBestSchedule(schedule_.get());
        ShowMessage("\n=====================================");
        ShowMessage("\nInstance %d\nError in setting activity %d to start in %d.\n", id_, activity + 1, start);
        ShowPartialSchedule();
        return false;
    }
    return true;
}

void Claim::Finish()
{
    if (show_) {
        engine_.NewBestSchedule(schedule_.get());
        ShowRejectedSchedule(engine_);
    } else if (psplib_) {
        report_ += kRule66;
    }
    ShowReport();
}

void Claim::SaveReport(UploadReports& reports) const
{
    if (psplib_)
        reports.Add(UploadReports::Kind::psplibUB, reportPath_, report_);
    else if (korvax_)
        reports.Add(UploadReports::Kind::korvax, reportPath_, report_);
}

bool Claim::ValueMatchesLastCell() const
{
    // Compared as written, but for the blanks around the numbers: "045" is
    // not the value 45 a researcher claimed.
    return TrimBlanks(CellText(row_, 2)) == TrimBlanks(CellText(row_, Cells() - 1));
}

void Claim::ShowValueMismatch() const
{
    ShowError("%sSchedule of instance %d ends at \"%s\", not at the claimed value \"%s\".", MessageStart(), id_,
              CellText(row_, Cells() - 1), CellText(row_, 2));
}

bool Claim::Fail(bool& invalid)
{
    invalid = true;
    ShowReport();
    return false;
}

// The checks of one claim on its loaded instance, as VerifyUpperBound gives
// them.
bool CheckClaim(bool& invalid, const char* setFile, CRCPSP& engine, int32_t instanceId,
                const std::string& instanceName, const CSVRow& row, bool show, bool psplib, bool korvax,
                UploadReports* reports)
{
    Claim claim(engine, row, instanceId, show);
    const int32_t n = engine.ActivityCount();
    if (engine.multiMode)
        claim.form = SolutionForm::multiMode;
    else if (engine.SATPart().VariableCount() == n + 2)
        claim.form = SolutionForm::sat;
    if (korvax) claim.OpenKorvax(setFile, instanceName);
    if (psplib) claim.OpenPSPLIB(setFile, instanceName);
    BeginReport();

    if (!claim.CheckLength() || !claim.CheckNumbers()) return claim.Fail(invalid);
    if (claim.form == SolutionForm::multiMode && (!claim.CheckModes() || !claim.ApplyModes()))
        return claim.Fail(invalid);
    if (claim.form == SolutionForm::sat && !claim.ApplySATString()) return claim.Fail(invalid);
    claim.RaiseHorizon();
    // The schedule's profile reaches the raised horizon: a schedule with idle
    // time is checked against the resources up to its own end.
    if (!claim.CreateSchedule()) {
        ShowError("%sOut of memory.", MessageStart());
        return false;
    }
    if (!claim.PlaceStarts()) return claim.Fail(invalid);
    claim.Finish();
    if (!claim.ValueMatchesLastCell()) {
        // Every start fits, but the claim is not what the schedule gives.
        claim.ShowValueMismatch();
        invalid = true;
        return false;
    }
    if (reports) claim.SaveReport(*reports);
    return true;
}

}  // namespace

bool VerifyUpperBound(bool& invalid, const char* setFile, CRCPSP& engine, int32_t setRow, int32_t instanceId,
                      int32_t resultsRow, CSVTable& setTable, CSVTable& resultsTable, bool show, bool psplib,
                      bool korvax, UploadReports* reports)
{
    std::string instanceName;
    bool outOfMemory = false;
    if (LoadSetInstance(setFile, engine, setRow, &instanceName, nullptr, &setTable, &outOfMemory) < 1) {
        // An instance that did not fit in memory was said so, and is no
        // instance that cannot be opened.
        if (!outOfMemory)
            ShowError("%sInstance %d from set %s cannot be open.", MessageStart(), instanceId, setFile);
        return false;
    }
    if (resultsRow < 0 || resultsRow >= resultsTable.count) return false;
    // Checking copies what the instance holds (its SAT part, a schedule): an
    // instance that memory held may not fit twice.
    bool valid = false;
    if (!WithinMemory(engine, [&] {
            valid = CheckClaim(invalid, setFile, engine, instanceId, instanceName, resultsTable.items[resultsRow],
                               show, psplib, korvax, reports);
        })) {
        ShowError("%sOut of memory.", MessageStart());
        return false;
    }
    return valid;
}
