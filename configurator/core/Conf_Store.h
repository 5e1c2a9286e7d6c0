#pragma once
// The configurations under PROJECTS: one folder each, named by the configuration.
#include "Program_State.h"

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
