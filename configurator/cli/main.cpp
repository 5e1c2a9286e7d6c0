// struttorc: the configurator's command-line tools.
#include "Cmd_Compile.h"
#include "Cmd_Dump.h"

#include <iostream>
#include <string_view>

namespace {

struct Command {
    std::string_view name;
    int (*run)(int argc, char** argv);
    std::string_view summary;
};

const Command Commands[] = {
    {"compile", Cmd_Compile, "compile DIR            build DIR/bin/bank_PG.bin and bank_Polls.bin"},
    {"dump", Cmd_Dump, "dump [--json] FILE...  decode device images"},
};

int Usage()
{
    std::cerr << "usage: struttorc COMMAND [ARGUMENTS]\n";
    for (const Command& c : Commands) std::cerr << "  " << c.summary << "\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return Usage();
    for (const Command& c : Commands)
        if (c.name == argv[1]) return c.run(argc - 2, argv + 2);
    std::cerr << "struttorc: unknown command \"" << argv[1] << "\"\n";
    return Usage();
}
