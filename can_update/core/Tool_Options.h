#pragma once
// The update tool's command line: the options (one table, they may stand anywhere) and the
// eight positional arguments of the automatic run, which stay as the configurator passes them.
#include "Program_Options.h"

#include <span>
#include <string>
#include <vector>

enum class Tool_Action {
    Window,  // the manual window, or the automatic run with the window when arguments are given
    Batch,   // --batch: the automatic run without a window
    Help,
    Version,
    Usage_Error,
};

struct Tool_Command {
    Tool_Action action = Tool_Action::Window;
    std::vector<std::string> positional; // the automatic run's arguments
    std::string workspace;               // --workspace DIR, else empty
    std::string error;                   // with Usage_Error
};

std::span<const Option_Spec> Tool_Option_Table();

// `args` are the program's arguments after its name, as Program_Arguments gives them.
Tool_Command Read_Tool_Command_Line(const std::vector<std::string>& args);

// The --help text.
std::string Tool_Usage();
