#pragma once
// The styled grid of a request window: a QTableWidget bound to the core's request table.
// Column 0 is the fixed row number; rows are the data rows 1..500 (the header row is the
// table's horizontal header).
#include "Cell_Block.h"
#include "Request_Table.h"
#include "UComon.h"

#include <QStringList>
#include <QTableWidget>

#include <functional>

class Request_Grid : public QTableWidget {
    Q_OBJECT
public:
    Request_Grid(Request_Kind kind, QWidget* parent);

    // Header texts of columns 0..last and the hints of the data columns (`Hint`).
    void Set_Headers(const QStringList& headers, const QStringList& hints);
    // Options read at each key press or double click.
    void Set_Options(std::function<bool()> jump_field_tables, std::function<bool()> double_click_auto_size);

    void Show_Table(const Request_Table& table);   // model -> cells; columns widen to new texts
    void Read_Table(Request_Table& table) const;   // cells -> model
    void Commit_Editor();                          // an open cell editor writes its text

    // The row of the current cell as the model counts rows (1..500).
    int Current_Row() const;
    // The current cell as the model counts rows and columns.
    Grid_Cell Current_Cell() const;
    // The selected block of data cells, or the current cell when nothing is selected.
    Cell_Range Selected_Cells() const;
    Request_Kind Kind() const { return kind_; }

    // Grid_Header_DblClick: sizes column `column` to its widest text (header or cell, with the
    // room the cell needs around it) when the option is on.
    void Grid_Header_DblClick(int column);

    // Every data column as wide as its header, its cells and its list entries need with the
    // current font, and never narrower than its own width.
    void Fit_Columns();
    // The cell the user must correct: current, scrolled into view, its editor open with the
    // text selected (a list cell opens its list).
    void Edit_Cell(int row, int column);

signals:
    // Ctrl+C and Ctrl+V (the platform's copy and paste keys) outside a cell editor.
    void Copy_Cells_Requested();
    void Paste_Cells_Requested();
    // An edit of the cell (data row and column) was undone: it would have put a control
    // character into it.
    void Control_Character_Refused(int row, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool Enter_Move();   // Grid_Enter_Key: true when the key was swallowed
    // The width column `column` needs to show its header and every cell whole; with
    // `with_list`, also each entry of its drop-down list.
    int Content_Width(int column, bool with_list) const;
    // Widens columns whose texts no longer fit; a column the user narrowed stays so until
    // a text in it is wider than it.
    void Grow_Columns();
    void Grow_Column_For(QTableWidgetItem* item);
    const Request_Column* Column_Of(int column) const;
    void Refuse_Control_Character(int row, int column);

    Request_Kind kind_;
    int last_column_;
    std::function<bool()> jump_ = [] { return false; };
    std::function<bool()> auto_size_ = [] { return false; };
    bool refusal_pending_ = false;
};
