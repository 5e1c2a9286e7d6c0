#include "Update_Parameters.h"

#include "Command_Line.h"
#include "Path_Text.h"
#include "Ports.h"

#include <filesystem>

namespace {

// A port name goes out bare, as it always did; one that the tool's rule would split or
// unquote (a path with a blank or a quote) goes out quoted.
std::string Port_Piece(const std::string& port)
{
    return port.find_first_of(" \t\"") == std::string::npos ? port : Quote_Argument(port);
}

} // namespace

std::string Update_Options(std::string parameter, int update_option, bool read_back)
{
    switch (update_option) {
    case 0: parameter += read_back ? "FW FR PW PR " : "FW NO PW NO "; break;
    case 1: parameter += read_back ? "FW FR NO NO " : "FW NO NO NO "; break;
    case 2: parameter += read_back ? "NO NO PW PR " : "NO NO PW NO "; break;
    default: break;
    }
    return parameter;
}

std::vector<std::string> Missing_Update_Files(const Update_Choice& choice)
{
    const char sep = std::filesystem::path::preferred_separator;
    const bool firmware = choice.update_option == 0 || choice.update_option == 1;
    const bool images = choice.update_option == 0 || choice.update_option == 2;
    std::vector<std::string> needed;
    if (firmware) needed.push_back(choice.master_dir + sep + Firmware_File_Name);
    if (images)
        for (const char* image : {"bank_PG.bin", "bank_Polls.bin"})
            needed.push_back(choice.conf_dir + sep + "bin" + sep + image);
    std::vector<std::string> missing;
    for (const std::string& file : needed) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(Path_Of(file), ec)) missing.push_back(file);
    }
    return missing;
}

std::string Build_Update_Parameters(const Update_Choice& choice)
{
    const char sep = std::filesystem::path::preferred_separator;
    std::string s;
    if (choice.variant == Update_Variant::USB) {
        // The USB tool opens what it is given: the device path of the chosen port.
        s += Port_Piece(Port_Device_Path(choice.port));
        s += ' ';
    } else {
        s += Port_Piece(choice.port);
        s += ' ';
        s += std::to_string(choice.can_baud_index);
        s += ' ';
    }
    s = Update_Options(std::move(s), choice.update_option, choice.read_back);
    // Quoted with the tool's rule, so a folder holding blanks or quotes reaches it whole.
    s += Quote_Argument(choice.master_dir + sep + Firmware_File_Name) + ' ';
    s += Quote_Argument(choice.conf_dir + sep + "bin" + sep);
    return s;
}

bool Update_Tool_Present(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(Path_Of(path), ec);
    constexpr fs::perms run = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    return !ec && fs::is_regular_file(st) && (st.permissions() & run) != fs::perms::none;
}
