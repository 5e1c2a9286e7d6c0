// struttorc: the configurator's command-line tools. Usage: struttorc COMMAND [ARGS...]
#include "Commands.h"

#include <algorithm>
#include <cstring>
#include <iostream>

std::vector<Command>& Command_Registry()
{
    static std::vector<Command> commands;
    return commands;
}

namespace {

void Usage(std::ostream& out)
{
    std::vector<Command> commands = Command_Registry();
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
    out << "Usage: struttorc COMMAND [ARGS...]\n\nCommands:\n";
    for (const Command& c : commands)
        out << "  " << c.name << " " << c.usage << "\n      " << c.summary << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help")) {
        Usage(argc < 2 ? std::cerr : std::cout);
        return argc < 2 ? 2 : 0;
    }
    for (const Command& c : Command_Registry()) {
        if (std::strcmp(c.name, argv[1]) == 0) {
            try {
                return c.run(Command_Args(argv + 2, argv + argc), std::cout, std::cerr);
            } catch (const std::exception& e) {
                std::cerr << "struttorc " << c.name << ": " << e.what() << "\n";
                return 1;
            }
        }
    }
    std::cerr << "struttorc: unknown command \"" << argv[1] << "\"\n\n";
    Usage(std::cerr);
    return 2;
}
