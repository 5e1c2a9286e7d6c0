/*
 * Derives values of the shared Program_State: the active configuration's file paths from its
 * folder, the defaults of a missing settings file, the order in which language folders are
 * searched, and the texts that show the configuration's name. Open_Configuration is the one call
 * here that switches configuration, and it sets name, folder and all three paths together.
 */
#include "Program_State.h"

#include "Blank_Trim.h"
#include "Entry_Name.h"
#include "ULanguage.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string Join_Path(const std::string& folder, const std::string& name)
{
    return folder + static_cast<char>(fs::path::preferred_separator) + name;
}

void Set_Files(Program_State& state)
{
    // All three paths come from Conf_Dir, so this must run after Conf_Dir changes.
    state.ParGen_File = Join_Path(state.Conf_Dir, "ParGen.xml");
    state.Var_File = Join_Path(state.Conf_Dir, "var.xml");
    state.Var2_File = Join_Path(state.Conf_Dir, "var2.xml");
}

void Apply_Setting_Defaults(Program_State& state)
{
    // An empty Conf_Dir means no configuration is active, which Conf_Label_Texts checks.
    state.Conf_Name.clear();
    state.Conf_Dir.clear();
    state.Last_IP_Address = "192.168.2.205";
    state.Update_Option = 0;
    state.Read_Back = true;
    state.Language = "English";
    state.Enable_Internet = false;
    state.Enable_Update = false;
    state.Jump_Field_Tables = false;
    state.Double_Click_Auto_Size = false;
    state.Last_Port.clear();
}

std::vector<std::string> Language_Dirs(const Program_State& state)
{
    std::vector<std::string> dirs{state.Language_Dir};
    // The shared folder is added only when it is set and differs, so a setup with one language
    // folder searches it once.
    if (!state.Shared_Language_Dir.empty() && state.Shared_Language_Dir != state.Language_Dir)
        dirs.push_back(state.Shared_Language_Dir);
    return dirs;
}

bool Version_Check_Enabled(const Program_State& state)
{
    return state.Enable_Internet && state.Enable_Update;
}

std::string Conf_Display_Name(const std::string& name)
{
    // For example, "Plant A " ends in a blank and "Plant  A" holds two in a row, so both are
    // quoted; an empty name shows as a pair of quotes.
    const bool hidden_blank = name.empty() || Is_Blank_Char(name.front()) || Is_Blank_Char(name.back()) ||
                              name.find("  ") != std::string::npos;
    return hidden_blank ? '"' + name + '"' : name;
}

Conf_Labels Conf_Label_Texts(const Program_State& state, const Message_Catalogue& catalogue)
{
    if (!state.Conf_Dir.empty())
        return {catalogue.Get(11), Conf_Display_Name(state.Conf_Name)};
    return {catalogue.Get(9), catalogue.Get(10)};
}

bool Open_Configuration(Program_State& state, const std::string& name)
{
    // Nothing is assigned before this check, so a rejected name leaves every field as it was.
    if (!Is_Entry_Name(name))
        return false;
    state.Conf_Name = name;
    state.Conf_Dir = Join_Path(state.Projects_Dir, name);
    Set_Files(state);
    return true;
}
