#pragma once
// The columns of the two request tables, nine for read requests (var.xml) and seven for write
// requests (var2.xml), and how each is kept: the attribute of the request file, the list whose
// entry the cell holds, the field of the request record the compiler stores it in. The
// configurator's windows, files and compiler and both programs' image decoder read them here.
#include "Byte_Layout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

enum class Request_Kind { Read, Write };

inline constexpr int Request_Max_Columns = 9;

// Data columns shared by both kinds, then those of each kind; they count from 1, as the
// windows show them.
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

// --- the Modbus function code of a request record, which the type column is stored as ---

// A read's type is its function less one (a type outside the list gives 0, no function); a
// write's type and quantity choose single (5, 6) or multiple (15, 16).
std::uint8_t Function_Code(Request_Kind kind, std::int64_t type, std::int64_t quantity);
// 5, 6, 15 and 16: only a write request carries them. Every other code, 0 included, is a read's.
bool Is_Write_Function(int func);
// The kind of request a record is, by its function code.
Request_Kind Request_Kind_Of_Function(int func);
// The type code (the position in the kind's type list) that gives `func`; nothing for a code
// the compiler never writes for the kind (0 included).
std::optional<int> Type_Code_Of_Function(Request_Kind kind, int func);
