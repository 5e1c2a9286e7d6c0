#pragma once
// The update tool's eight positional arguments.
#include <string>
#include <vector>

struct UpdateArgs {
    bool Given = false;          // any argument at all: automatic mode
    std::string PortArg;
    int CanIndexArg = -1;        // -1 when not an integer
    bool DoFirmwareWrite = false;
    bool DoFirmwareRead = false;   // only with FW
    bool DoProjectWrite = false;
    bool DoProjectRead = false;    // only with PW
    std::string FirmwareFileArg;
    std::string ProjectDirArg;

    bool Requests_Something() const { return DoFirmwareWrite || DoProjectWrite; }
};

// An empty argument ends the list; at most eight are read.
UpdateArgs Parse_Update_Args(const std::vector<std::string>& args);

// The folder of the project images with its separator, to which the file names are appended:
// the configurator passes it so, but a folder given without one is taken too.
std::string Project_Folder(const std::string& project_dir_arg);

// The arguments a program received. The configurator may hand over the whole parameter
// string as one argument: a single argument with a blank or a quote is split by the
// shared command-line rule.
std::vector<std::string> Program_Arguments(int argc, char** argv, int first);

// The arguments this program was started with, after its name. Windows hands a program one
// command line, which is read here by the tool's own rule (a backslash is an ordinary
// character, so a quoted folder may end with one); elsewhere they are argv's.
std::vector<std::string> Tool_Arguments(int argc, char** argv);
