#pragma once
// The request tables: 500 data rows of texts, nine data columns for read requests
// (var.xml) and seven for write requests (var2.xml). Rows and columns count from 1, as
// the windows show them; the header row and the row-number column belong to the window.
#include "Byte_Layout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class Request_Kind { Read, Write };

inline constexpr int Request_Rows = 500;
inline constexpr int Request_Max_Columns = 9;

// Data columns shared by both kinds, then those of each kind.
namespace Request_Col {
inline constexpr int COB = 1;
inline constexpr int CAN_Type = 2;
inline constexpr int ID_Modbus = 3;
inline constexpr int Address_Word = 4;
inline constexpr int Type = 5;
inline constexpr int Quantity = 6;
inline constexpr int Read_CycTime = 7;
inline constexpr int Read_Max_Error = 8;
inline constexpr int Read_Mnemonic = 9;
inline constexpr int Write_Mnemonic = 7;
} // namespace Request_Col

// The most characters a cell holds, whichever way its text came in (typed, pasted, imported,
// loaded): far above any real value, and short enough that a table stays quick to draw.
inline constexpr std::size_t Max_Cell_Chars = 255;
// The number of characters of a cell's text: UTF-8 sequences, and each byte outside one.
std::size_t Cell_Chars(std::string_view text);
// Cuts `text` to Max_Cell_Chars characters; true when it was longer.
bool Cap_Cell_Text(std::string& text);

// List entries. A list's code is the entry's position.
inline constexpr std::array<const char*, 2> CAN_Type_Items = {"CAN 2.0A (11 bits)", "CAN 2.0B (29 bits)"};
inline constexpr std::array<const char*, 4> Read_Type_Items = {"Coil Status", "Input Status",
                                                               "Holding Register", "Input Register"};
inline constexpr std::array<const char*, 2> Write_Type_Items = {"Coil Status", "Holding Register"};

// How a cell is kept in the request file.
enum class Cell_Code {
    Text,   // the cell's text as it stands
    Item,   // the position of the list entry that is the cell's text; another code reads as an empty cell
    Flag,   // a list of two: 0 for the first entry, and any other code reads as the second
};

struct Request_Column {
    int column;                           // 1-based data column
    const char* attribute;                // attribute in the request file
    const char* header;                   // built-in header text
    int header_entry;                     // catalogue entry of the header
    int hint_entry;                       // catalogue entry of the header's hint
    std::span<const char* const> items;   // list entries; empty for an edit cell
    int width;                            // pixels
    unsigned colour;                      // background 0xRRGGBB
    Cell_Code code;                       // how the file keeps the cell
    const char* missing;                  // what a row without the attribute reads as; nullptr: required
    Record_Field field;                   // where the compiler stores the value in a request record
};

// Column definitions of a kind, in column order (9 or 7 entries).
std::span<const Request_Column> Request_Columns(Request_Kind kind);
int Request_Column_Count(Request_Kind kind);

// A cell as the request file stores it: a list cell as its entry's code, and a cell that is no
// entry of its list (an empty one) as the last entry's.
std::string Stored_Text(const Request_Column& column, const std::string& cell);
// The cell of a list column's stored code.
std::string List_Cell_Of_Code(const Request_Column& column, std::int32_t code);
// Whether the compiler reads the column: a value the record stores, or a list code (the CAN
// type marks the COB-ID, the type chooses the function). It ignores the others.
bool Compiler_Reads(const Request_Column& column);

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
