/*
 * Moves blocks of table cells to and from tab-separated clipboard text. Cell_Block_Text joins a
 * range's cells with Csv_Line. Parse_Cell_Block reads them back with Parse_Csv, and falls back to
 * plain splitting when a quote never closes. Grid_Paste_Block checks the whole block before it
 * changes any cell, asks once about overwriting, then stores each value through its column's list,
 * or cut to size.
 */
#include "Cell_Block.h"

#include "Control_Chars.h"
#include "Csv.h"

#include <algorithm>
#include <set>

std::string Cell_Block_Text(const Request_Table& table, Cell_Range range)
{
    std::string out;
    // Both bounds are inclusive: rows 1..2 and columns 1..3 give two lines of three cells.
    for (int row = range.top; row <= range.bottom; ++row) {
        std::vector<std::string> cells;
        for (int column = range.left; column <= range.right; ++column) cells.push_back(table.Cell(row, column));
        out += Csv_Line(cells, '\t', "\n");
    }
    return out;
}

std::vector<std::vector<std::string>> Parse_Cell_Block(std::string_view text)
{
    std::vector<std::vector<std::string>> rows;
    const Csv_Text csv = Parse_Csv(text, '\t');
    // With every quote closed, the CSV records are the rows.
    if (csv.open_quote_line == 0) {
        for (const Csv_Record& record : csv.records) rows.push_back(record.fields);
        return rows;
    }
    // Not quoted the spreadsheet way: plain lines and tabs.
    std::size_t at = 0;
    while (at < text.size()) {
        // With no further line end, find gives npos, and min turns that into the text's end.
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        std::vector<std::string> cells;
        const std::string_view line = text.substr(at, end - at);
        std::size_t from = 0;
        for (std::size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t', from)) {
            cells.emplace_back(line.substr(from, tab - from));
            from = tab + 1;
        }
        cells.emplace_back(line.substr(from));
        rows.push_back(std::move(cells));
        // "\r\n" is one line end, and a lone "\r" or "\n" is one too: "a\tb\r\nc" gives {a, b} and
        // {c}. A final line end moves at past the text, so it starts no empty row.
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return rows;
}

Block_Paste Grid_Paste_Block(Request_Table& table, Grid_Cell at, const std::vector<std::vector<std::string>>& block,
                             const std::function<bool(int entry)>& confirm_overwrite)
{
    Block_Paste result;
    // Column 0, the row-header column, counts as the first data column.
    const int first_column = std::max(at.column, 1);
    struct Target {
        int row, column;
        const std::string* value;
    };
    std::vector<Target> targets;
    std::set<int> rows;
    for (std::size_t i = 0; i < block.size(); ++i) {
        for (std::size_t j = 0; j < block[i].size(); ++j) {
            const int row = at.row + static_cast<int>(i);
            const int column = first_column + static_cast<int>(j);
            // Cells outside the table are counted and skipped; the rest of the block is still
            // pasted.
            if (row < 1 || row > Request_Rows || column > table.Column_Count()) {
                ++result.dropped;
                continue;
            }
            targets.push_back({row, column, &block[i][j]});
            rows.insert(row);
        }
    }
    if (targets.empty()) return result;
    // Every value is checked before any cell changes, so a refusal leaves the table as it was.
    for (const Target& t : targets)
        if (Has_Cell_Control_Char(*t.value)) {
            result.control_character = Grid_Cell{t.row, t.column};
            return result;
        }
    // The set holds each target row once, and one question covers all of them.
    const bool overwrites = std::any_of(rows.begin(), rows.end(), [&](int row) { return !table.Row_Is_Blank(row); });
    if (overwrites && !confirm_overwrite(Paste_Entry::Overwrite_Question)) return result;

    const std::span<const Request_Column> columns = Request_Columns(table.Kind());
    for (const Target& t : targets) {
        // Data columns are numbered from 1, and the column list from 0.
        const Request_Column& c = columns[static_cast<std::size_t>(t.column - 1)];
        if (c.items.empty()) {
            std::string value = *t.value;
            // Cap_Cell_Text cuts the value in place; what it returns is added to cut.
            result.cut += Cap_Cell_Text(value);
            table.Set_Cell(t.row, t.column, std::move(value));
        } else if (auto item = List_Cell_Text(c.items, *t.value)) {
            table.Set_Cell(t.row, t.column, std::move(*item));
        } else {
            // A value that names no entry of the list clears the cell rather than leaving its old
            // content.
            table.Set_Cell(t.row, t.column, {});
            ++result.unlisted;
        }
    }
    result.pasted = true;
    return result;
}
