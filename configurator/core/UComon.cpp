/*
 * Edits the rows of a Request_Table in place, keeps the one copied row in Copy_Buffer for later
 * pastes into either table, and maps the Enter key to the next cell to visit.
 */
#include "UComon.h"

std::vector<std::string> Copy_Buffer;

namespace {

bool Is_Data_Row(int row)
{
    return row >= 1 && row <= Request_Rows;
}

} // namespace

void Grid_Delete_Row(int row, Request_Table& table)
{
    if (!Is_Data_Row(row)) return;
    // Runs top-down so that each row is read before the row below it overwrites it.
    for (int r = row; r < Request_Rows; ++r)
        for (int c = 1; c <= table.Column_Count(); ++c) table.Set_Cell(r, c, table.Cell(r + 1, c));
    for (int c = 1; c <= table.Column_Count(); ++c) table.Set_Cell(Request_Rows, c, {});
}

void Grid_Insert_Row(int row, Request_Table& table)
{
    if (!Is_Data_Row(row)) return;
    // Runs bottom-up for the same reason; the last row's old contents are overwritten and lost.
    for (int r = Request_Rows - 1; r >= row; --r)
        for (int c = 1; c <= table.Column_Count(); ++c) table.Set_Cell(r + 1, c, table.Cell(r, c));
    for (int c = 1; c <= table.Column_Count(); ++c) table.Set_Cell(row, c, {});
}

void Grid_Copy_Row(const Request_Table& table, int row)
{
    if (!Is_Data_Row(row)) return;
    Copy_Buffer = table.Row(row);
}

Paste_Outcome Grid_Paste_Row(Request_Table& table, int row, bool copied,
                             const std::function<bool(int entry)>& confirm_overwrite)
{
    if (!copied) return Paste_Outcome::No_Copy;
    if (Copy_Buffer.size() != static_cast<std::size_t>(table.Column_Count()))
        return Paste_Outcome::Wrong_Size;
    // A row outside 1..Request_Rows gives Not_Confirmed, and only after both buffer checks;
    // nothing is written.
    if (!Is_Data_Row(row)) return Paste_Outcome::Not_Confirmed;
    if (!table.Row_Is_Blank(row) && !confirm_overwrite(Paste_Entry::Overwrite_Question))
        return Paste_Outcome::Not_Confirmed;
    table.Set_Row(row, Copy_Buffer);
    return Paste_Outcome::Pasted;
}

std::optional<Grid_Cell> Grid_Enter_Key(bool Jump_Field_Tables, char key, Grid_Cell current,
                                        int last_column)
{
    if (!Jump_Field_Tables || key != Enter_Key) return std::nullopt;
    // A header cell or a row-zero cell keeps the focus, but the key is still swallowed.
    if (current.row <= 0 || current.column <= 0) return current;
    if (current.column < last_column) return Grid_Cell{current.row, current.column + 1};
    // After the last column the move goes to column 1 of the next row, and from row Request_Rows
    // back round to row 1.
    return Grid_Cell{current.row >= Request_Rows ? 1 : current.row + 1, 1};
}
