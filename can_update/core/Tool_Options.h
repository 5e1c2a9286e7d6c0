#pragma once
// The update tool's command line: the options (one table, they may stand anywhere) and the
// run's arguments, given either by name (--port, --bitrate, --firmware, --project, ...) or as
// the positional arguments that the configurator passes.
#include "Candump_Log.h"
#include "Program_Options.h"

#include <span>
#include <string>
#include <vector>

enum class Tool_Action {
    Window,  // the manual window, or the automatic run with the window when arguments are given
    Batch,   // --batch: the automatic run without a window
    Verify,  // --verify: compare the device with files, write nothing
    Read,    // --read: read the device into files
    List_Ports,  // --list-ports: the ports as the window lists them
    Help,
    Version,
    Usage_Error,
};

struct Tool_Command {
    Tool_Action action = Tool_Action::Window;
    // The run's arguments in their positional form, also when they were given by name, so
    // that every run reads them one way.
    std::vector<std::string> positional;
    std::string workspace;               // --workspace DIR, else empty
    std::string error;                   // with Usage_Error
    bool json = false;                   // --json (also seen on a line with a usage error)
    bool repeat = false;                 // --repeat
    bool no_log = false;                 // --no-log
    bool quiet = false;                  // -q: only the result and the errors
    bool verbose = false;                // -v: also the search's bit rates and the retries
    std::string log_file;                // --log FILE, else empty
    std::string trace_file;              // --trace FILE, else empty
    Trace_Format trace_format = Trace_Format::Text;  // --trace-format
    bool force_write = false;            // --force-write: write also what the device already holds
};

std::span<const Option_Spec> Tool_Option_Table();

// `args` are the program's arguments after its name, as Program_Arguments gives them.
Tool_Command Read_Tool_Command_Line(const std::vector<std::string>& args);

// The --help text.
std::string Tool_Usage();
