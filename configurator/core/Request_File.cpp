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

std::int32_t Required_Int(const pugi::xml_node& node, const char* name,
                          const std::filesystem::path& path, int row)
{
    const std::string_view text = Required_Attribute(node, name, path, row);
    if (auto value = Text_To_Int_Strict(text)) return *value;
    Throw_Not_Integer(path, row, name, text);
}

template <std::size_t N>
std::string Item_Or_Empty(const std::array<const char*, N>& items, std::int32_t code)
{
    if (code < 0 || static_cast<std::size_t>(code) >= N) return {};
    return items[static_cast<std::size_t>(code)];
}

// A row is read whole before it enters the table, so the row that fails leaves no half
// of itself behind. Gives the number of texts cut to what a cell holds.
int Fill_Row(Request_Table& table, int row, const pugi::xml_node& node,
             const std::filesystem::path& path)
{
    using namespace Request_Col;
    const bool read = table.Kind() == Request_Kind::Read;
    std::vector<std::string> cells(static_cast<std::size_t>(table.Column_Count()));
    auto cell = [&](int column) -> std::string& { return cells[static_cast<std::size_t>(column - 1)]; };
    auto text = [&](const char* name) { return std::string(Required_Attribute(node, name, path, row)); };

    // Attributes are read in file order so the error names the first missing one.
    cell(COB) = text("COB");
    cell(CAN_Type) = CAN_Type_Items[Required_Int(node, "CAN_Type", path, row) != 0 ? 1 : 0];
    cell(ID_Modbus) = text("ID_Modbus");
    cell(Address_Word) = text("Address_Word");
    const std::int32_t type = Required_Int(node, "Type", path, row);
    cell(Type) = read ? Item_Or_Empty(Read_Type_Items, type) : Item_Or_Empty(Write_Type_Items, type);
    cell(Quantity) = text("Quantity");
    if (read) {
        cell(Read_CycTime) = text("CycTime");
        // Older files have no Max_Error: it reads as "0".
        const pugi::xml_attribute max_error = node.attribute("Max_Error");
        cell(Read_Max_Error) = max_error ? max_error.value() : "0";
    }
    // The compiler does not read the mnemonic: a row without one reads as an empty one, so
    // that the editor shows and keeps every row the compiler builds.
    cell(read ? Read_Mnemonic : Write_Mnemonic) = node.attribute("Mnemonic").value();
    const int cut = static_cast<int>(std::count_if(cells.begin(), cells.end(), Cap_Cell_Text));
    table.Set_Row(row, cells);
    return cut;
}

} // namespace

std::vector<pugi::xml_node> Request_File_Rows(const pugi::xml_document& doc)
{
    std::vector<pugi::xml_node> rows;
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
    if (!std::filesystem::exists(path)) return result;

    // A damaged file shows the rows read before the damage, then reports it.
    pugi::xml_document doc;
    const std::optional<std::string> error = Load_Xml_File_Partly(path, doc);
    const std::vector<pugi::xml_node> rows = Request_File_Rows(doc);
    for (const pugi::xml_node& node : rows) {
        if (result.rows_loaded == Request_Rows) {
            ++result.rows_left_out;
            continue;
        }
        result.cells_cut += Fill_Row(table, result.rows_loaded + 1, node, path);
        ++result.rows_loaded;
    }
    if (error) throw std::runtime_error(*error);
    return result;
}

std::vector<std::string> Request_Row_Values(const Request_Table& table, int row)
{
    using namespace Request_Col;
    const bool read = table.Kind() == Request_Kind::Read;
    std::vector<std::string> values = table.Row(row);
    const std::string& type = table.Cell(row, Type);
    std::string& type_code = values[Type - 1];
    if (read) {
        type_code = type == Read_Type_Items[0] ? "0"
                  : type == Read_Type_Items[1] ? "1"
                  : type == Read_Type_Items[2] ? "2" : "3";
    } else {
        type_code = type == Write_Type_Items[0] ? "0" : "1";
    }
    values[CAN_Type - 1] = table.Cell(row, CAN_Type) == CAN_Type_Items[0] ? "0" : "1";
    return values;
}

void Request_Document(Request_Kind kind, const std::vector<std::vector<std::string>>& rows,
                      pugi::xml_document& doc)
{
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
    const int used = table.Used_Rows();
    for (int row = 1; row <= used; ++row) rows.push_back(Request_Row_Values(table, row));
    pugi::xml_document doc;
    Request_Document(table.Kind(), rows, doc);
    Save_Xml_File(path, doc);
}
