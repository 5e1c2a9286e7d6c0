#pragma once
// The configurations under PROJECTS: one folder each, named by the configuration.
#include "Program_State.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Catalogue entries of the names and folders that Create_Configuration refuses beyond 105 to 107.
namespace Conf_Name_Entry {
inline constexpr int Hidden = 862;              // begins with a dot
inline constexpr int Control_Character = 863;   // a line break, a tab, another control character
inline constexpr int Bidi_Control = 864;        // a right-to-left override and its kin
inline constexpr int Folder_Problem = 865;      // %1: the PROJECTS folder, %2: the system's reason
} // namespace Conf_Name_Entry

// Creates the folder of a new configuration and its "bin" folder. Returns 0 on success, else
// the catalogue entry of the error: 107 empty name, 106 the folder exists, 105 not creatable
// (including a name that is not a single folder name or holds a double quote), 862 a name
// that begins with a dot (hidden: no list would show it), 863 a control character, 864 a
// character that changes the direction of writing (a name shown as another text), all
// refused before anything is created; 865 when `projects_dir` is the cause (read-only, not a
// folder, full), with the system's reason in `why`.
int Create_Configuration(const std::string& projects_dir, const std::string& name, std::string* why = nullptr);

// Create_Configuration, then the new configuration becomes the active one.
int New_Configuration(Program_State& state, const std::string& name, std::string* why = nullptr);

// What the user reads for an error of Create_Configuration: the entry's text (`catalogue`
// gives it), with the folder and the reason in an 865.
std::string Create_Error_Text(int entry, const std::string& projects_dir, const std::string& why,
                              const std::function<std::string(int entry)>& catalogue);

// Why the configurations in `projects_dir` cannot be listed: a folder on its way that is no
// folder, cannot be entered or read, or is a loop of links, named with the reason; nothing
// when it can be listed or does not exist yet (a new workspace).
std::optional<std::string> Projects_Folder_Problem(const std::string& projects_dir);

// The configuration folders (not hidden, no plain files), sorted without regard to case.
std::vector<std::string> Load_Existing_Configuration(const std::string& projects_dir);

// Index of the first entry equal to `snc` ignoring case, or -1.
int Search_Open_Conf(const std::vector<std::string>& sl, const std::string& snc);

// The active configuration's name as the open window derives it from Conf_Dir.
std::string Active_Conf_Name(const Program_State& state);

// The entry the open window preselects: the active configuration, else the first, else -1.
int Preselect_Conf(const std::vector<std::string>& sl, const std::string& active_name);

// The name among `names` that `typed` most likely meant: one equal but for letter case, else
// the nearest by edits (insert, delete or change a letter, case aside) within a quarter of
// the name's length (at least 1, at most 3). Nothing when none is that near.
std::optional<std::string> Nearest_Name(const std::vector<std::string>& names, const std::string& typed);

// The folder a command's argument names: a path to an existing folder as given, else the
// configuration of that name in `projects_dir`. Nothing when it is neither; `error` then says
// so, naming the PROJECTS folder and a near name ("did you mean").
std::optional<std::string> Find_Configuration(const std::string& projects_dir, const std::string& arg,
                                              std::string& error);

// Refuses `target` as the place for an export of the configuration in `conf_dir` when it is one
// of the configuration's own files (ParGen.xml, var.xml, var2.xml, bin/bank_PG.bin,
// bin/bank_Polls.bin), or would become one: the same file by identity (whatever path or link
// leads to it), or a new file of such a name (letter case aside) in that folder. Throws
// std::runtime_error naming both.
void Refuse_Own_File(const std::string& conf_dir, const std::filesystem::path& target);
