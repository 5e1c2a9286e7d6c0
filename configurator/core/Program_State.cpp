#include "Program_State.h"

#include "Blank_Trim.h"
#include "Entry_Name.h"
#include "Language_Code.h"
#include "Language_List.h"
#include "Path_Text.h"
#include "File_Entry.h"
#include "Settings_File.h"
#include "Text_Fill.h"
#include "ULanguage.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string Join_Path(const std::string& folder, const std::string& name)
{
    return folder + static_cast<char>(fs::path::preferred_separator) + name;
}

void Set_Files(Program_State& state)
{
    state.ParGen_File = Join_Path(state.Conf_Dir, "ParGen.xml");
    state.Var_File = Join_Path(state.Conf_Dir, "var.xml");
    state.Var2_File = Join_Path(state.Conf_Dir, "var2.xml");
}

void Apply_Setting_Defaults(Program_State& state)
{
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

std::vector<std::string> Start_Up(Program_State& state, Message_Catalogue& catalogue, const std::string& program_dir)
{
    return Start_Up(state, catalogue, program_dir, Portable_Workspace(program_dir));
}

std::vector<std::string> Language_Dirs(const Program_State& state)
{
    std::vector<std::string> dirs{state.Language_Dir};
    if (!state.Shared_Language_Dir.empty() && state.Shared_Language_Dir != state.Language_Dir)
        dirs.push_back(state.Shared_Language_Dir);
    return dirs;
}

std::vector<std::string> Start_Up(Program_State& state, Message_Catalogue& catalogue, const std::string& program_dir,
                                  const Workspace& workspace, const std::string& system_locale)
{
    std::vector<std::string> notices;
    std::string dir = program_dir;
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    state.Program_Dir = dir;
    state.Workspace_Dir = workspace.Dir;
    state.Workspace_Option = workspace.mode == Workspace::Mode::Chosen ? workspace.Dir : std::string();
    state.Settings_Path = Join_Path(workspace.Settings_Dir, Settings_File_Name);
    state.Shared_Language_Dir = workspace.Shared_Language_Dir;
    Create_Workspace_Folders(workspace);

    // One level only; a folder that cannot be created shows up later where it is used.
    std::string* targets[] = {&state.Master_Dir, &state.Projects_Dir, &state.Language_Dir};
    const char* names[] = {"MASTER", "PROJECTS", "LANGUAGE"};
    for (int i = 0; i < 3; ++i) {
        *targets[i] = Join_Path(state.Workspace_Dir, names[i]);
        std::error_code ec;
        if (!fs::is_directory(Path_Of(*targets[i]), ec))
            fs::create_directory(Path_Of(*targets[i]), ec);
    }

    state.Conf_Name.clear();
    std::error_code ec;
    if (!fs::exists(Path_Of(state.Settings_Path), ec)) {
        Apply_Setting_Defaults(state);
        std::vector<std::string> languages;
        for (const std::string& file : Create_Lang_List(Language_Dirs(state))) languages.push_back(Lang_Name(file));
        if (std::string system = Language_Of_Locale(system_locale, languages); !system.empty())
            state.Language = system;
    } else if (auto skipped = Read_Settings(state.Settings_Path, state))
        notices.push_back(std::move(*skipped));

    state.Main_Caption = Main_Caption_Text;
    state.SW_Code = SW_Code_Text;
    state.SW_Desc = SW_Desc_Text;

    if (auto skipped = Rebuild_Catalogue(catalogue, Language_Dirs(state), state.Language))
        notices.push_back(std::move(*skipped));
    // Said at once, not first when a save fails.
    for (const std::string& folder : {workspace.Dir, workspace.Settings_Dir}) {
        if (!Folder_Writable(folder)) {
            notices.push_back(Fill_Text(catalogue.Get(File_Entry::Workspace_Not_Writable), {folder}));
            break;
        }
    }

    // The name comes from a file that may have been edited: only a folder directly inside
    // PROJECTS can become the active configuration; any other value reads as a missing folder.
    const std::string last = Join_Path(state.Projects_Dir, state.Conf_Name);
    if (Is_Entry_Name(state.Conf_Name) && fs::is_directory(Path_Of(last), ec))
        state.Conf_Dir = last;
    else
        state.Conf_Dir.clear();

    Set_Files(state);
    return notices;
}

bool Version_Check_Enabled(const Program_State& state)
{
    return state.Enable_Internet && state.Enable_Update;
}

std::string Conf_Display_Name(const std::string& name)
{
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
    if (!Is_Entry_Name(name))
        return false;
    state.Conf_Name = name;
    state.Conf_Dir = Join_Path(state.Projects_Dir, name);
    Set_Files(state);
    return true;
}
