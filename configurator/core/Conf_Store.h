#pragma once
// The configurations under PROJECTS: one folder each, named by the configuration.
#include "Program_State.h"

#include <optional>
#include <string>
#include <vector>

// Creates the folder of a new configuration and its "bin" folder. Returns 0 on success, else
// the catalogue entry of the error: 107 empty name, 106 the folder exists, 105 not creatable
// (including a name that is not a single folder name or holds a double quote, refused
// before anything is created).
int Create_Configuration(const std::string& projects_dir, const std::string& name);

// Create_Configuration, then the new configuration becomes the active one.
int New_Configuration(Program_State& state, const std::string& name);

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
