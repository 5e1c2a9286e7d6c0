#pragma once
#include "Program_State.h"
#include "Workspace.h"

#include <string>
#include <vector>

class Message_Catalogue;

// The start-up of the main window without the window: workspace folders, settings file,
// catalogue for the language, the last configuration re-opened, file paths set.
// Returns why a settings or language file that is there was skipped (not a regular file,
// too large), one text each, for the window to show. Without a settings file the language is
// that of `system_locale` ("it_IT.UTF-8") when a language file for it exists, else English.
std::vector<std::string> Start_Up(Program_State& state, Message_Catalogue& catalogue, const std::string& program_dir,
                                  const Workspace& workspace, const std::string& system_locale = {});
// The same with the portable workspace beside the program.
std::vector<std::string> Start_Up(Program_State& state, Message_Catalogue& catalogue, const std::string& program_dir);
