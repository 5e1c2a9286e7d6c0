#pragma once
// Sub-commands of struttorc. Each lives in its own Cmd_*.cpp and registers itself with one
// line there:
//     static const Register_Command reg{"name", "ARGS", "what it does", &Run_Function};
#include "Workspace.h"

#include <iosfwd>
#include <string>
#include <vector>

using Command_Args = std::vector<std::string>; // the arguments after the command's name

struct Command {
    const char* name;
    const char* usage;   // the arguments, for the help text
    const char* summary; // one line
    int (*run)(const Command_Args& args, std::ostream& out, std::ostream& err);
};

// Commands in registration order; main() sorts them by name for the help text.
std::vector<Command>& Command_Registry();

// The workspace struttorc works in: the configurator's own, or --workspace DIR.
const Workspace& Struttorc_Workspace();

struct Register_Command {
    Register_Command(const char* name, const char* usage, const char* summary,
                     int (*run)(const Command_Args&, std::ostream&, std::ostream&))
    {
        Command_Registry().push_back({name, usage, summary, run});
    }
};
