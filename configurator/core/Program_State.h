#pragma once
// The program-wide values that the configurator's windows share.
#include <string>
#include <vector>

class Message_Catalogue;

struct Program_State {
    std::string Program_Dir;   // folder of the program, no trailing separator
    std::string Workspace_Dir; // MASTER, PROJECTS and LANGUAGE live here (Program_Dir when portable)
    std::string Workspace_Option; // the --workspace folder, handed on to the update tool; else empty
    std::string Settings_Path;    // Struttor.xml
    std::string Shared_Language_Dir; // shipped languages of an installed program; else empty
    std::string Master_Dir;
    std::string Projects_Dir;
    std::string Language_Dir;
    std::string Conf_Name;
    std::string Conf_Dir;      // empty while no configuration is active
    std::string ParGen_File;
    std::string Var_File;
    std::string Var2_File;
    std::string Last_IP_Address;
    int Update_Option = 0;
    bool Read_Back = false;
    std::string Language;
    bool Enable_Internet = false;
    bool Enable_Update = false;
    bool Jump_Field_Tables = false;
    bool Double_Click_Auto_Size = false;
    std::string Last_Port;     // the update window's chosen port by its stable name; empty: none chosen
    std::string Main_Caption;
    std::string SW_Code;
    std::string SW_Desc;
};

inline constexpr const char* Main_Caption_Text = "Vardelo - Configurator DU20958 - CAN / Modbus Master ";
inline constexpr const char* SW_Code_Text = "DU20958";
inline constexpr const char* SW_Desc_Text = "CAN / Modbus Master - Converter";
inline constexpr const char* Settings_File_Name = "Struttor.xml";

// Joins with the native separator.
std::string Join_Path(const std::string& folder, const std::string& name);

// The three file paths of the active configuration, from Conf_Dir.
void Set_Files(Program_State& state);

// Where languages are looked for: the workspace's LANGUAGE first, then the shipped ones.
std::vector<std::string> Language_Dirs(const Program_State& state);

// The values a missing settings file gives.
void Apply_Setting_Defaults(Program_State& state);

// Whether the periodic version check runs.
bool Version_Check_Enabled(const Program_State& state);

// A configuration's name as the windows show it: in double quotes when a blank in it would
// not be seen (at either end, two in a row, or nothing but blanks), so that "Plant A" and
// "Plant A " look different. A name never holds a double quote, so the quotes are unambiguous.
std::string Conf_Display_Name(const std::string& name);

// Texts of the main window's two configuration labels: entry 11 and the name (as
// Conf_Display_Name shows it) while a configuration is active, else entries 9 and 10.
struct Conf_Labels {
    std::string first;
    std::string second;
};
Conf_Labels Conf_Label_Texts(const Program_State& state, const Message_Catalogue& catalogue);

// Makes `name` the active configuration (the open window's pick). An empty name means
// nothing was picked, and a name that is not one folder name picks nothing either: false,
// and nothing changes.
bool Open_Configuration(Program_State& state, const std::string& name);
