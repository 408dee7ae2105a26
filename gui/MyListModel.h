// MyListModel: a read-only virtual list over rows of one of the window's CSV
// line tables. The rows are copies of the table's rows and share their cell
// strings; the model never frees a cell. The window owns the cells and
// empties the models before it frees them.
#pragma once

#include <cstdint>
#include <string>

#include <wx/dataview.h>

#include "dataset/CSV.h"

class MyListModel : public wxDataViewVirtualListModel {
public:
    MyListModel();
    ~MyListModel() override;

    unsigned int GetColumnCount() const override;
    wxString GetColumnType(unsigned int column) const override;
    // The control asks from its paint, inside the toolkit's C code, which no
    // exception may cross: a text that memory cannot hold shows empty, and
    // so does any text that cannot be made.
    void GetValueByRow(wxVariant& value, unsigned int row, unsigned int column) const override;
    bool SetValueByRow(const wxVariant& value, unsigned int row, unsigned int column) override;
    bool GetAttrByRow(unsigned int row, unsigned int column, wxDataViewItemAttr& attribute) const override;

    // Removes every row, keeping the cells, and shows no row.
    void Empty();
    // Appends a copy of row; shown once Show is called.
    void AddRow(const CSVRow& row);
    // Makes the control show the rows held.
    void Show();

    int32_t RowCount() const { return rows.count; }
    const CSVRow& Row(int32_t r) const { return rows.items[r]; }

    // The page's file (kept in the first model of each page); a page has an
    // open file when this is longer than one character.
    std::string fileName;
    // Set by MyFrame::CreateTable: 2 for the info tables, 34 for the set
    // table, 5 for the results table.
    int columnCount = 0;

private:
    CSVTable rows;
    // An empty text, made with the model: shared with a value it is given to,
    // so that giving it allocates nothing.
    const wxVariant emptyText_{wxString()};

    // The text of cell column of row r, for the window.
    wxString CellValue(const CSVRow& row, unsigned int column) const;
    // The block colour of a row of an info table, from the "ID" row above it.
    bool BlockAttr(unsigned int row, wxDataViewItemAttr& attribute) const;
};

// The colour of a reference number r >= 1: entry r mod 61 of the colour names.
wxColour ReferenceColour(int32_t reference);
