#include "Tool_Options.h"

#include "Command_Line.h"

#include <algorithm>

namespace {

const Option_Spec Table[] = {
    {"--batch", nullptr, nullptr, "run the update without a window, printing its progress"},
    {"--verify", nullptr, nullptr, "compare the device with the files without writing (PORT CAN_INDEX FIRMWARE_FILE|- PROJECT_FOLDER/|-)"},
    {"--read", nullptr, nullptr, "read the device's images and firmware into files (PORT CAN_INDEX OUT_FOLDER/)"},
    {"--json", nullptr, nullptr, "with --batch, --verify or --read: JSON events on standard output, text on standard error"},
    {"--repeat", nullptr, nullptr, "with --batch or --verify: one device after another, Enter starts the next, q ends"},
    {"--log", nullptr, "FILE", "append the record of each run to FILE instead of LOG/updates.jsonl"},
    {"--no-log", nullptr, nullptr, "record nothing"},
    {"--trace", nullptr, "FILE", "write every line sent to the adapter and every chunk received to FILE"},
    {"--workspace", nullptr, "DIR", "the workspace folder (LOG, and master/Sim209xx.sim for Write Firmware)"},
    {"--version", nullptr, nullptr, "print the program's name and version, then end"},
    {"--help", "-h", nullptr, "print this help, then end"},
};

Tool_Command Refused(Tool_Command c, std::string error)
{
    c.action = Tool_Action::Usage_Error;
    c.error = std::move(error);
    return c;
}

} // namespace

std::span<const Option_Spec> Tool_Option_Table()
{
    return Table;
}

Tool_Command Read_Tool_Command_Line(const std::vector<std::string>& args)
{
    const Parsed_Options options = Parse_Options(args, Table);
    Tool_Command c;
    // A script that asked for JSON gets its usage error as JSON too, whatever else is wrong.
    const auto options_end = std::find(args.begin(), args.end(), std::string("--"));
    c.json = std::find(args.begin(), options_end, std::string("--json")) != options_end;
    if (!options.error.empty()) return Refused(c, options.error);
    c.positional = options.positional;
    // "--batch 'COM3 8 FW ...'": the arguments of the run handed over as one string.
    if (c.positional.size() == 1 && c.positional[0].find_first_of(" \t\"") != std::string::npos)
        c.positional = Split_Command_Line(c.positional[0]);
    c.workspace = options.Value("--workspace");
    c.repeat = options.Has("--repeat");
    c.no_log = options.Has("--no-log");
    c.log_file = options.Value("--log");
    c.trace_file = options.Value("--trace");
    if (options.Has("--help")) {
        c.action = Tool_Action::Help;
        return c;
    }
    if (options.Has("--version")) {
        c.action = Tool_Action::Version;
        return c;
    }
    const int modes = options.Has("--batch") + options.Has("--verify") + options.Has("--read");
    if (modes > 1) return Refused(c, "--batch, --verify and --read exclude each other");
    if (options.Has("--batch")) c.action = Tool_Action::Batch;
    if (options.Has("--verify")) c.action = Tool_Action::Verify;
    if (options.Has("--read")) c.action = Tool_Action::Read;
    if (c.json && modes == 0) return Refused(c, "--json works with --batch, --verify or --read");
    if (c.repeat && c.action != Tool_Action::Batch && c.action != Tool_Action::Verify)
        return Refused(c, "--repeat works with --batch or --verify");
    if (c.no_log && !c.log_file.empty()) return Refused(c, "--log and --no-log exclude each other");
    return c;
}

std::string Tool_Usage()
{
    return "Usage: CAN_20958_Update [OPTION]... [PORT CAN_INDEX FW FR PW PR FIRMWARE_FILE PROJECT_FOLDER/]\n"
           "       CAN_20958_Update --verify [OPTION]... PORT CAN_INDEX FIRMWARE_FILE|- PROJECT_FOLDER/|-\n"
           "       CAN_20958_Update --read [OPTION]... PORT CAN_INDEX OUT_FOLDER/\n"
           "Writes firmware and configuration images to a DU20958 converter through a USB-to-CAN adapter.\n"
           "Without arguments it opens the manual window; with the eight arguments it runs the update\n"
           "by itself in a small window, or without any window after --batch. --verify compares the\n"
           "device with the files (- skips a part) and --read saves bank_PG.bin, bank_Polls.bin and\n"
           "firmware.bin; neither writes to the device, and both start its application at the end.\n\n"
           "  PORT          ttyUSB0 (opened as /dev/ttyUSB0) or an absolute path\n"
           "  CAN_INDEX     0 scans the bit rates; 1..11 = 5000 .. 1000000 bit/s (8 = 250000)\n"
           "  FW FR PW PR   write firmware / read it back / write bank_PG.bin and bank_Polls.bin /\n"
           "                read them back; NO skips the step (--batch refuses any other word)\n\n"
           "Options (anywhere on the line):\n"
           + Options_Help(Table)
           + "\nEach run appends one JSON line to LOG/updates.jsonl in the workspace.\n"
             "Exit status with --batch, --verify and --read:\n"
             "  0 every requested step ended OK        3 the port or the adapter failed\n"
             "  1 a step failed on the device          4 no device answered\n"
             "  2 wrong usage                          5 the device differs from the file (read-back, verify)\n"
             "  6 stopped by SIGINT, SIGTERM or SIGHUP after the block in hand (a second signal ends it at once)\n";
}
