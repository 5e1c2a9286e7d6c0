/*
 * Converts request tables to and from CSV. Export takes rows from the request XML file or from a
 * table, names each header by the caller's title or else by the attribute, passes values through
 * Formula_Guarded and ends lines with CR LF. Import first rejects a UTF-8 file holding a stray
 * byte. It then decodes and parses with the detected delimiter, maps header fields to columns, and
 * fills the table until the first fault in the file's shape. Last it runs the table checks, whose
 * failure is reported ahead of that fault. Import_Request_Csv saves the table only when no error
 * remains.
 */
#include "Request_Csv.h"

#include "Blank_Trim.h"
#include "Control_Chars.h"
#include "Csv.h"
#include "Request_File.h"
#include "Transfer_Entry.h"
#include "ULanguage.h"
#include "UTF8_Text.h"
#include "Xml_File.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace {

constexpr std::string_view Csv_Line_End = "\r\n";
constexpr std::string_view Utf8_Bom = "\xEF\xBB\xBF";

bool Same_Name(std::string_view a, std::string_view b)
{
    // Compares byte by byte with std::tolower, so only single-byte letters fold; texts of
    // different length never match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The line (1-based, counted as Parse_Csv counts them) of the byte at `offset`.
int Line_Of(std::string_view text, std::size_t offset)
{
    int line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
    return line;
}

// A file that is UTF-8 (it says so by its byte-order mark, or holds UTF-8 characters) but
// for some byte: the line of that byte. Such a file is not read as another code page.
std::optional<int> Stray_Byte_Line(std::string_view bytes)
{
    constexpr std::string_view Utf8_Bom = "\xEF\xBB\xBF";
    // The mark is removed before scanning, so the offsets the scan reports count from the first
    // byte after the mark.
    const bool bom = bytes.substr(0, 3) == Utf8_Bom;
    if (bom) bytes.remove_prefix(3);
    else if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") return std::nullopt;
    const UTF8_Scan scan = Scan_UTF8(bytes);
    // Without a mark, a file counts as UTF-8 only when the scan found multibyte characters. A file
    // with none is decoded as another code page, so its stray bytes are not reported.
    if (scan.first_invalid == std::string_view::npos || (!bom && !scan.has_multibyte)) return std::nullopt;
    return Line_Of(bytes, scan.first_invalid);
}

bool All_Blank(const std::vector<std::string>& fields)
{
    // An empty field list counts as blank, since all_of holds on an empty range.
    return std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return Is_Blank_Text(f); });
}

} // namespace

std::vector<std::string> Request_Column_Titles(Request_Kind kind, const std::function<std::string(int entry)>& catalogue)
{
    std::vector<std::string> titles;
    // Titles are trimmed so they match the trimmed header names that an import compares.
    for (const Request_Column& column : Request_Columns(kind)) titles.emplace_back(Trim_Blanks(catalogue(column.header_entry)));
    return titles;
}

Csv_Export Request_Csv(Request_Kind kind, const std::vector<std::vector<std::string>>& rows, const Csv_Style& style)
{
    std::vector<std::string> header;
    for (const Request_Column& column : Request_Columns(kind)) {
        const auto index = static_cast<std::size_t>(column.column - 1);
        // Column numbers are 1-based; a column with no caller title falls back to its attribute
        // name.
        header.emplace_back(index < style.titles.size() ? style.titles[index] : column.attribute);
    }
    // The second member is the number of data rows; the header is not counted.
    Csv_Export out{std::string(style.bom ? Utf8_Bom : "") + Csv_Line(header, ',', Csv_Line_End),
                   static_cast<int>(rows.size())};
    for (const std::vector<std::string>& row : rows) {
        std::vector<std::string> fields;
        for (const std::string& value : row) fields.push_back(Formula_Guarded(value));
        out.bytes += Csv_Line(fields, ',', Csv_Line_End);
    }
    return out;
}

Csv_Export Request_Csv_From_File(const std::filesystem::path& file, Request_Kind kind, const Csv_Style& style)
{
    std::vector<std::vector<std::string>> rows;
    // When the file is missing there are no rows, and the export holds only the header.
    if (std::filesystem::exists(file)) {
        pugi::xml_document doc;
        Load_Xml_File(file, doc);
        int row = 0;
        for (const pugi::xml_node& node : Request_File_Rows(doc)) {
            ++row;
            std::vector<std::string> values;
            for (const Request_Column& column : Request_Columns(kind)) {
                // An absent attribute that has a missing text takes it. Any other goes to
                // Required_Attribute with the 1-based row, for its error text.
                if (column.missing && !node.attribute(column.attribute)) values.emplace_back(column.missing);
                else values.emplace_back(Required_Attribute(node, column.attribute, file, row));
            }
            rows.push_back(std::move(values));
        }
    }
    return Request_Csv(kind, rows, style);
}

