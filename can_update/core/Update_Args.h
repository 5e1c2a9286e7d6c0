#pragma once
// The update tool's eight positional arguments.
#include <optional>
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

// An empty argument ends the list; at most eight are read. The window's automatic mode reads
// its arguments so leniently: a word other than FW, FR, PW, PR means no, an index that is not a
// number searches nothing.
UpdateArgs Parse_Update_Args(const std::vector<std::string>& args);

// The same eight arguments after --batch, read strictly, so that a mistake is refused before the
// port is opened: exactly eight, a port, a CAN index (Parse_Can_Index), FW|NO FR|NO PW|NO PR|NO
// in any letter case, something requested, and no empty file or folder for a requested step.
// Nothing, with the reason, when they are not that.
std::optional<UpdateArgs> Parse_Batch_Args(const std::vector<std::string>& args, std::string& error);

// The CAN_INDEX of the command-line modes: 0 (search the bit rate) or the index of a bit rate
// (1..11). Nothing, with the reason, for anything else.
std::optional<int> Parse_Can_Index(const std::string& text, std::string& error);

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
