// The start-up of the main window without the window. Apart from Program_State.cpp because it
// reads the settings file, which itself fills a Program_State: neither file needs the other.
#include "Start_Up.h"

#include "Blank_Trim.h"
#include "Entry_Name.h"
#include "Language_Code.h"
#include "Language_List.h"
#include "File_Entry.h"
#include "Path_Text.h"
#include "Settings_File.h"
#include "Text_Fill.h"
#include "ULanguage.h"

#include <filesystem>

namespace fs = std::filesystem;

std::vector<std::string> Start_Up(Program_State& state, Message_Catalogue& catalogue, const std::string& program_dir)
{
    return Start_Up(state, catalogue, program_dir, Portable_Workspace(program_dir));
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
