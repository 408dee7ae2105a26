// The files an upload writes besides the set file: the names of the
// best-known-solutions file and of the reports, the lower-bound research
// report, and the names the PSPLIB upper-bound report reads from an
// instance file name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dataset/CSV.h"

// The rule of 66 '=' (and a line break) that frames the reports' sections.
extern const char kRule66[];

// The set file's path up to the first ".csv" of its own name (the part after
// its last separator), and whether that name holds a ".csv". A folder named
// "x.csv.d" does not count: only the file's own name does.
struct SetFileStem {
    std::string stem;  // the whole path when the name holds no ".csv"
    bool hasCsv = false;
};
SetFileStem StemOfSetFile(const char* setFile);

// "<stem>_BKS.csv"; empty when the set file's name holds no ".csv" (such a
// set has no best-known-solutions file).
std::string BKSFileName(const char* setFile);

// "<stem>_<results name without folders, up to its first .csv>_LB.txt".
std::string LBReportName(const char* setFile, const char* resultsFile);

// "<stem>_KORVAXreport.txt".
std::string KorvaxReportName(const char* setFile);

// "<stem>_UB_<instance name, separators made '_'>.txt".
std::string PSPLIBReportName(const char* setFile, const std::string& instanceName);

// The set name of the lower-bound report: the set file's own name up to its
// first '.', a leading 'J' written 'j'.
std::string LBReportSetName(const char* setFile);

// The set type the lower-bound report names, from the set file's "Format"
// row: "mm" for a multi-mode set, "sm" otherwise.
const char* SetTypeName(const CSVTable& setTable);

// The lower-bound research report of one upload, gathered while the rows are
// handled: the header, then one line per new lower bound. Its file is
// written with the upload's other reports, once the upload is saved.
class LBReport {
public:
    // Starts the text with its header.
    void Start(const char* setFile, const char* resultsFile, const CSVTable& setTable,
               const CSVTable& resultsTable);
    // One line per new lower bound, when the instance name gives a
    // parameter and an instance number of 1 or more.
    void AddBound(const char* ref1, int32_t bound);
    bool IsStarted() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }
    // The whole report, closing rule included.
    std::string Text() const { return text_ + kRule66; }

private:
    std::string path_;
    std::string text_;
};

// The report files of one upload. They say what entered the record, so they
// are kept in memory until the upload's files are saved and written only
// then: a rejected upload, or one that saves nothing, writes none of them.
class UploadReports {
public:
    enum class Kind {
        psplibUB,    // one file per instance, replaced whole
        korvax,      // one file per set, one block appended per claim
        lowerBound,  // one file per results file, replaced whole
    };

    UploadReports();
    UploadReports(const UploadReports&) = delete;
    UploadReports& operator=(const UploadReports&) = delete;
    ~UploadReports();

    // A KORVAX block joins the blocks already added for its file.
    void Add(Kind kind, const std::string& path, const std::string& text);
    // Readies every report while the upload's other files are prepared: a
    // report is written whole to its temporary file, a KORVAX report that
    // exists is opened for adding to. Memory that runs out throws, and then
    // no report is written.
    void Prepare();
    // Puts every prepared report in place, in the order it was added. Needs
    // no memory: it runs between the commits of the upload's other files.
    void Commit();
    // Says each report that Commit could not write, with its file's name.
    void SayUnwritten() const;

private:
    struct Report;
    std::vector<std::unique_ptr<Report>> reports_;
};

// The numbers a PSPLIB instance name carries: "j3010_1.sm" is set "j30",
// parameter 10, instance 1; "j12060_10.sm" set "j120".
struct PSPLIBName {
    std::string set;
    int32_t parameter = 0;
    int32_t instance = 0;
};
PSPLIBName ReadPSPLIBName(const std::string& instanceName);

// The integer standing at the start of text (standard decimal conversion,
// 0 when text holds none there).
int32_t LeadingInt(const std::string& text, size_t from);
