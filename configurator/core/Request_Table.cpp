/*
 * Holds a request table as one flat vector of cell texts, rows 1 to Request_Rows and columns 1 to
 * the kind's count, with Index checking both and mapping them to a position. The checks start at
 * Controllo_dati, which walks the used rows. For each row, Check_Row tries the columns in the
 * kind's fixed order, and Cell_Rule_Failure gives the catalogue entry of the first rule a cell
 * breaks. Read_Rules and Write_Rules supply the entry numbers, since both kinds share the rules.
 * Also here: counting and cutting UTF-8 cell text, the rows a save would drop, and reading a list
 * cell from a name or a code.
 */
#include "Request_Table.h"

#include "Blank_Trim.h"
#include "Control_Chars.h"
#include "Text_To_Int.h"
#include "UTF8_Text.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

namespace {

// The rule entries of one kind; the two windows check the same rules under their own
// catalogue blocks.
struct Rule_Entries {
    int can_type_missing;
    int cob_11;
    int cob_29;
    int address_device;
    int register_address;
    int type_missing;
    int quantity_64;
    int quantity_4;
    int cyclic_time;   // 0: the kind has no cyclic time
    int max_error;     // 0: the kind has no max error
};

// Initialised in the member order of Rule_Entries; the write kind's last two are 0, as it has
// neither column.
constexpr Rule_Entries Read_Rules{519, 520, 521, 522, 523, 524, 525, 526, 527, 551};
constexpr Rule_Entries Write_Rules{615, 616, 617, 618, 619, 620, 621, 622, 0, 0};

// Max Error fills a 32-bit field of the request record: any value that field holds, 0 to
// 4294967295, is accepted. It may stay empty, which the compiler reads as 0.
bool Max_Error_Valid(std::string_view text)
{
    if (text.empty()) return true;
    const std::optional<std::int64_t> value = Text_To_Int64_Strict(text);
    // A 64-bit parse holds the whole unsigned 32-bit range: "4294967295" passes, while
    // "4294967296" and "-1" are refused.
    return value && *value >= 0 && *value <= 0xFFFFFFFF;
}

bool Counts_Statuses(Request_Kind kind, std::string_view type)
{
    // "Coil Status" allows up to 64 for both kinds, "Input Status" only for the read kind; any
    // other type allows up to 4.
    if (type == "Coil Status") return true;
    return kind == Request_Kind::Read && type == "Input Status";
}

// "0x181 " is refused for its blank rather than as a number out of range: the blank is what
// the user must remove, and it does not show.
bool Blank_After_Value(std::string_view text)
{
    return !Is_Blank_Text(text) && Is_Blank_Char(text.back());
}

// A number cell: its blank at the end, else its range.
std::optional<int> Number_Rule(std::string_view text, std::int32_t low, std::int32_t high, int entry)
{
    // The trailing blank is judged before the range, so its own entry is reported rather than the
    // range entry.
    if (Blank_After_Value(text)) return Cell_Rule_Entry::Blank_After_Value;
    if (!Text_In_Range(text, low, high)) return entry;
    return std::nullopt;
}

// The order of a row's rules: the CAN type before the COB-ID it judges.
constexpr int Read_Check_Order[] = {2, 1, 3, 4, 5, 6, 7, 8, 9};
constexpr int Write_Check_Order[] = {2, 1, 3, 4, 5, 6, 7};

// `column` is written only when a rule fails, giving the column that failed.
std::optional<int> Check_Row(const Request_Table& table, int row, std::span<const int> order, int& column)
{
    for (const int c : order)
        if (auto entry = Cell_Rule_Failure(table, row, c)) {
            column = c;
            return entry;
        }
    return std::nullopt;
}

} // namespace

Request_Entries Request_Window_Entries(Request_Kind kind)
{
    if (kind == Request_Kind::Read) return {506, 518, 528};
    return {606, 614, 623};
}

