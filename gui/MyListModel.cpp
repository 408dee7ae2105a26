#include "gui/MyListModel.h"

#include <cstring>

#include <wx/gdicmn.h>

#include "dataset/SetFile.h"
#include "gui/WindowText.h"

namespace {

// Names of the toolkit's colour database; a reference number selects one.
const char* const colourNames[] = {
    "AQUAMARINE", "BLUE", "BLUE VIOLET", "BROWN", "CADET BLUE", "CORAL", "CORNFLOWER BLUE", "CYAN",
    "DARK GREEN", "DARK OLIVE GREEN", "DARK ORCHID", "DARK SLATE BLUE", "DARK TURQUOISE", "FIREBRICK",
    "FOREST GREEN", "GOLD", "GOLDENROD", "GREEN", "GREEN YELLOW", "INDIAN RED", "KHAKI", "LIGHT BLUE",
    "LIGHT STEEL BLUE", "LIME GREEN", "MAGENTA", "MAROON", "MEDIUM AQUAMARINE", "MEDIUM BLUE",
    "MEDIUM FOREST GREEN", "MEDIUM GOLDENROD", "MEDIUM ORCHID", "MEDIUM SEA GREEN", "MEDIUM SLATE BLUE",
    "MEDIUM SPRING GREEN", "MEDIUM TURQUOISE", "MEDIUM VIOLET RED", "MIDNIGHT BLUE", "NAVY", "ORANGE",
    "ORANGE RED", "ORCHID", "PALE GREEN", "PINK", "PLUM", "PURPLE", "RED", "SALMON", "SEA GREEN",
    "SIENNA", "SKY BLUE", "SLATE BLUE", "SPRING GREEN", "STEEL BLUE", "TAN", "THISTLE", "TURQUOISE",
    "VIOLET", "VIOLET RED", "WHEAT", "YELLOW", "YELLOW GREEN"};
constexpr int32_t kColourCount = sizeof colourNames / sizeof colourNames[0];
static_assert(kColourCount == 61);

// Columns of the results table.
constexpr unsigned int kResultsColumns = 5;
constexpr unsigned int kSolutionColumn = 4;
// The first indicator column of the set table; every one from it is grey.
constexpr unsigned int kFirstIndicatorColumn = kColCPM;

// The reference cell of the bound shown in column (4 to 12 of the set table).
int32_t ReferenceColumnOf(unsigned int column)
{
    return BoundRefColumn(static_cast<BoundTriple>((column - kColLBValue) / 3));
}

}  // namespace

wxColour ReferenceColour(int32_t reference)
{
    return wxTheColourDatabase->Find(colourNames[reference % kColourCount]);
}

// The base starts with many rows and is reset at once: the control then
// knows the model as a list from its first paint on.
MyListModel::MyListModel() : wxDataViewVirtualListModel(10000) { Reset(0); }

MyListModel::~MyListModel() = default;

unsigned int MyListModel::GetColumnCount() const { return static_cast<unsigned int>(columnCount); }

wxString MyListModel::GetColumnType(unsigned int) const { return "string"; }

void MyListModel::Empty()
{
    rows.Size(0);
    Reset(0);
}

void MyListModel::AddRow(const CSVRow& row) { rows.Add(row); }

void MyListModel::Show() { Reset(static_cast<unsigned int>(rows.count)); }

wxString MyListModel::CellValue(const CSVRow& row, unsigned int column) const
{
    if (columnCount == kResultsColumns && column == kSolutionColumn) {
        // The solution is every cell from the fifth on, each followed by a
        // blank. Only as much is joined as can be shown: a row may hold
        // millions of cells, or cells of millions of characters.
        constexpr size_t kJoined = 4 * kShownCellCharacters + 1;
        std::string solution;
        for (int32_t c = kSolutionColumn; c < row.count && solution.size() < kJoined; ++c) {
            const char* cell = CellText(row, c);
            solution.append(cell, strnlen(cell, kJoined - solution.size()));
            solution += ' ';
        }
        return ShownCellText(solution.c_str());
    }
    return ShownCellText(CellText(row, static_cast<int32_t>(column)));
}

// Every call sets a string: the control asserts on a value left unset, or
// shows the text of the cell it painted before.
void MyListModel::GetValueByRow(wxVariant& value, unsigned int row, unsigned int column) const
{
    if (row >= static_cast<unsigned int>(rows.count) || column >= static_cast<unsigned int>(columnCount)) {
        value = emptyText_;
        return;
    }
    try {
        value = CellValue(rows.items[row], column);
    } catch (...) {
        value = emptyText_;
    }
}

bool MyListModel::SetValueByRow(const wxVariant&, unsigned int, unsigned int) { return false; }

bool MyListModel::GetAttrByRow(unsigned int row, unsigned int column, wxDataViewItemAttr& attribute) const
{
    if (row >= static_cast<unsigned int>(rows.count)) return false;
    if (columnCount == kResultsColumns && column == kSolutionColumn) {
        attribute.SetItalic(true);
        return true;
    }
    if (columnCount > 2 && column == 0) {
        attribute.SetBold(true);
        return true;
    }
    if (column >= kFirstIndicatorColumn) {
        attribute.SetColour(wxTheColourDatabase->Find("GREY"));
        return true;
    }
    const CSVRow& cells = rows.items[row];
    if (columnCount > 5 && column >= kColLBValue && column <= kColOPTTime) {
        if (cells.count < kInstanceRowCells) return false;
        const int32_t reference = CellInt(cells, ReferenceColumnOf(column));
        if (reference <= 0) return false;
        attribute.SetBold(true);
        attribute.SetColour(ReferenceColour(reference));
        return true;
    }
    if (columnCount == 2) return BlockAttr(row, attribute);
    return false;
}

// A record-set block starts at a row whose cell 0 is "ID" and whose cell 1 is
// the upload's reference number; the block, down to the next "ID" row, takes
// that reference's colour, and its head is bold. The table's first row never
// heads a block.
bool MyListModel::BlockAttr(unsigned int row, wxDataViewItemAttr& attribute) const
{
    int32_t head = static_cast<int32_t>(row);
    while (head > 0 && std::strcmp(CellText(rows.items[head], 0), "ID") != 0) --head;
    if (head == 0) return false;
    const CSVRow& cells = rows.items[head];
    if (cells.count < 2) return false;
    const int32_t reference = CellInt(cells, 1);
    if (reference <= 0) return false;
    attribute.SetColour(ReferenceColour(reference));
    if (static_cast<int32_t>(row) == head) attribute.SetBold(true);
    return true;
}
