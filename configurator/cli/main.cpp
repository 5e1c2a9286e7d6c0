// struttorc: the configurator's command-line tools. Usage: struttorc [OPTION]... COMMAND [ARGS...]
#include "Commands.h"

#include "Program_Options.h"
#include "Project_Version.h"
#include "Temp_Files.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <sstream>

std::vector<Command>& Command_Registry()
{
    static std::vector<Command> commands;
    return commands;
}

namespace {

const Option_Spec Global_Options[] = {
    {"--workspace", nullptr, "DIR", "the workspace of the configurator to work in"},
    {"--version", nullptr, nullptr, "print the program's name and version, then end"},
    {"--help", "-h", nullptr, "print this help, then end"},
};

Workspace The_Workspace;

std::string Command_Line_Of(const Command& c)
{
    return std::string(c.name) + (*c.usage ? " " : "") + c.usage;
}

void Usage(std::ostream& out)
{
    std::vector<Command> commands = Command_Registry();
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
    out << "Usage: struttorc [OPTION]... COMMAND [ARGS...]\n\nCommands:\n";
    for (const Command& c : commands)
        out << "  " << Command_Line_Of(c) << "\n      " << c.summary << "\n";
    out << "  help\n      print this help\n\nOptions:\n" << Options_Help(Global_Options)
        << "\n'struttorc COMMAND --help' describes one command.\n";
}

// The options a command takes are the ones its usage line names ("[--json] FILE...").
bool Command_Takes(const Command& c, const std::string& arg)
{
    const std::string name = arg.substr(0, arg.find('='));
    std::istringstream words(c.usage);
    for (std::string word; words >> word;) {
        word.erase(std::remove_if(word.begin(), word.end(), [](char ch) { return ch == '[' || ch == ']'; }),
                   word.end());
        std::istringstream alternatives(word);
        for (std::string w; std::getline(alternatives, w, '|');)
            if (w.substr(0, w.find('=')) == name)
                return true;
    }
    return false;
}

// --help for any command, and an unknown option refused before the command could take it
// for a file name. "--" ends the options; it is not passed on.
int Run_Command(const Command& c, const Command_Args& given)
{
    Command_Args args;
    bool options_end = false;
    for (const std::string& a : given) {
        if (!options_end && a == "--") {
            options_end = true;
            continue;
        }
        if (!options_end && (a == "--help" || a == "-h")) {
            std::cout << "Usage: struttorc " << Command_Line_Of(c) << "\n  " << c.summary << "\n";
            return 0;
        }
        if (!options_end && a.size() > 1 && a[0] == '-' && !Command_Takes(c, a)) {
            std::cerr << "struttorc " << c.name << ": unknown option " << a.substr(0, a.find('='))
                      << "\nUsage: struttorc " << Command_Line_Of(c) << "\n";
            return 2;
        }
        args.push_back(a);
    }
    try {
        return c.run(args, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "struttorc " << c.name << ": " << e.what() << "\n";
        return 1;
    }
}

} // namespace

const Workspace& Struttorc_Workspace()
{
    return The_Workspace;
}

int main(int argc, char** argv)
{
    // A run ended by a signal leaves none of its temporary files behind.
    Remove_Temp_Files_On_Signals();
    const Parsed_Options options =
        Parse_Options(std::vector<std::string>(argv + 1, argv + argc), Global_Options, true);
    if (!options.error.empty()) {
        std::cerr << "struttorc: " << options.error << "\nTry 'struttorc --help'.\n";
        return 2;
    }
    if (options.Has("--help") || (!options.positional.empty() && options.positional[0] == "help")) {
        Usage(std::cout);
        return 0;
    }
    if (options.Has("--version")) {
        std::cout << "struttorc " << Project_Version << "\n";
        return 0;
    }
    if (options.positional.empty()) {
        Usage(std::cerr);
        return 2;
    }
    The_Workspace = Choose_Workspace(Program_Folder(), options.Value("--workspace"));
    const std::string& name = options.positional[0];
    for (const Command& c : Command_Registry())
        if (name == c.name)
            return Run_Command(c, Command_Args(options.positional.begin() + 1, options.positional.end()));
    std::cerr << "struttorc: unknown command \"" << name << "\"\n\n";
    Usage(std::cerr);
    return 2;
}