// Every cell starts as an empty string, Request_Rows times the column count of the kind.
Request_Table::Request_Table(Request_Kind kind)
    : kind_(kind), columns_(Request_Column_Count(kind)),
      cells_(static_cast<std::size_t>(Request_Rows * columns_))
{
}

std::size_t Request_Table::Index(int row, int column) const
{
    // Rows and columns count from 1. Row 0, or column columns_ + 1, throws naming the cell. With 9
    // columns, cell (3, 2) is at index 2 * 9 + 1 = 19.
    if (row < 1 || row > Request_Rows || column < 1 || column > columns_)
        throw std::out_of_range("Request table cell (" + std::to_string(row) + ", " +
                                std::to_string(column) + ") does not exist");
    return static_cast<std::size_t>((row - 1) * columns_ + (column - 1));
}

std::size_t Cell_Chars(std::string_view text)
{
    std::size_t chars = 0;
    // Steps by the length of each UTF-8 character, so the count is in characters, not bytes.
    for (std::size_t i = 0; i < text.size(); i += UTF8_Char_Length(text, i)) ++chars;
    return chars;
}

bool Cap_Cell_Text(std::string& text)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); i += UTF8_Char_Length(text, i)) {
        // The count is taken before it is raised, so the cut falls at the start of character
        // Max_Cell_Chars + 1: the first Max_Cell_Chars characters stay. Returns true only when
        // something was cut.
        if (chars++ == Max_Cell_Chars) {
            text.resize(i);
            return true;
        }
    }
    return false;
}

const std::string& Request_Table::Cell(int row, int column) const
{
    return cells_[Index(row, column)];
}

void Request_Table::Set_Cell(int row, int column, std::string text)
{
    cells_[Index(row, column)] = std::move(text);
}

std::vector<std::string> Request_Table::Row(int row) const
{
    const std::size_t first = Index(row, 1);
    return {cells_.begin() + static_cast<std::ptrdiff_t>(first),
            cells_.begin() + static_cast<std::ptrdiff_t>(first + static_cast<std::size_t>(columns_))};
}

void Request_Table::Set_Row(int row, const std::vector<std::string>& cells)
{
    // A wrong cell count throws before any cell is written, so the row stays as it was.
    if (cells.size() != static_cast<std::size_t>(columns_))
        throw std::invalid_argument("Row of " + std::to_string(cells.size()) +
                                    " cells for a table of " + std::to_string(columns_) + " columns");
    const std::size_t first = Index(row, 1);
    for (int c = 0; c < columns_; ++c) cells_[first + static_cast<std::size_t>(c)] = cells[static_cast<std::size_t>(c)];
}

bool Request_Table::Row_Is_Blank(int row) const
{
    for (int c = 1; c <= columns_; ++c)
        if (!Is_Blank_Text(Cell(row, c))) return false;
    return true;
}

void Request_Table::Clear()
{
    for (std::string& cell : cells_) cell.clear();
}

int Request_Table::Used_Rows() const
{
    int rows = 0;
    while (rows < Request_Rows && !Is_Blank_Text(Cell(rows + 1, Request_Col::COB))) ++rows;
    return rows;
}

Rows_Not_Saved Rows_Not_Saved_On_Save(const Request_Table& table)
{
    Rows_Not_Saved r;
    const int used = table.Used_Rows();
    // With every row used, nothing lies beyond, and r is returned as constructed.
    if (used == Request_Rows) return r;
    r.blank_row = used + 1;
    for (int row = r.blank_row; row <= Request_Rows; ++row) {
        if (table.Row_Is_Blank(row)) continue;
        // Every row from the first blank COB-ID on that has any non-blank cell is counted, the
        // blank-COB row itself included. Example: 4 used rows, data in rows 7 and 9 gives
        // blank_row 5, count 2, first 7.
        if (r.count++ == 0) r.first = row;
    }
    return r;
}

bool Rule_Names_Column(int entry)
{
    // Only these two rules' texts get the column title appended by Request_Check_Text.
    return entry == Cell_Rule_Entry::Control_Character || entry == Cell_Rule_Entry::Blank_After_Value;
}

