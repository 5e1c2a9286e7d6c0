// Registers the image commands, whose functions take argc/argv (the arguments after the name).
#include "Cmd_Compile.h"
#include "Cmd_Dump.h"
#include "Commands.h"

#include <vector>

namespace {

// Adapts an argc/argv function to the registry's signature: the arguments are copied so non-const
// char* can point into them, and argv ends with a null pointer as main's does; the copy outlives
// the call.
int Call(int (*run)(int, char**), const Command_Args& args)
{
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    return run(static_cast<int>(copy.size()), argv.data());
}

// The given streams are ignored; these commands write to std::cout and std::cerr themselves.
int Run_Compile(const Command_Args& args, std::ostream&, std::ostream&) { return Call(Cmd_Compile, args); }
int Run_Dump(const Command_Args& args, std::ostream&, std::ostream&) { return Call(Cmd_Dump, args); }

const Register_Command compile_command{"compile", "[--strict] DIR",
                                       "build DIR/bin/bank_PG.bin and DIR/bin/bank_Polls.bin from DIR's XML files; "
                                       "warn of values the device does not get as written (--strict: refuse them)",
                                       &Run_Compile};
const Register_Command dump_command{"dump", "[--json] FILE...", "decode device images", &Run_Dump};

} // namespace
