#include "Tool_Options.h"

#include "Command_Line.h"

namespace {

const Option_Spec Table[] = {
    {"--batch", nullptr, nullptr, "run the update without a window, printing its progress"},
    {"--workspace", nullptr, "DIR", "the workspace folder (master/Sim209xx.sim for Write Firmware)"},
    {"--version", nullptr, nullptr, "print the program's name and version, then end"},
    {"--help", "-h", nullptr, "print this help, then end"},
};

} // namespace

std::span<const Option_Spec> Tool_Option_Table()
{
    return Table;
}

Tool_Command Read_Tool_Command_Line(const std::vector<std::string>& args)
{
    const Parsed_Options options = Parse_Options(args, Table);
    Tool_Command c;
    if (!options.error.empty()) {
        c.action = Tool_Action::Usage_Error;
        c.error = options.error;
        return c;
    }
    c.positional = options.positional;
    // "--batch 'COM3 8 FW ...'": the arguments of the run handed over as one string.
    if (c.positional.size() == 1 && c.positional[0].find_first_of(" \t\"") != std::string::npos)
        c.positional = Split_Command_Line(c.positional[0]);
    c.workspace = options.Value("--workspace");
    if (options.Has("--help"))
        c.action = Tool_Action::Help;
    else if (options.Has("--version"))
        c.action = Tool_Action::Version;
    else if (options.Has("--batch"))
        c.action = Tool_Action::Batch;
    return c;
}

std::string Tool_Usage()
{
    return "Usage: CAN_20958_Update [OPTION]... [PORT CAN_INDEX FW FR PW PR FIRMWARE_FILE PROJECT_FOLDER/]\n"
           "Writes firmware and configuration images to a DU20958 converter through a USB-to-CAN adapter.\n"
           "Without arguments it opens the manual window; with the eight arguments it runs the update\n"
           "by itself in a small window, or without any window after --batch.\n\n"
           "  PORT          ttyUSB0 (opened as /dev/ttyUSB0) or an absolute path\n"
           "  CAN_INDEX     0 scans the bit rates; 1..11 = 5000 .. 1000000 bit/s (8 = 250000)\n"
           "  FW FR PW PR   write firmware / read it back / write bank_PG.bin and bank_Polls.bin /\n"
           "                read them back; any other word (e.g. NO) skips the step\n\n"
           "Options:\n"
           + Options_Help(Table)
           + "\nExit status with --batch: 0 every requested step ended OK; 1 a step failed, the device\n"
             "was not found or the adapter failed; 2 a usage error.\n";
}
