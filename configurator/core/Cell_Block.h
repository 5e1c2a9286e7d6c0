#pragma once
// Blocks of cells through the clipboard, as spreadsheets exchange them: one line per row,
// the cells of a row separated by tabs, a cell holding a tab, a quote or a line break
// quoted as in CSV.
#include "Request_Table.h"
#include "UComon.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Data rows 1..500 and data columns, both inclusive.
struct Cell_Range {
    int top, left, bottom, right;
};

// The cells of the range as the clipboard carries them, each row ending in a line feed.
std::string Cell_Block_Text(const Request_Table& table, Cell_Range range);

// The rows of cells of a clipboard text; a line end after the last row starts no other.
// A quote that never closes is taken as it stands.
std::vector<std::vector<std::string>> Parse_Cell_Block(std::string_view text);

struct Block_Paste {
    bool pasted = false;   // false: an empty block, the overwrite was declined, or a refusal
    // A value holding a control character refuses the whole paste: the cell it was bound for.
    std::optional<Grid_Cell> control_character;
    int dropped = 0;       // cells that fell outside the table
    int unlisted = 0;      // values that are no entry of their list: their cells stay empty
    int cut = 0;           // values longer than a cell holds: cut to Max_Cell_Chars
};

// Writes the block with its first cell at `at` (a column before the first data column
// counts as the first). A list cell takes the entry that the value names by text or code;
// an edit cell takes the value, cut to what a cell holds.
// When a row that receives cells holds data, `confirm_overwrite` is asked once with entry
// 800 ("Row Already used..."); No changes nothing. A value with a control character changes
// nothing either, before any question.
Block_Paste Grid_Paste_Block(Request_Table& table, Grid_Cell at, const std::vector<std::vector<std::string>>& block,
                             const std::function<bool(int entry)>& confirm_overwrite);
