#pragma once
// Sub-commands of struttorc. Each lives in its own Cmd_*.cpp and registers itself with one
// line there:
//     static const Register_Command reg{"name", "ARGS", "what it does", &Run_Function};
#include "Workspace.h"

#include <iosfwd>
#include <optional>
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

// The folder of a configuration as a command's argument names it: a path to a folder, else
// the name of a configuration of the workspace ("Plant A pumps"). Nothing when it is neither;
// `error` then says why, with "did you mean" for a near name.
std::optional<std::string> Configuration_Folder(const std::string& arg, std::string& error);

struct Register_Command {
    Register_Command(const char* name, const char* usage, const char* summary,
                     int (*run)(const Command_Args&, std::ostream&, std::ostream&))
    {
        Command_Registry().push_back({name, usage, summary, run});
    }
};
