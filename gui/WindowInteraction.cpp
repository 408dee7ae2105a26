#include "gui/WindowInteraction.h"

#include <cstdarg>
#include <cstring>
#include <new>
#include <stdexcept>
#include <typeinfo>

#include <wx/dirdlg.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "engine/TextFormat.h"
#include "gui/DialogSeam.h"
#include "gui/MyFrame.h"
#include "gui/WindowText.h"
#include "rcpsp/CRCPSP.h"

wxProgressDialog* g_progressDialog = nullptr;

namespace {

// The report text, and whether text was added to it since it was last shown
// or begun.
struct WindowReport {
    std::string text;
    bool pending = false;
};

WindowReport& Report()
{
    static WindowReport report;
    return report;
}

// A message box captioned "Message", then the same text as one log record.
// The text goes to the log as an argument, never as the format: a results
// file can put '%' signs into a report. A line that quotes a cell of
// millions of characters is shown cut (ShownLines).
void ShowBox(const std::string& text)
{
    CloseProgress();
    const wxString shown = ShownLines(text);
    wxMessageBox(shown, "Message", wxOK | wxCENTRE);
    wxLogMessage("%s", shown);
}

}  // namespace

bool WindowForm() { return true; }

void ShowProgress()
{
    CloseProgress();
    g_progressDialog = new wxProgressDialog(
        "Processing", "Executing requested task", 1000, g_mainFrame,
        wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_ESTIMATED_TIME | wxPD_REMAINING_TIME);
    g_progressDialog->Show();
}

void CloseProgress()
{
    if (!g_progressDialog) return;
    wxProgressDialog* dialog = g_progressDialog;
    g_progressDialog = nullptr;
    dialog->Hide();
    delete dialog;
}

const std::string& ReportText() { return Report().text; }

void BeginReport()
{
    Report().text.clear();
    Report().pending = false;
}

void ShowMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(Report().text, format, args);
    va_end(args);
    Report().pending = true;
}

void ShowReport()
{
    Report().pending = false;
    if (Report().text.size() > 1) ShowBox(Report().text);
}

void ShowPendingReport()
{
    if (Report().pending) ShowReport();
}

bool HandlingMemoryFailure() noexcept
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return true;
    } catch (const std::length_error&) {
        return true;
    } catch (const std::logic_error& error) {
        return typeid(error) == typeid(std::logic_error);
    } catch (...) {
        return false;
    }
}

void ShowOutOfMemory(const char* caption, bool nothingSaved) noexcept
{
    if (nothingSaved) BeginReport();
    try {
        CloseProgress();
        // Wide texts: the toolkit's conversion of a narrow one may give
        // garbage when its buffer cannot be allocated.
        const wxString text = nothingSaved ? L"Out of memory: nothing was saved." : L"Out of memory.";
        wxMessageBox(text, wxString::FromAscii(caption), wxOK | wxCENTRE);
        wxLogMessage(L"%s", text);
    } catch (...) {
        // Not even the box could be made: the command is over all the same.
    }
}

// A destructor that threw while an exception unwinds, or at all, would end
// the program.
CommandScope::~CommandScope()
{
    try {
        ShowPendingReport();
    } catch (...) {
        ShowOutOfMemory("Message", SavedNothing());
    }
    try {
        CloseProgress();
    } catch (...) {
    }
}

void ShowError(const char* format, ...)
{
    std::string text;
    va_list args;
    va_start(args, format);
    AppendFormatV(text, format, args);
    va_end(args);
    ShowBox(text);
}

void RowProgress(int32_t row, int32_t rows, int32_t& shown)
{
    if (rows < 100) return;
    // In 64 bits: row * 1000 leaves 32 bits with a set of two million rows.
    if (int64_t{row} * 1000 / rows <= shown) return;
    ++shown;
    if (g_progressDialog)
        g_progressDialog->Update(shown, wxString::Format("Processing line %d of %d", row, rows));
}

void PulseProgress(const char* label, int32_t count)
{
    if (g_progressDialog)
        g_progressDialog->Pulse(wxString::Format("%s, %d steps done.", WindowText(label), count));
}

bool AskFolder(FolderKind kind, const char* instance, const char* failedPath, char* folder)
{
    const char* question = kind == FolderKind::instance
                               ? "Instance %s, file %s does not open.\nSelect a path to morphology instances: "
                               : "Instance %s, file %s does not open.\nSelect a path to resource instances: ";
    wxDirDialog dialog(g_mainFrame,
                       wxString::Format(question, ShownText(instance, kShownLineCharacters),
                                        ShownText(failedPath, kShownLineCharacters)),
                       WindowText(folder), 0, wxDefaultPosition, wxDefaultSize, "wxDirCtrl");
    CloseProgress();
    wxString chosen;
    if (ChoosePath(dialog, chosen) != wxID_OK) return false;

    std::string answer = NarrowPath(chosen);
    // Giving up, or a name that does not convert, is for this file only: the
    // folder stays, so that the files of the other rows are still found.
    if (answer.empty()) return false;
    // Names are appended to the folder directly, so it ends in a separator.
    if (answer.back() != '/') answer += '/';
    // A folder that would not fit is refused, the old one kept.
    if (answer.size() > static_cast<size_t>(kFolderSize - 1)) return false;
    std::memcpy(folder, answer.c_str(), answer.size() + 1);
    ShowProgress();
    return true;
}

// The schedule joins the report as tab-separated columns, which line up in
// the message box where the console's blank-aligned print would not.
void ShowRejectedSchedule(CRCPSP& engine)
{
    engine.PrintSolutionText(Report().text);
    Report().pending = true;
}

void ShowRejectedSATPart(CRCPSP&)
{
    Report().text += "\nSource of SAT part";
    Report().pending = true;
}
