// The four tables: their creation, and the reading of a set file or a results
// file into a page. Each page's models show rows of the window's own line
// table for that page; see MyListModel.h for who owns the cells.
#include <strings.h>


#include "gui/CommandSupport.h"
#include "gui/MyFrame.h"
#include "gui/WindowInteraction.h"
#include "gui/WindowText.h"

namespace {

struct TableLayout {
    int columns;
    const char* const* captions;
};

const char* const kInfoCaptions[] = {"Field", "Value"};
const char* const kDatasetCaptions[] = {
    "ID",       "Ref1",     "Ref2",     "Ref3",     "LB value", "LB ref",   "LB time",  "UB value", "UB ref",
    "UB time",  "OPT value", "OPT ref", "OPT time", "CPM",      "Sum PT",   "# Act",    "CNC",      "OS",
    "SP / I2",  "AD / I3",  "LA / I4",  "I5",       "TF / I6",  "# RR",     "RF / RR",  "RU / RR",  "RS / RR",
    "RC / RR",  "# NR",     "RF / NR",  "RU / NR",  "RS / NR",  "RC / NR",  "# Modes"};
const char* const kResultsCaptions[] = {"ID", "Type", "Value", "Time", "Solution"};

const TableLayout kLayouts[kTableCount] = {
    {2, kInfoCaptions}, {34, kDatasetCaptions}, {2, kInfoCaptions}, {5, kResultsCaptions}};

// Names and numbers read left in the set table, bounds and indicators right.
wxAlignment ColumnAlignment(int index, int column)
{
    if (index == kDatasetTable) return column < 4 ? wxALIGN_LEFT : wxALIGN_RIGHT;
    if (index == kResultsTable && column == 1) return wxALIGN_CENTER;
    return wxALIGN_LEFT;
}

bool SameText(const CSVRow& row, int32_t column, const char* text)
{
    return strcasecmp(CellText(row, column), text) == 0;
}

// The column row of a page's file: cell 0 "ID" (in any case).
bool IsColumnRow(const CSVRow& row) { return SameText(row, 0, "ID"); }

bool ColumnRowReads(const CSVRow& row, const char* second, const char* third, const char* fourth)
{
    return SameText(row, 1, second) && SameText(row, 2, third) && SameText(row, 3, fourth);
}

// Short rows to the info model, the column row (checked) to neither, the
// other rows to the main model. False at a column row that does not read
// as it must.
bool Distribute(const CSVTable& lines, MyListModel* info, MyListModel* main, const char* second,
                const char* third, const char* fourth)
{
    info->Empty();
    main->Empty();
    for (int32_t r = 0; r < lines.count; ++r) {
        const CSVRow& row = lines.items[r];
        if (row.count < 4)
            info->AddRow(row);
        else if (!IsColumnRow(row))
            main->AddRow(row);
        else if (!ColumnRowReads(row, second, third, fourth))
            return false;
    }
    info->Show();
    main->Show();
    return true;
}

}  // namespace

void MyFrame::CreateTable(wxWindow* page, int index, long style)
{
    if (index < 0 || index >= kTableCount) return;
    tables[index] = new wxDataViewCtrl(page, ID_DATASET_INFO_TABLE + index, wxDefaultPosition, wxDefaultSize,
                                       style);
    modelRef = new MyListModel;
    modelRef->columnCount = kLayouts[index].columns;
    tables[index]->AssociateModel(modelRef.get());
    AppendColumns(index);
}

void MyFrame::AppendColumns(int index)
{
    for (int column = 0; column < kLayouts[index].columns; ++column) {
        tables[index]->AppendTextColumn(kLayouts[index].captions[column], column, wxDATAVIEW_CELL_INERT,
                                        wxCOL_WIDTH_AUTOSIZE,
                                        ColumnAlignment(index, column),
                                        wxDATAVIEW_COL_RESIZABLE);
    }
}

void MyFrame::EmptyPage(int firstTable, CSVTable& lines)
{
    Model(firstTable)->Empty();
    Model(firstTable + 1)->Empty();
    FreeCSVData(lines);
}

namespace {

// Reads an open file into the page's empty lines. A file that is not a text
// table, or that cannot be read to its end, is refused with a box, as a
// wrong column row is: shown and saved from these lines, it would lose the
// rest of its line or of the file.
bool LoadPageLines(CSVTable& lines, FILE* file, const std::string& path)
{
    const CSVLoad load = LoadCSVFile(lines, file, ";");
    return RefuseUnread(lines, path.c_str(), load) == CSVFileRead::read;
}

}  // namespace

bool MyFrame::LoadDatasetTables(FILE* file, const std::string& path)
{
    EmptyPage(kDatasetInfoTable, datasetLines);
    datasetIdentity = HostIdentity(file);
    // An empty page is fitted too: its columns keep no width of the file
    // shown before.
    const bool read = LoadPageLines(datasetLines, file, path);
    if (!read || datasetLines.count == 0) {
        FitColumns(kDatasetInfoTable);
        return read;
    }
    return FillDatasetModels();
}

bool MyFrame::FillPage(int firstTable, CSVTable& lines, const char* const (&columns)[3], const char* caption,
                       const char* text)
{
    // The columns are made anew while the page is empty: they then measure
    // the rows shown next, once, and keep no width of the file shown before.
    Model(firstTable)->Empty();
    Model(firstTable + 1)->Empty();
    FitColumns(firstTable);
    const bool filled = Distribute(lines, Model(firstTable), Model(firstTable + 1), columns[0], columns[1], columns[2]);
    if (!filled) {
        ShowBoxWithoutParent(caption, text);
        EmptyPage(firstTable, lines);
    }
    return filled;
}

// The toolkit keeps what a resizable column measured for as long as the
// column lives; a new set of columns measures the rows shown now.
void MyFrame::FitColumns(int firstTable)
{
    for (int index = firstTable; index < firstTable + 2; ++index) {
        tables[index]->ClearColumns();
        AppendColumns(index);
    }
}

bool MyFrame::FillDatasetModels()
{
    static const char* const columns[3] = {"Ref1", "Ref2", "Ref3"};
    return FillPage(kDatasetInfoTable, datasetLines, columns, "Dataset file format",
                    "Dataset file is not in the correct format. \nYou can initiate a new dataset file with the New "
                    "command.");
}

bool MyFrame::LoadResultsTables(FILE* file, const std::string& path)
{
    EmptyPage(kResultsInfoTable, resultsLines);
    if (!LoadPageLines(resultsLines, file, path)) {
        FitColumns(kResultsInfoTable);
        return false;
    }
    return FillResultsModels();
}

bool MyFrame::ReadResultsFile(const std::string& path)
{
    const OpenedFile file = OpenToRead(path);
    if (!file) {
        ShowError("Cannot open %s file.", path.c_str());
        return false;
    }
    return LoadResultsTables(file.get(), path);
}

bool MyFrame::FillResultsModels()
{
    static const char* const columns[3] = {"Type", "Value", "Time"};
    return FillPage(kResultsInfoTable, resultsLines, columns, "Results file format",
                    "Results file is not in the correct format. \nYou can initiate a new results file with the New "
                    "command.");
}

void MyFrame::UpdateStatus()
{
    datasetStatus->SetLabelText(HasDatasetFile()
                                ? wxString::Format("Dataset %s loaded.", WindowText(Model(kDatasetInfoTable)->fileName))
                                : wxString("No dataset loaded."));
    resultsStatus->SetLabelText(HasResultsFile()
                                ? wxString::Format("Results %s loaded.", WindowText(Model(kResultsInfoTable)->fileName))
                                : wxString("No results loaded."));
}
