#include "Request_File.h"

#include "Text_To_Int.h"
#include "Xml_File.h"

#include <stdexcept>

namespace {

std::string Row_Prefix(const std::filesystem::path& path, int row)
{
    return "File \"" + path.string() + "\", row " + std::to_string(row) + ": ";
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
// of itself behind.
void Fill_Row(Request_Table& table, int row, const pugi::xml_node& node,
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
    table.Set_Row(row, cells);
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
        Fill_Row(table, result.rows_loaded + 1, node, path);
        ++result.rows_loaded;
    }
    if (error) throw std::runtime_error(*error);
    return result;
}

void Save_Request_File(const std::filesystem::path& path, const Request_Table& table)
{
    using namespace Request_Col;
    const bool read = table.Kind() == Request_Kind::Read;

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("COB_Request");
    doc.append_child(pugi::node_comment).set_value(Xml_Version_Comment);

    const int used = table.Used_Rows();
    for (int row = 1; row <= used; ++row) {
        pugi::xml_node node = root.append_child("row");
        auto add = [&](const char* name, const std::string& value) {
            node.append_attribute(name).set_value(value.c_str());
        };
        const std::string& type = table.Cell(row, Type);
        std::string type_code;
        if (read) {
            type_code = type == Read_Type_Items[0] ? "0"
                      : type == Read_Type_Items[1] ? "1"
                      : type == Read_Type_Items[2] ? "2" : "3";
        } else {
            type_code = type == Write_Type_Items[0] ? "0" : "1";
        }
        add("COB", table.Cell(row, COB));
        add("CAN_Type", table.Cell(row, CAN_Type) == CAN_Type_Items[0] ? "0" : "1");
        add("ID_Modbus", table.Cell(row, ID_Modbus));
        add("Address_Word", table.Cell(row, Address_Word));
        add("Type", type_code);
        add("Quantity", table.Cell(row, Quantity));
        if (read) {
            add("CycTime", table.Cell(row, Read_CycTime));
            add("Max_Error", table.Cell(row, Read_Max_Error));
            add("Mnemonic", table.Cell(row, Read_Mnemonic));
        } else {
            add("Mnemonic", table.Cell(row, Write_Mnemonic));
        }
    }
    Save_Xml_File(path, doc);
}
