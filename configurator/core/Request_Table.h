#pragma once
// The request tables: 500 data rows of texts, nine data columns for read requests
// (var.xml) and seven for write requests (var2.xml). Rows and columns count from 1, as
// the windows show them; the header row and the row-number column belong to the window.
#include "Request_Columns.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int Request_Rows = 500;

// The most characters a cell holds, whichever way its text came in (typed, pasted, imported,
// loaded): far above any real value, and short enough that a table stays quick to draw.
inline constexpr std::size_t Max_Cell_Chars = 255;
// The number of characters of a cell's text: UTF-8 sequences, and each byte outside one.
std::size_t Cell_Chars(std::string_view text);
// Cuts `text` to Max_Cell_Chars characters; true when it was longer.
bool Cap_Cell_Text(std::string& text);

// Catalogue entries of the window: the row-number header, the check's lead text, the delete
// question.
struct Request_Entries {
    int row_header;       // "N°"
    int error_in_row;     // "Error in row "
    int delete_question;  // "Are you sure to delete the Row number "
};
Request_Entries Request_Window_Entries(Request_Kind kind);

class Request_Table {
public:
    explicit Request_Table(Request_Kind kind);

    Request_Kind Kind() const { return kind_; }
    int Column_Count() const { return columns_; }

    // row 1..500, column 1..Column_Count(); anything else throws std::out_of_range.
    const std::string& Cell(int row, int column) const;
    void Set_Cell(int row, int column, std::string text);

    // Data cells of a row, in column order.
    std::vector<std::string> Row(int row) const;
    void Set_Row(int row, const std::vector<std::string>& cells);
    bool Row_Is_Blank(int row) const;   // every data cell blank after trimming

    void Clear();

    // Rows before the first row whose COB-ID is blank after trimming: what is checked
    // and saved.
    int Used_Rows() const;

private:
    std::size_t Index(int row, int column) const;

    Request_Kind kind_;
    int columns_;
    std::vector<std::string> cells_;    // Request_Rows * columns_, row-major
};

// What a save leaves out: the rows holding data (a data cell not blank) from the first row
// whose COB-ID is blank on; that row itself counts when it holds data in other cells.
struct Rows_Not_Saved {
    int blank_row = 0;   // the first row whose COB-ID is blank; 0 when every row has one
    int count = 0;       // rows with data that the save drops; 0 when nothing is lost
    int first = 0;       // the first of them
};
Rows_Not_Saved Rows_Not_Saved_On_Save(const Request_Table& table);

// A failed row check: the row, the rule's catalogue entry and the data column whose cell
// breaks it.
struct Request_Check_Failure {
    int row;
    int entry;
    int column = 0;
    bool operator==(const Request_Check_Failure&) const = default;
};

// Rules of both tables whose text is followed by the column's title.
namespace Cell_Rule_Entry {
inline constexpr int Control_Character = 850;   // "!! Control character in column "
inline constexpr int Blank_After_Value = 860;   // "!! Blank after the value in column "
} // namespace Cell_Rule_Entry
bool Rule_Names_Column(int entry);

// Checks rows 1..500 up to the first blank COB-ID; the first failure, or nothing. A row's
// cells are checked in the order the window shows its rules: CAN type, COB-ID, device
// address, register address, type, number, cyclic time, max error, mnemonic.
std::optional<Request_Check_Failure> Controllo_dati(const Request_Table& table);

// The rule the cell breaks, judged on its own (the COB-ID by its row's CAN type, the number by
// its row's type): a control character anywhere (Has_Cell_Control_Char), a blank after a
// number, a value out of its range, a list not chosen; nothing when it passes.
std::optional<int> Cell_Rule_Failure(const Request_Table& table, int row, int column);

// The rule a list column fails with while its cell is empty ("!! CAN Type not selected",
// "!! Type not selected"); 0 for a column without a list.
int Not_Selected_Entry(Request_Kind kind, int column);

// What a value brought in from outside (a CSV file, the clipboard) puts into a list cell:
// the entry whose text it is (blanks around it and letter case aside), or the entry whose
// code it is; nothing when it is neither, and the empty text for a blank value.
std::optional<std::string> List_Cell_Text(std::span<const char* const> items, std::string_view value);
