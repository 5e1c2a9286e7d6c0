// workspace: where the configurator keeps its files on this machine, so a user can find them.
#include "Commands.h"

#include "Program_State.h"

#include <ostream>

namespace {

// Prints the workspace folder with its mode, the settings file and the language folders in the
// order Window_Titles hands them to Rebuild_Catalogue; a workspace problem is printed instead,
// with exit 1.
int Show_Workspace(const Command_Args& args, std::ostream& out, std::ostream& err)
{
    if (!args.empty()) {
        err << "Usage: struttorc workspace\n";
        return 2;
    }
    const Workspace& w = Struttorc_Workspace();
    if (!w.Problem.empty()) {
        err << "struttorc workspace: " << w.Problem << "\n";
        return 1;
    }
    out << "workspace: " << w.Dir << " (" << Mode_Name(w.mode) << ")\n"
        << "settings: " << Join_Path(w.Settings_Dir, Settings_File_Name) << "\n"
        << "languages: " << Join_Path(w.Dir, "LANGUAGE");
    // The shared folder is shown only when one is set.
    if (!w.Shared_Language_Dir.empty())
        out << ", then " << w.Shared_Language_Dir;
    out << "\n";
    return 0;
}

const Register_Command workspace_command{"workspace", "", "print the folders of the workspace in use",
                                         &Show_Workspace};

} // namespace