std::optional<Request_Check_Failure> Controllo_dati(const Request_Table& table)
{
    const std::span<const int> order =
        table.Kind() == Request_Kind::Read ? std::span<const int>(Read_Check_Order) : std::span<const int>(Write_Check_Order);
    const int used = table.Used_Rows();
    for (int row = 1; row <= used; ++row) {
        int column = 0;
        // Returns the first failing row, and in it the first failing column in check order.
        if (auto entry = Check_Row(table, row, order, column)) return Request_Check_Failure{row, *entry, column};
    }
    return std::nullopt;
}

std::optional<int> Cell_Rule_Failure(const Request_Table& table, int row, int column)
{
    using namespace Request_Col;
    const Request_Kind kind = table.Kind();
    const Rule_Entries& rules = kind == Request_Kind::Read ? Read_Rules : Write_Rules;
    const std::string& text = table.Cell(row, column);
    // XML 1.0 cannot keep most control characters: a file holding one would not load again.
    if (Has_Cell_Control_Char(text)) return Cell_Rule_Entry::Control_Character;
    switch (column) {
    case CAN_Type:
        if (Is_Blank_Text(text)) return rules.can_type_missing;
        return std::nullopt;
    case COB:
        // With the first CAN_Type_Items entry the COB-ID must lie in 0 to 2047 (11 bits),
        // otherwise in 0 to 0x1FFFFFFF (29 bits).
        if (table.Cell(row, CAN_Type) == CAN_Type_Items[0]) return Number_Rule(text, 0, 2047, rules.cob_11);
        return Number_Rule(text, 0, 0x1FFFFFFF, rules.cob_29);
    case ID_Modbus:
        return Number_Rule(text, 1, 247, rules.address_device);
    case Address_Word:
        return Number_Rule(text, 0, 65535, rules.register_address);
    case Type:
        if (Is_Blank_Text(text)) return rules.type_missing;
        return std::nullopt;
    case Quantity:
        if (Counts_Statuses(kind, table.Cell(row, Type))) return Number_Rule(text, 1, 64, rules.quantity_64);
        return Number_Rule(text, 1, 4, rules.quantity_4);
    default:
        break;
    }
    // Columns only the read kind has, reached after the switch.
    if (kind == Request_Kind::Read && column == Read_CycTime) return Number_Rule(text, 0, 1000000, rules.cyclic_time);
    if (kind == Request_Kind::Read && column == Read_Max_Error) {
        // Same order as Number_Rule, but Max_Error_Valid also lets an empty cell pass.
        if (Blank_After_Value(text)) return Cell_Rule_Entry::Blank_After_Value;
        if (!Max_Error_Valid(text)) return rules.max_error;
    }
    return std::nullopt;   // the mnemonic: any text
}

int Not_Selected_Entry(Request_Kind kind, int column)
{
    const Rule_Entries& rules = kind == Request_Kind::Read ? Read_Rules : Write_Rules;
    // Gives the entry for an unselected list column, or 0 for any other column.
    if (column == Request_Col::CAN_Type) return rules.can_type_missing;
    if (column == Request_Col::Type) return rules.type_missing;
    return 0;
}

std::optional<std::string> List_Cell_Text(std::span<const char* const> items, std::string_view value)
{
    // Blanks at either end are ignored, and an empty value is an empty cell, not a failure. An
    // item name matched by ASCII letter case gives the item's own spelling ("coil status" gives
    // "Coil Status"). An integer from 0 to items.size() - 1 picks that item, and anything else
    // gives nullopt.
    const std::string_view text = Trim_Blanks(value);
    if (text.empty()) return std::string();
    auto same = [](std::string_view a, std::string_view b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
        });
    };
    for (const char* item : items)
        if (same(text, item)) return std::string(item);
    if (const auto code = Text_To_Int_Strict(text))
        if (*code >= 0 && static_cast<std::size_t>(*code) < items.size()) return std::string(items[*code]);
    return std::nullopt;
}
