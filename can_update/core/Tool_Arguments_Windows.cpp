#include "Update_Args.h"

#include "Command_Line.h"
#include "Wide_Text.h"

#include <windows.h>

// The C library would read the line by its own rule, in which a backslash before a quote
// escapes it: the folder "C:\...\bin\" would swallow its closing quote. The tool's rule keeps it.
std::vector<std::string> Tool_Arguments(int, char**)
{
    const std::string line = Utf8_Text(::GetCommandLineW());
    std::vector<std::string> args = Split_Command_Line(After_Program_Name(line));
    std::vector<char*> pointers;
    for (std::string& a : args) pointers.push_back(a.data());
    return Program_Arguments(static_cast<int>(pointers.size()), pointers.data(), 0);
}
