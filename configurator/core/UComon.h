#pragma once
// Row operations shared by both request tables, and the Enter-key move.
#include "Request_Table.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The data cells of the row copied last, in column order; shared by both tables for the
// whole run, empty before the first copy.
extern std::vector<std::string> Copy_Buffer;

// Catalogue entries of the paste outcomes.
namespace Paste_Entry {
inline constexpr int Overwrite_Question = 800;
inline constexpr int Copy_Size = 801;
inline constexpr int No_Copy = 802;
} // namespace Paste_Entry

enum class Paste_Outcome {
    No_Copy,        // nothing copied in this showing of the window: error 802
    Wrong_Size,     // the buffer does not fit this table: error 801
    Not_Confirmed,  // the row was in use and the user declined to overwrite it (question 800)
    Pasted,
};

// Rows outside 1..500 are left alone by every operation.
// Moves the rows below `row` up by one; row 500 becomes empty.
void Grid_Delete_Row(int row, Request_Table& table);
// Moves the rows from `row` on down by one (row 500 is lost) and empties `row`.
void Grid_Insert_Row(int row, Request_Table& table);
// Copy_Buffer becomes the row's data cells, unchanged.
void Grid_Copy_Row(const Request_Table& table, int row);
// Writes Copy_Buffer into the row. `confirm_overwrite` is asked (with entry 800) only
// when a data cell of the row is not blank; it answers true for Yes.
Paste_Outcome Grid_Paste_Row(Request_Table& table, int row, bool copied,
                             const std::function<bool(int entry)>& confirm_overwrite);

struct Grid_Cell {
    int row;
    int column;
    bool operator==(const Grid_Cell&) const = default;
};

inline constexpr char Enter_Key = 13;

// The key press of a table: nothing when the key passes to the table unchanged;
// otherwise the key is swallowed and the result is the cell to move to (the same cell
// when no move is made). `last_column` is the table's last data column.
std::optional<Grid_Cell> Grid_Enter_Key(bool Jump_Field_Tables, char key, Grid_Cell current,
                                        int last_column);
