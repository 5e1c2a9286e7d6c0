#pragma once
// The update tool's command line: the options (one table, they may stand anywhere) and the
// positional arguments of the runs, which stay as the configurator passes them.
#include "Program_Options.h"

#include <span>
#include <string>
#include <vector>

enum class Tool_Action {
    Window,  // the manual window, or the automatic run with the window when arguments are given
    Batch,   // --batch: the automatic run without a window
    Verify,  // --verify: compare the device with files, write nothing
    Read,    // --read: read the device into files
    Help,
    Version,
    Usage_Error,
};

struct Tool_Command {
    Tool_Action action = Tool_Action::Window;
    std::vector<std::string> positional; // the run's arguments
    std::string workspace;               // --workspace DIR, else empty
    std::string error;                   // with Usage_Error
    bool json = false;                   // --json (also seen on a line with a usage error)
    bool repeat = false;                 // --repeat
    bool no_log = false;                 // --no-log
    std::string log_file;                // --log FILE, else empty
    std::string trace_file;              // --trace FILE, else empty
};

std::span<const Option_Spec> Tool_Option_Table();

// `args` are the program's arguments after its name, as Program_Arguments gives them.
Tool_Command Read_Tool_Command_Line(const std::vector<std::string>& args);

// The --help text.
std::string Tool_Usage();
