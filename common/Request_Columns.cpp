/*
 * Holds the constant column tables of both request kinds and converts between three forms of a
 * cell: its text, the code the request file stores, and the Modbus function code in a request
 * record. Request_Columns picks a table by kind. Stored_Text and List_Cell_Of_Code convert a list
 * cell to its code and back. Function_Code and Type_Code_Of_Function convert a type code to a
 * function code and back.
 */
#include "Request_Columns.h"

#include <algorithm>

namespace {

// Background colours by group: blue for the CAN columns, yellow for the Modbus addressing, green
// for the read timing columns, white for the mnemonic.
constexpr unsigned Blue = 0xE0FAFE;
constexpr unsigned Yellow = 0xFFFFA8;
constexpr unsigned Green = 0xA8FFA8;
constexpr unsigned White = 0xFFFFFF;

constexpr std::span<const char* const> No_Items{};

using Cell_Code::Flag;
using Cell_Code::Item;
using Cell_Code::Text;
namespace At = Request_Offset;
// A zero-width field. Compiler_Reads treats a Text column with this field as ignored, while the
// CAN type and type columns still count through their list codes.
constexpr Record_Field Not_Stored{};

// The COB-ID's field also carries the CAN type's 29-bit mark, and the type is stored as the
// function it chooses: the compiler writes both by name.
const Request_Column Read_Columns[] = {
    {1, "COB", "COB-ID", 507, 532, No_Items, 80, Blue, Text, nullptr, {At::COB, 4}},
    {2, "CAN_Type", "CAN Type", 508, 533, CAN_Type_Items, 100, Blue, Flag, nullptr, Not_Stored},
    {3, "ID_Modbus", "Address Device", 509, 534, No_Items, 95, Yellow, Text, nullptr, {At::ID_Modbus, 1}},
    {4, "Address_Word", "Register Address", 510, 535, No_Items, 105, Yellow, Text, nullptr, {At::Address_Word, 2}},
    {5, "Type", "Type", 511, 536, Read_Type_Items, 85, Yellow, Item, nullptr, Not_Stored},
    {6, "Quantity", "N\u00B0 Register", 512, 537, No_Items, 70, Yellow, Text, nullptr, {At::Quantity, 2}},
    {7, "CycTime", "Cyclic Time", 515, 540, No_Items, 70, Green, Text, nullptr, {At::CycTime, 4}},
    // Older files have no Max_Error; the compiler does not read the mnemonic, so a row without
    // one reads as an empty one and the editor shows every row the compiler builds.
    {8, "Max_Error", "Max Error", 516, 541, No_Items, 61, Green, Text, "0", {At::Max_Error, 4}},
    {9, "Mnemonic", "Mnemonic", 517, 542, No_Items, 249, White, Text, "", Not_Stored},
};

// Write requests have no cyclic time or Max_Error, so their Mnemonic falls to column 7.
const Request_Column Write_Columns[] = {
    {1, "COB", "COB-ID", 607, 632, No_Items, 80, Blue, Text, nullptr, {At::COB, 4}},
    {2, "CAN_Type", "CAN Type", 608, 633, CAN_Type_Items, 100, Blue, Flag, nullptr, Not_Stored},
    {3, "ID_Modbus", "Address Device", 609, 634, No_Items, 95, Yellow, Text, nullptr, {At::ID_Modbus, 1}},
    {4, "Address_Word", "Register Address", 610, 635, No_Items, 105, Yellow, Text, nullptr, {At::Address_Word, 2}},
    {5, "Type", "Type", 611, 636, Write_Type_Items, 85, Yellow, Item, nullptr, Not_Stored},
    {6, "Quantity", "N\u00B0 Register", 612, 637, No_Items, 70, Yellow, Text, nullptr, {At::Quantity, 2}},
    {7, "Mnemonic", "Mnemonic", 613, 638, No_Items, 180, White, Text, "", Not_Stored},
};

} // namespace

std::span<const Request_Column> Request_Columns(Request_Kind kind)
{
    // Every kind other than Read gets the write table.
    if (kind == Request_Kind::Read) return Read_Columns;
    return Write_Columns;
}

int Request_Column_Count(Request_Kind kind)
{
    return static_cast<int>(Request_Columns(kind).size());
}

std::string Stored_Text(const Request_Column& column, const std::string& cell)
{
    if (column.code == Cell_Code::Text) return cell;
    // std::find compares each const char* entry with the std::string by content, not by pointer.
    const auto entry = std::find(column.items.begin(), column.items.end(), cell);
    // In the read Type list, "Input Status" stores "1" and an empty cell stores "3", the last
    // position.
    const auto code = entry == column.items.end() ? column.items.size() - 1 : static_cast<std::size_t>(entry - column.items.begin());
    return std::to_string(code);
}

std::string List_Cell_Of_Code(const Request_Column& column, std::int32_t code)
{
    // No range check is done here: code 7 shows as "CAN 2.0B (29 bits)".
    if (column.code == Cell_Code::Flag) return column.items[code != 0 ? 1 : 0];
    // An Item code outside the list, such as -1 or 4 for read types, gives an empty cell.
    if (code < 0 || static_cast<std::size_t>(code) >= column.items.size()) return {};
    return column.items[static_cast<std::size_t>(code)];
}

bool Compiler_Reads(const Request_Column& column)
{
    // Mnemonic, a Text column with no field, gives false; CAN_Type, a Flag column with no field,
    // gives true.
    return column.field.width != 0 || column.code != Cell_Code::Text;
}

std::uint8_t Function_Code(Request_Kind kind, std::int64_t type, std::int64_t quantity)
{
    if (kind == Request_Kind::Read)
        return type >= 0 && type < static_cast<std::int64_t>(Read_Type_Items.size()) ? static_cast<std::uint8_t>(type + 1) : 0;
    // Write type 0 is a coil and any other type a register. Type 1 with quantity 3 gives 16, and
    // with quantity 1 gives 6.
    if (type == 0) return quantity == 1 ? 5 : 15;
    return quantity == 1 ? 6 : 16;
}

bool Is_Write_Function(int func)
{
    return func == 5 || func == 6 || func == 15 || func == 16;
}

Request_Kind Request_Kind_Of_Function(int func)
{
    return Is_Write_Function(func) ? Request_Kind::Write : Request_Kind::Read;
}

std::optional<int> Type_Code_Of_Function(Request_Kind kind, int func)
{
    if (kind == Request_Kind::Read) {
        // This inverts the read mapping: function 3 gives type 2.
        if (func >= 1 && func <= static_cast<int>(Read_Type_Items.size())) return func - 1;
        return std::nullopt;
    }
    if (func == 5 || func == 15) return 0;
    if (func == 6 || func == 16) return 1;
    return std::nullopt;
}