Csv_Export Request_Csv_From_Table(const Request_Table& table, const Csv_Style& style)
{
    std::vector<std::vector<std::string>> rows;
    const int used = table.Used_Rows();
    // Table rows are 1-based, from 1 through Used_Rows.
    for (int row = 1; row <= used; ++row) rows.push_back(Request_Row_Values(table, row));
    return Request_Csv(table.Kind(), rows, style);
}

Csv_Import Request_Table_From_Csv(std::string_view bytes, Request_Kind kind, const std::vector<std::string>& titles)
{
    using namespace Transfer_Entry;
    Csv_Import result(kind);
    // The check runs on the raw bytes before decoding, so the line it reports is the line in the
    // file as stored.
    if (const std::optional<int> line = Stray_Byte_Line(bytes)) {
        result.error = Csv_Import_Error{*line, Not_UTF8, {}};
        return result;
    }
    const std::string text = Decode_Text_File(bytes);
    // The delimiter is detected from the first non-empty line onward. A text made only of line
    // ends gives an empty view.
    const std::size_t first_line = std::min(text.find_first_not_of("\r\n"), text.size());
    const Csv_Text csv = Parse_Csv(text, Detect_Csv_Delimiter(std::string_view(text).substr(first_line)));
    const std::span<const Request_Column> columns = Request_Columns(kind);

    // A fault in the file's shape stops reading there; the rows before it are checked
    // first, so the error reported is the first one in line order.
    std::optional<Csv_Import_Error> shape_error;
    std::vector<int> row_lines;
    std::set<std::pair<int, int>> unlisted;   // (row, column) of a value that is no entry of its list

    auto record = csv.records.begin();
    while (record != csv.records.end() && All_Blank(record->fields)) ++record;
    if (record == csv.records.end()) {
        result.error = csv.open_quote_line ? Csv_Import_Error{csv.open_quote_line, Open_Quote, {}}
                                           : Csv_Import_Error{1, No_Header, {}};
        return result;
    }

    // The header: per field its data column, 0 for a field without a name.
    const int header_line = record->line;
    // One entry per header field, in field order. Data rows are read through it, so field f goes
    // to data column column_of[f].
    std::vector<int> column_of;
    for (const std::string& field : record->fields) {
        const std::string name(Trim_Blanks(field));
        int column = 0;
        if (!name.empty()) {
            // An attribute name first, then a column title: built-in, or as the caller's language has it.
            auto found = std::find_if(columns.begin(), columns.end(),
                                      [&](const Request_Column& c) { return Same_Name(name, c.attribute); });
            if (found == columns.end())
                found = std::find_if(columns.begin(), columns.end(), [&](const Request_Column& c) {
                    const auto index = static_cast<std::size_t>(c.column - 1);
                    return Same_Name(name, c.header) || (index < titles.size() && Same_Name(name, titles[index]));
                });
            if (found == columns.end()) {
                // The detail is the field's 1-based position in the header, the position it will
                // take in column_of.
                result.error = Csv_Import_Error{header_line, Unknown_Column, std::to_string(column_of.size() + 1)};
                return result;
            }
            column = found->column;
            // A column named twice, by attribute or by title, is refused.
            if (std::find(column_of.begin(), column_of.end(), column) != column_of.end()) {
                result.error = Csv_Import_Error{header_line, Duplicate_Column, found->attribute};
                return result;
            }
        }
        column_of.push_back(column);
    }
    for (const Request_Column& c : columns) {
        // A column the request file may leave out may be missing here too: its cells read as the file's would.
        if (std::find(column_of.begin(), column_of.end(), c.column) == column_of.end() && !c.missing) {
            result.error = Csv_Import_Error{header_line, Missing_Column, c.attribute};
            return result;
        }
    }

    // The loop also ends at the first shape error, so no rows after it enter the table.
    for (++record; record != csv.records.end() && !shape_error; ++record) {
        const std::vector<std::string>& fields = record->fields;
        if (All_Blank(fields)) continue;
        const int line = record->line;
        // A second file's byte-order mark, where two files were joined: it would read as part of
        // the first value and make it look wrong for another reason.
        if (!fields.empty() && fields[0].starts_with(Utf8_Bom)) {
            shape_error = Csv_Import_Error{line, Bom_In_Line, {}};
            break;
        }
        // Fields beyond the header count matter only when one is not blank. With a three-field
        // header, "a,b,c,," passes while "a,b,c,d" fails.
        const bool extra_data = fields.size() > column_of.size() &&
            !std::all_of(fields.begin() + static_cast<std::ptrdiff_t>(column_of.size()), fields.end(),
                         [](const std::string& f) { return Is_Blank_Text(f); });
        if (fields.size() < column_of.size() || extra_data) {
            shape_error = Csv_Import_Error{line, Field_Count, std::to_string(fields.size())};
            break;
        }
        // Once Request_Rows rows are filled, any further data line is a fault.
        if (result.rows == Request_Rows) {
            shape_error = Csv_Import_Error{line, Too_Many_Rows, {}};
            break;
        }
        const int row = result.rows + 1;
        std::vector<std::string> cells;
        // Cells start from the missing texts, so a column absent from the header reads as the
        // request file would give it.
        for (const Request_Column& c : columns) cells.emplace_back(c.missing ? c.missing : "");
        for (std::size_t f = 0; f < column_of.size() && !shape_error; ++f) {
            const int column = column_of[f];
            if (column == 0) {
                // A header field with no name may only hold blank values; the detail is the
                // field's 1-based position.
                if (!Is_Blank_Text(fields[f])) shape_error = Csv_Import_Error{line, Unnamed_Column, std::to_string(f + 1)};
                continue;
            }
            const Request_Column& c = columns[static_cast<std::size_t>(column - 1)];
            const std::string value = Formula_Unguarded(fields[f]);
            // The rule of the window's cells.
            if (Has_Cell_Control_Char(value)) {
                shape_error = Csv_Import_Error{line, Control_Character, c.attribute};
                // Setting shape_error ends the field loop through its condition, and the break
                // below ends the row loop.
                continue;
            }
            if (Cell_Chars(value) > Max_Cell_Chars) {
                shape_error = Csv_Import_Error{line, Cell_Too_Long, c.attribute};
                continue;
            }
            std::string& cell = cells[static_cast<std::size_t>(column - 1)];
            // A cell of a list column takes only what List_Cell_Text accepts. Any other value
            // leaves the cell empty and records its position, so a later "not selected" failure
            // there can say that the value was not in the list.
            if (c.items.empty()) {
                cell = value;
            } else if (auto item = List_Cell_Text(c.items, value)) {
                cell = std::move(*item);
            } else {
                cell.clear();
                unlisted.insert({row, column});
            }
        }
        if (shape_error) break;
        // A data line whose COB cell is blank is a shape fault, not left for the table checks.
        if (Is_Blank_Text(cells[Request_Col::COB - 1])) {
            shape_error = Csv_Import_Error{line, Blank_COB, {}};
            break;
        }
        result.table.Set_Row(row, cells);
        row_lines.push_back(line);
        result.rows = row;
    }
    // An unclosed quote is reported only when no earlier fault came first.
    if (!shape_error && csv.open_quote_line) shape_error = Csv_Import_Error{csv.open_quote_line, Open_Quote, {}};

    // The checks see only rows read before any shape fault, so a failure here lies on an earlier
    // line; row_lines maps its row back to that CSV line.
    if (const auto failure = Controllo_dati(result.table)) {
        int note = 0;
        for (const Request_Column& c : columns)
            if (unlisted.count({failure->row, c.column}) && failure->entry == Not_Selected_Entry(kind, c.column))
                note = Not_Listed;
        // Only rules that name a column get the attribute as detail; the others get an empty
        // detail.
        const std::string column = Rule_Names_Column(failure->entry)
                                       ? columns[static_cast<std::size_t>(failure->column - 1)].attribute
                                       : "";
        result.error = Csv_Import_Error{row_lines[static_cast<std::size_t>(failure->row - 1)], failure->entry, column, note};
    } else {
        result.error = shape_error;
    }
    return result;
}

Csv_Import Import_Request_Csv(std::string_view bytes, Request_Kind kind, const std::filesystem::path& table_file,
                              const std::vector<std::string>& titles)
{
    Csv_Import result = Request_Table_From_Csv(bytes, kind, titles);
    // The table file is written only without an error, so a failed import leaves it as it was.
    if (!result.error) Save_Request_File(table_file, result.table);
    return result;
}

std::string Csv_Import_Error_Text(const Csv_Import_Error& error, const std::function<std::string(int entry)>& catalogue)
{
    // The texts are joined with no separators: the line text, the line number, the entry's text,
    // the detail, and then the note text if there is one.
    return catalogue(Transfer_Entry::Error_In_Line) + std::to_string(error.line) + catalogue(error.entry) + error.detail +
           (error.note ? catalogue(error.note) : std::string());
}
