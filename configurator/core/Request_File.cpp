/*
 * Reads and writes the request files with pugixml. Load_Request_File clears the table, loads the
 * XML as far as it is well-formed, and fills rows one at a time through Fill_Row, which turns list
 * attributes from integer codes into cell texts and cuts over-long texts. Save_Request_File goes
 * the other way: Request_Row_Values gives each used row's stored texts, Request_Document builds
 * root, version comment and row elements from them, and Save_Xml_File writes the result. Every
 * error built here starts with Row_Prefix, naming the file and the 1-based row.
 */
#include "Request_File.h"

#include "Path_Text.h"
#include "Text_To_Int.h"
#include "Xml_File.h"

#include <algorithm>
#include <stdexcept>

namespace {

std::string Row_Prefix(const std::filesystem::path& path, int row)
{
    return "File \"" + Text_Of(path) + "\", row " + std::to_string(row) + ": ";
}

// A row is read whole before it enters the table, so the row that fails leaves no half
// of itself behind. Attributes are read in file order, so the error names the first missing
// one. Gives the number of texts cut to what a cell holds.
int Fill_Row(Request_Table& table, int row, const pugi::xml_node& node,
             const std::filesystem::path& path)
{
    std::vector<std::string> cells;
    for (const Request_Column& column : Request_Columns(table.Kind())) {
        // Only a column that has a default (column.missing) tolerates an absent attribute; every
        // other column throws through Required_Attribute.
        if (column.missing && !node.attribute(column.attribute)) {
            cells.emplace_back(column.missing);
            continue;
        }
        const std::string_view text = Required_Attribute(node, column.attribute, path, row);
        if (column.code == Cell_Code::Text) {
            cells.emplace_back(text);
            continue;
        }
        // A list attribute must be a strict integer code; anything else, such as "1.0" or "x",
        // throws naming the attribute and its text.
        const std::optional<std::int32_t> code = Text_To_Int_Strict(text);
        if (!code) Throw_Not_Integer(path, row, column.attribute, text);
        cells.push_back(List_Cell_Of_Code(column, *code));
    }
    // Cap_Cell_Text cuts each cell in place while count_if counts the cells it cut, so the count
    // matches what Set_Row stores.
    const int cut = static_cast<int>(std::count_if(cells.begin(), cells.end(), Cap_Cell_Text));
    // Reached only when every attribute was read, so a throwing row leaves its table row as Clear
    // left it.
    table.Set_Row(row, cells);
    return cut;
}

} // namespace

std::vector<pugi::xml_node> Request_File_Rows(const pugi::xml_document& doc)
{
    std::vector<pugi::xml_node> rows;
    // Only element children count as rows; comments and text between them are skipped.
    for (pugi::xml_node node : doc.document_element().children())
        if (node.type() == pugi::node_element) rows.push_back(node);
    return rows;
}

std::string_view Required_Attribute(const pugi::xml_node& row_node, const char* name,
                                    const std::filesystem::path& path, int row)
{
    const pugi::xml_attribute attribute = row_node.attribute(name);
    if (!attribute)
        throw std::runtime_error(Row_Prefix(path, row) + "attribute \"" + name + "\" is missing");
    return attribute.value();
}

void Throw_Not_Integer(const std::filesystem::path& path, int row, const char* name,
                       std::string_view text)
{
    throw std::runtime_error(Row_Prefix(path, row) + "attribute \"" + name + "\" is not an integer: \"" +
                             std::string(text) + "\"");
}

Request_Load_Result Load_Request_File(const std::filesystem::path& path, Request_Table& table)
{
    table.Clear();
    Request_Load_Result result;
    // The table is already empty here, so a missing file shows as an empty table with all counts
    // zero and no error.
    if (!std::filesystem::exists(path)) return result;

    // A damaged file shows the rows read before the damage, then reports it.
    pugi::xml_document doc;
    // The parse error is held back: the rows parsed before it are loaded first, then it is thrown
    // after the loop.
    const std::optional<std::string> error = Load_Xml_File_Partly(path, doc);
    const std::vector<pugi::xml_node> rows = Request_File_Rows(doc);
    for (const pugi::xml_node& node : rows) {
        // Past Request_Rows, rows are only counted, not read, so a bad attribute in them raises no
        // error.
        if (result.rows_loaded == Request_Rows) {
            ++result.rows_left_out;
            continue;
        }
        // Table rows count from 1, hence rows_loaded + 1. If Fill_Row throws, the rows before it
        // stay in the table.
        result.cells_cut += Fill_Row(table, result.rows_loaded + 1, node, path);
        ++result.rows_loaded;
    }
    if (error) throw std::runtime_error(*error);
    return result;
}

std::vector<std::string> Request_Row_Values(const Request_Table& table, int row)
{
    std::vector<std::string> values;
    for (const Request_Column& column : Request_Columns(table.Kind()))
        values.push_back(Stored_Text(column, table.Cell(row, column.column)));
    return values;
}

void Request_Document(Request_Kind kind, const std::vector<std::vector<std::string>>& rows,
                      pugi::xml_document& doc)
{
    // Emptied first, so a reused document holds only the new rows. The version comment follows the
    // root at document level.
    doc.reset();
    pugi::xml_node root = doc.append_child("COB_Request");
    doc.append_child(pugi::node_comment).set_value(Xml_Version_Comment);
    const std::span<const Request_Column> columns = Request_Columns(kind);
    for (const std::vector<std::string>& values : rows) {
        pugi::xml_node node = root.append_child("row");
        for (std::size_t c = 0; c < columns.size(); ++c)
            node.append_attribute(columns[c].attribute).set_value(values.at(c).c_str());
    }
}

void Save_Request_File(const std::filesystem::path& path, const Request_Table& table)
{
    std::vector<std::vector<std::string>> rows;
    // Used_Rows stops at the first blank COB-ID, so rows after it are not written even when they
    // hold data.
    const int used = table.Used_Rows();
    for (int row = 1; row <= used; ++row) rows.push_back(Request_Row_Values(table, row));
    pugi::xml_document doc;
    Request_Document(table.Kind(), rows, doc);
    Save_Xml_File(path, doc);
}
