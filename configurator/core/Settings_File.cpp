#include "Settings_File.h"

#include "Atomic_File.h"
#include "Path_Text.h"
#include "Regular_File.h"
#include "Text_To_Int.h"
#include "Xml_File.h"

#include <pugixml.hpp>

#include <optional>
#include <stdexcept>

namespace {

// The leaf text at root/group/leaf; nullopt when a step is missing or the leaf holds more
// than plain text.
std::optional<std::string> Leaf(const pugi::xml_node& root, const char* group, const char* leaf)
{
    const pugi::xml_node g = root.child(group);
    if (!g)
        return std::nullopt;
    const pugi::xml_node l = g.child(leaf);
    if (!l)
        return std::nullopt;
    std::string text;
    for (const pugi::xml_node& c : l.children()) {
        if (c.type() != pugi::node_pcdata && c.type() != pugi::node_cdata)
            return std::nullopt;
        text += c.value();
    }
    return text;
}

} // namespace

std::optional<std::string> Read_Settings(const std::string& path, Program_State& state)
{
    Apply_Setting_Defaults(state);
    std::string bytes;
    try {
        bytes = Read_Regular_File(Path_Of(path), Xml_File_Limit);
    } catch (const File_Read_Error& e) {
        return "The settings file was skipped, the default settings apply. " + std::string(e.what());
    }
    pugi::xml_document doc;
    // Declarations and comments are kept as nodes: the first node of the file is the root,
    // so a file that starts with either reads as all defaults. A leaf of blanks only keeps
    // them: a configuration may be named by blanks.
    const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments
                             | pugi::parse_pi | pugi::parse_doctype | pugi::parse_ws_pcdata_single;
    if (!doc.load_buffer(bytes.data(), bytes.size(), options))
        return std::nullopt;
    const pugi::xml_node root = doc.first_child();

    if (auto v = Leaf(root, "lastproj", "projectname"))
        state.Conf_Name = *v;
    if (auto v = Leaf(root, "lastipadd", "ipaddress"))
        state.Last_IP_Address = *v;
    if (auto v = Leaf(root, "lastipadd", "updateoption"))
        state.Update_Option = Decimal_To_Int_Strict(*v).value_or(0);
    if (auto v = Leaf(root, "lastipadd", "readback"))
        state.Read_Back = Decimal_To_Int_Strict(*v).value_or(1) != 0;
    if (auto v = Leaf(root, "lastlang", "language"))
        state.Language = *v;
    if (auto v = Leaf(root, "lastinternet", "enable_internet"))
        state.Enable_Internet = *v == "1";
    if (auto v = Leaf(root, "lastinternet", "enable_update"))
        state.Enable_Update = *v == "1";
    if (auto v = Leaf(root, "lastinternet", "enable_jump_field_tables"))
        state.Jump_Field_Tables = *v == "1";
    if (auto v = Leaf(root, "lastinternet", "Double_Click_Auto_Size"))
        state.Double_Click_Auto_Size = *v == "1";
    if (auto v = Leaf(root, "lastport", "port"))
        state.Last_Port = *v;
    return std::nullopt;
}

std::string Settings_Document(const Program_State& state)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Conf_Settings");
    const auto leaf = [](pugi::xml_node group, const char* name, const std::string& text) {
        group.append_child(name).append_child(pugi::node_pcdata).set_value(text.c_str());
    };
    const auto flag = [](bool b) { return std::string(b ? "1" : "0"); };

    pugi::xml_node proj = root.append_child("lastproj");
    leaf(proj, "projectname", state.Conf_Name);
    pugi::xml_node ip = root.append_child("lastipadd");
    leaf(ip, "ipaddress", state.Last_IP_Address);
    leaf(ip, "updateoption", std::to_string(state.Update_Option));
    leaf(ip, "readback", flag(state.Read_Back));
    pugi::xml_node lang = root.append_child("lastlang");
    leaf(lang, "language", state.Language);
    pugi::xml_node net = root.append_child("lastinternet");
    leaf(net, "enable_internet", flag(state.Enable_Internet));
    leaf(net, "enable_update", flag(state.Enable_Update));
    leaf(net, "enable_jump_field_tables", flag(state.Jump_Field_Tables));
    leaf(net, "Double_Click_Auto_Size", flag(state.Double_Click_Auto_Size));
    // Written only once a port was chosen: a file of a user who never updated stays as it was.
    if (!state.Last_Port.empty())
        leaf(root.append_child("lastport"), "port", state.Last_Port);

    return Xml_Bytes(doc);
}

void Save_Setting(const std::string& path, const Program_State& state)
{
    // A settings file made read-only by its owner is kept as it is.
    if (Is_Read_Only(Path_Of(path))) throw std::runtime_error("Cannot write the settings file " + path + ": it is read-only");
    try {
        Write_File_Atomic(Path_Of(path), Settings_Document(state));
    } catch (const std::exception& e) {
        throw std::runtime_error("Cannot write the settings file " + path + ": " + e.what());
    }
}
