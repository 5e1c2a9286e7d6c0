#pragma once
// Options of the programs' command lines, read from a table, so every program answers
// --help, --version and an unknown option the same way and new options are one table row.
#include <map>
#include <span>
#include <string>
#include <vector>

struct Option_Spec {
    const char* name;        // "--workspace"
    const char* alias;       // "-h", or nullptr
    const char* value_name;  // "DIR" when the option takes a value, else nullptr
    const char* help;        // one line for the usage text
};

struct Parsed_Options {
    std::map<std::string, std::string> values; // by option name; a flag holds ""
    std::vector<std::string> positional;        // everything that is not an option, in order
    std::string error;                          // empty when the line was understood

    bool Has(const std::string& name) const { return values.count(name) != 0; }
    std::string Value(const std::string& name) const;
};

// Options may stand anywhere unless stop_at_positional is set (then the first positional
// argument and everything after it are positional, as for a sub-command). "--" ends the
// options. An argument that begins with "-" and is not in the table is an error, never a
// positional argument. A value follows its option as the next argument or after "="; a next
// argument that looks like an option is not taken as the value (give such a value after "=").
Parsed_Options Parse_Options(const std::vector<std::string>& args, std::span<const Option_Spec> table,
                             bool stop_at_positional = false);

// The table as lines of a usage text: "  -h, --help        what it does".
std::string Options_Help(std::span<const Option_Spec> table);

// The folder of the running program, found from the system, not from argv[0] or the
// current folder.
std::string Program_Folder();

// The file name of the program `base` on this system: "CAN_20958_Update" on Linux,
// "CAN_20958_Update.exe" on Windows.
std::string Executable_Name(const std::string& base);

// Whether a window can be shown: the display server of the chosen Qt platform is named in
// the environment, or the platform needs none (such as offscreen).
bool Display_Available();
