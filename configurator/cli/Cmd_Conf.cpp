// list and new: the configurations of the workspace, as the configurator's open and new
// windows know them.
#include "Commands.h"

#include "Conf_Store.h"
#include "Control_Chars.h"
#include "Path_Text.h"
#include "Program_State.h"
#include "ULanguage.h"

#include <filesystem>
#include <ostream>

namespace {

std::string Projects_Dir()
{
    return Join_Path(Struttorc_Workspace().Dir, "PROJECTS");
}

// An installed struttorc without a usable home has no workspace, and says so rather than
// looking for configurations beside itself.
bool Workspace_Usable(const char* command, std::ostream& err)
{
    const std::string& problem = Struttorc_Workspace().Problem;
    if (!problem.empty()) err << "struttorc " << command << ": " << problem << "\n";
    return problem.empty();
}

int List(const Command_Args& args, std::ostream& out, std::ostream& err)
{
    if (!args.empty()) {
        err << "Usage: struttorc list\n";
        return 2;
    }
    if (!Workspace_Usable("list", err)) return 1;
    // An empty list must mean "no configurations", never "could not look".
    if (const auto problem = Projects_Folder_Problem(Projects_Dir())) {
        err << "struttorc list: " << *problem << "\n";
        return 2;
    }
    for (const std::string& name : Load_Existing_Configuration(Projects_Dir())) out << name << "\n";
    return 0;
}

int New(const Command_Args& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1) {
        err << "Usage: struttorc new NAME\n";
        return 2;
    }
    if (!Workspace_Usable("new", err)) return 1;
    std::string why;
    if (!Create_Workspace_Folders(Struttorc_Workspace(), &why)) {
        err << "struttorc new: " << why << "\n";
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directory(Path_Of(Projects_Dir()), ec);
    const int entry = Create_Configuration(Projects_Dir(), args[0], &why);
    if (entry != 0) {
        Message_Catalogue catalogue;
        catalogue.Load_Builtin();
        const std::string text =
            Create_Error_Text(entry, Projects_Dir(), why, [&](int e) { return catalogue.Get(e); });
        // The folder's fault is the workspace's, as for list; a refused name is the argument's.
        if (entry == Conf_Name_Entry::Folder_Problem) {
            err << "struttorc new: \"" << Visible_Text(args[0]) << "\": " << text << "\n";
            return 2;
        }
        // The name as typed, but a control character in it must not act on the terminal.
        err << "struttorc new: \"" << Visible_Text(args[0]) << "\": " << text << " (in " << Projects_Dir() << ")\n";
        return 1;
    }
    out << "\"" << Join_Path(Projects_Dir(), args[0]) << "\": configuration \"" << args[0] << "\" created\n";
    return 0;
}

const Register_Command list_command{"list", "", "print the names of the configurations in the workspace", &List};
const Register_Command new_command{"new", "NAME", "create an empty configuration NAME in the workspace", &New};

} // namespace

std::optional<std::string> Configuration_Folder(const std::string& arg, std::string& error)
{
    std::error_code ec;
    if (!Struttorc_Workspace().Problem.empty() && !std::filesystem::is_directory(arg, ec)) {
        error = Struttorc_Workspace().Problem;
        return std::nullopt;
    }
    return Find_Configuration(Projects_Dir(), arg, error);
}
