#include "dataset/Reports.h"

#include <cstdio>
#include <cstring>

#include "dataset/Interaction.h"
#include "engine/Host.h"
#include "engine/TextFormat.h"

const char kRule66[] = "==================================================================\n";

namespace {

// Where a path's own name starts: after its last '\\' or '/'.
size_t NameStart(const std::string& path)
{
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? 0 : separator + 1;
}

// How the message for a report that cannot be saved names it.
const char* ReportLabel(UploadReports::Kind kind)
{
    switch (kind) {
    case UploadReports::Kind::psplibUB:
        return "PSPLIB report UB";
    case UploadReports::Kind::korvax:
        return "KORVAX report UB";
    case UploadReports::Kind::lowerBound:
        break;
    }
    return "PSPLIB report LB";
}

}  // namespace

SetFileStem StemOfSetFile(const char* setFile)
{
    SetFileStem result;
    result.stem = setFile ? setFile : "";
    const size_t csv = result.stem.find(".csv", NameStart(result.stem));
    if (csv != std::string::npos) {
        result.stem.resize(csv);
        result.hasCsv = true;
    }
    return result;
}

std::string BKSFileName(const char* setFile)
{
    const SetFileStem stem = StemOfSetFile(setFile);
    return stem.hasCsv ? stem.stem + "_BKS.csv" : std::string();
}

std::string LBReportName(const char* setFile, const char* resultsFile)
{
    std::string results = resultsFile ? resultsFile : "";
    results.erase(0, NameStart(results));
    const size_t csv = results.find(".csv");
    if (csv != std::string::npos) results.resize(csv);
    return StemOfSetFile(setFile).stem + "_" + results + "_LB.txt";
}

std::string KorvaxReportName(const char* setFile) { return StemOfSetFile(setFile).stem + "_KORVAXreport.txt"; }

std::string PSPLIBReportName(const char* setFile, const std::string& instanceName)
{
    std::string name = instanceName;
    for (char& c : name)
        if (c == '\\' || c == '/') c = '_';
    return StemOfSetFile(setFile).stem + "_UB_" + name + ".txt";
}

std::string LBReportSetName(const char* setFile)
{
    std::string name = setFile ? setFile : "";
    name.erase(0, NameStart(name));
    const size_t dot = name.find('.');
    if (dot != std::string::npos) name.resize(dot);
    if (!name.empty() && name[0] == 'J') name[0] = 'j';
    return name;
}

const char* SetTypeName(const CSVTable& setTable)
{
    // The "Format" row among the first ten rows, before the first instance
    // row; the Boctor format ("prb") is multi-mode as well.
    for (int32_t r = 0; r < setTable.count && r < 10; ++r) {
        const CSVRow& row = setTable.items[r];
        if (row.count >= 13) break;
        if (std::strcmp(CellText(row, 0), "Format") != 0) continue;
        const char* value = CellText(row, 1);
        if (std::strcmp(value, "mm") == 0 || std::strstr(value, "prb")) return "mm";
    }
    return "sm";
}

int32_t LeadingInt(const std::string& text, size_t from)
{
    return from < text.size() ? TextInt(text.c_str() + from) : 0;
}

PSPLIBName ReadPSPLIBName(const std::string& instanceName)
{
    PSPLIBName name;
    name.set = instanceName.substr(0, 3);
    if (name.set == "j12" && instanceName.size() > 3 && instanceName[3] == '0') name.set = "j120";
    name.parameter = LeadingInt(instanceName, name.set.size());
    const size_t underscore = instanceName.find('_');
    name.instance = underscore == std::string::npos ? 0 : LeadingInt(instanceName, underscore + 1);
    return name;
}

void LBReport::Start(const char* setFile, const char* resultsFile, const CSVTable& setTable,
                     const CSVTable& resultsTable)
{
    path_ = LBReportName(setFile, resultsFile);
    text_.clear();
    auto headerCell = [&resultsTable](int32_t r) {
        return r < resultsTable.count ? CellText(resultsTable.items[r], 1) : "";
    };
    AppendFormat(text_,
                 "%sInstance Set    :%s\nType            :%s\n%sResearch Report: %s | %s | %s\n%s"
                 "   Parameter  Instance  Lower Bound\n"
                 "------------------------------------------------------------------\n",
                 kRule66, LBReportSetName(setFile).c_str(), SetTypeName(setTable), kRule66, headerCell(0),
                 headerCell(1), headerCell(2), kRule66);
}

void LBReport::AddBound(const char* ref1, int32_t bound)
{
    if (!IsStarted()) return;
    const std::string name = ref1 ? ref1 : "";
    const int32_t parameter = LeadingInt(name, 3);
    const size_t underscore = name.find('_');
    const int32_t instance = underscore == std::string::npos ? 0 : LeadingInt(name, underscore + 1);
    if (parameter >= 1 && instance >= 1) AppendFormat(text_, "  %2d         %2d         %2d\n", parameter, instance, bound);
}

// One report file and how it is written: replaced whole, or, for the KORVAX
// report of a set that collects the blocks of every upload, added to.
struct UploadReports::Report {
    Kind kind;
    std::string path;
    std::string text;
    std::unique_ptr<HostReplacement> replacement;  // a new or replaced file
    HostAppender appender;                         // an existing KORVAX report
    bool prepared = false;
    bool written = false;
};

UploadReports::UploadReports() = default;
UploadReports::~UploadReports() = default;

void UploadReports::Add(Kind kind, const std::string& path, const std::string& text)
{
    // The KORVAX blocks of one file are appended in one piece, so that a
    // file that cannot take them is said once, not once per claim.
    if (kind == Kind::korvax)
        for (std::unique_ptr<Report>& report : reports_)
            if (report->kind == kind && report->path == path) {
                report->text += text;
                return;
            }
    auto report = std::make_unique<Report>();
    report->kind = kind;
    report->path = path;
    report->text = text;
    reports_.push_back(std::move(report));
}

void UploadReports::Prepare()
{
    for (std::unique_ptr<Report>& report : reports_) {
        if (report->kind == Kind::korvax && report->appender.Open(report->path.c_str())) {
            report->prepared = true;
            continue;
        }
        const std::string& text = report->text;
        report->replacement = std::make_unique<HostReplacement>(report->path.c_str());
        report->prepared = report->replacement->Prepare(
            [&text](FILE* file) { return std::fputs(text.c_str(), file) >= 0; });
    }
}

void UploadReports::Commit()
{
    for (std::unique_ptr<Report>& report : reports_)
        if (report->prepared)
            report->written =
                report->replacement ? report->replacement->Commit() : report->appender.Append(report->text);
}

void UploadReports::SayUnwritten() const
{
    // The upload is saved by now and will not bring these reports again: the
    // user must learn that they are missing.
    for (const std::unique_ptr<Report>& report : reports_)
        if (!report->written)
            ShowError("%sError: cannot save %s file %s", MessageStart(), ReportLabel(report->kind),
                      report->path.c_str());
}
