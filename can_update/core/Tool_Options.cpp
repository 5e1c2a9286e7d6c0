/*
 * Reads the update tool's command line into a Tool_Command. Parse_Options splits the arguments by
 * the one option table; Read_Tool_Command_Line then copies the switches, settles help, version and
 * the port listing first, checks which options may go together and, through Named_Arguments, turns
 * the named run options into the positional form that every run reads. Each refusal goes through
 * Refused, which keeps the fields read so far, such as json, next to the message. The same table
 * is handed out by Tool_Option_Table and listed in Tool_Usage.
 */
#include "Tool_Options.h"

#include "Bit_Rate_Option.h"
#include "Command_Line.h"
#include "Ports.h"

#include <algorithm>
#include <optional>

namespace {

// Read by Parse_Options and listed by Options_Help; the third field names the value that an option
// such as --port takes and is null for the plain switches.
const Option_Spec Table[] = {
    {"--batch", nullptr, nullptr, "run the update without a window, printing its progress"},
    {"--verify", nullptr, nullptr, "compare the device with the files without writing"},
    {"--read", nullptr, nullptr, "read the device's images and firmware into files"},
    {"--list-ports", nullptr, nullptr, "list the serial ports (name, adapter, stable path), then end"},
    {"--port", nullptr, "PORT", Port_Name_Help},
    {"--bitrate", nullptr, "RATE", "the device's CAN bit rate: 250000 or 250k, ..., or auto (the default)"},
    {"--firmware", nullptr, "FILE", "write this firmware; with --verify compare the device with it"},
    {"--project", nullptr, "DIR", "write bank_PG.bin and bank_Polls.bin of DIR; with --verify compare them"},
    {"--no-readback", nullptr, nullptr, "write without reading back and comparing"},
    {"--force-write", nullptr, nullptr, "write every image, also one the device already holds"},
    {"--output", nullptr, "DIR", "with --read: where bank_PG.bin, bank_Polls.bin and firmware.bin go"},
    {"--json", nullptr, nullptr, "JSON on standard output, one object per event or port; text on standard error"},
    {"--quiet", "-q", nullptr, "print only the result and the errors"},
    {"--verbose", "-v", nullptr, "also print each bit rate the search tries and each block tried again"},
    {"--repeat", nullptr, nullptr, "with --batch or --verify: one device after another (Enter: next, q: end)"},
    {"--log", nullptr, "FILE", "append the record of each run to FILE instead of LOG/updates.jsonl"},
    {"--no-log", nullptr, nullptr, "record nothing"},
    {"--trace", nullptr, "FILE", "write every line sent to the adapter and every chunk received to FILE"},
    {"--trace-format", nullptr, "FORMAT", "text (the default) or candump: the trace as CAN frames, candump -L log"},
    {"--workspace", nullptr, "DIR", "the workspace folder (LOG, and master/Sim209xx.sim for Write Firmware)"},
    {"--version", nullptr, nullptr, "print the program's name and version, then end"},
    {"--help", "-h", nullptr, "print this help, then end"},
};

// The options that give a run's arguments by name.
const char* const Named_Run_Options[] = {"--port", "--bitrate", "--firmware", "--project", "--no-readback", "--output"};

// The command comes by value with the fields already set, so a usage error still carries json and
// the other switches to the caller.
Tool_Command Refused(Tool_Command c, std::string error)
{
    c.action = Tool_Action::Usage_Error;
    c.error = std::move(error);
    return c;
}

// The first named run option on the line, or nullptr.
const char* First_Named(const Parsed_Options& o)
{
    // Checked in the order of Named_Run_Options: with both --firmware and --port given, the error
    // names "--port".
    for (const char* name : Named_Run_Options)
        if (o.Has(name)) return name;
    return nullptr;
}

// The named run options as the positional arguments of `action`: PORT CAN_INDEX FW FR PW PR
// FIRMWARE_FILE PROJECT_FOLDER/ for an update (with or without the window), PORT CAN_INDEX
// FIRMWARE_FILE|- PROJECT_FOLDER/|- for --verify, PORT CAN_INDEX OUT_FOLDER/ for --read.
std::optional<std::vector<std::string>> Named_Arguments(const Parsed_Options& o, Tool_Action action,
                                                        std::string& error)
{
    // The lambda returns std::nullopt, so `return refuse(...)` gives the function's empty optional
    // with `error` set.
    const auto refuse = [&](std::string why) {
        error = std::move(why);
        return std::nullopt;
    };
    // Every mode needs the port, so this comes before any mode-specific check.
    if (!o.Has("--port")) return refuse("--port PORT is missing (--list-ports shows the ports)");
    // Without --bitrate the CAN index is 0, the positional form's scan of the bit rates; on a bad
    // rate Can_Index_Of_Bit_Rate fills `error` itself.
    int index = 0;
    if (o.Has("--bitrate")) {
        const std::optional<int> given = Can_Index_Of_Bit_Rate(o.Value("--bitrate"), error);
        if (!given) return std::nullopt;
        index = *given;
    }
    const std::string port = o.Value("--port"), rate = std::to_string(index);
    const std::string firmware = o.Value("--firmware"), project = o.Value("--project");
    const bool read_back = !o.Has("--no-readback");
    // --read gives PORT CAN_INDEX OUT_FOLDER: "--read --port COM3 --output out" becomes {"COM3",
    // "0", "out"}.
    if (action == Tool_Action::Read) {
        if (!firmware.empty() || !project.empty())
            return refuse("--read saves into --output DIR; --firmware and --project are for writing and --verify");
        if (!read_back) return refuse("--no-readback works when writing");
        if (!o.Has("--output")) return refuse("--read needs --output DIR");
        return std::vector<std::string>{port, rate, o.Value("--output")};
    }
    // Past --read, --output is refused for --verify, --batch and the window alike.
    if (o.Has("--output")) return refuse("--output works with --read");
    if (action == Tool_Action::Verify) {
        if (!read_back) return refuse("--no-readback works when writing");
        if (firmware.empty() && project.empty()) return refuse("--verify needs --firmware FILE, --project DIR or both");
        // An empty file or folder becomes "-", the positional word for a comparison that is
        // skipped.
        return std::vector<std::string>{port, rate, firmware.empty() ? "-" : firmware, project.empty() ? "-" : project};
    }
    if (firmware.empty() && project.empty()) return refuse("Nothing to do: give --firmware FILE, --project DIR or both");
    // A step that is not asked for gets "-" in place of its file: an empty argument would end
    // the list for the window.
    const bool fw = !firmware.empty(), pw = !project.empty();
    // Both the window and --batch arrive here. With --firmware fw.sim alone the result is {PORT,
    // "0", "FW", "FR", "NO", "NO", "fw.sim", "-"}; with --no-readback, "FR" turns into "NO".
    return std::vector<std::string>{port,
                                    rate,
                                    fw ? "FW" : "NO",
                                    fw && read_back ? "FR" : "NO",
                                    pw ? "PW" : "NO",
                                    pw && read_back ? "PR" : "NO",
                                    fw ? firmware : "-",
                                    pw ? project : "-"};
}

} // namespace

std::span<const Option_Spec> Tool_Option_Table()
{
    return Table;
}

Tool_Command Read_Tool_Command_Line(const std::vector<std::string>& args)
{
    // A parse error is returned only after json is known, so it too is reported as JSON when asked
    // for.
    const Parsed_Options options = Parse_Options(args, Table);
    Tool_Command c;
    // A script that asked for JSON gets its usage error as JSON too, whatever else is wrong.
    const auto options_end = std::find(args.begin(), args.end(), std::string("--"));
    // --json is looked for in the raw arguments up to "--", since a word after it is positional;
    // this works even where Parse_Options failed.
    c.json = std::find(args.begin(), options_end, std::string("--json")) != options_end;
    if (!options.error.empty()) return Refused(c, options.error);
    // Only a single word holding a blank, tab or quote is split below, so a lone port name such as
    // COM3 stays as it is.
    c.positional = options.positional;
    // "--batch 'COM3 8 FW ...'": the arguments of the run handed over as one string.
    if (c.positional.size() == 1 && c.positional[0].find_first_of(" \t\"") != std::string::npos)
        c.positional = Split_Command_Line(c.positional[0]);
    // Copied before the mode is known, so that the early returns for help, version and errors
    // carry them too.
    c.workspace = options.Value("--workspace");
    c.repeat = options.Has("--repeat");
    c.no_log = options.Has("--no-log");
    c.quiet = options.Has("--quiet");
    c.verbose = options.Has("--verbose");
    c.log_file = options.Value("--log");
    c.trace_file = options.Value("--trace");
    c.force_write = options.Has("--force-write");
    // Help comes before version and the port listing, and neither is checked against the other
    // options on the line.
    if (options.Has("--help")) {
        c.action = Tool_Action::Help;
        return c;
    }
    if (options.Has("--version")) {
        c.action = Tool_Action::Version;
        return c;
    }
    if (options.Has("--list-ports")) {
        // Anything else on the line would be a run the user expects to happen.
        const bool alone = std::all_of(options.values.begin(), options.values.end(), [](const auto& v) {
            return v.first == "--list-ports" || v.first == "--json";
        });
        // "--list-ports --port COM3" is refused, as is any positional word next to --list-ports.
        if (!alone || !c.positional.empty()) return Refused(c, "--list-ports takes no other option than --json");
        c.action = Tool_Action::List_Ports;
        return c;
    }
    // Each bool adds as 0 or 1, so `modes` counts the mode options given; with none, the action
    // stays Window.
    const int modes = options.Has("--batch") + options.Has("--verify") + options.Has("--read");
    if (modes > 1) return Refused(c, "--batch, --verify and --read exclude each other");
    if (options.Has("--batch")) c.action = Tool_Action::Batch;
    if (options.Has("--verify")) c.action = Tool_Action::Verify;
    if (options.Has("--read")) c.action = Tool_Action::Read;
    // --list-ports has returned above, so --json here needs one of the three modes.
    if (c.json && modes == 0) return Refused(c, "--json works with --batch, --verify, --read or --list-ports");
    if (c.repeat && c.action != Tool_Action::Batch && c.action != Tool_Action::Verify)
        return Refused(c, "--repeat works with --batch or --verify");
    // Naming a log file while asking for no log is contradictory, so the pair is refused rather
    // than one silently winning.
    if (c.no_log && !c.log_file.empty()) return Refused(c, "--log and --no-log exclude each other");
    // Text is already the default, so only "candump" changes the format; any other word but "text"
    // is refused, and either word needs --trace FILE.
    if (options.Has("--trace-format")) {
        const std::string format = options.Value("--trace-format");
        if (format == "candump") c.trace_format = Trace_Format::Candump;
        else if (format != "text") return Refused(c, "--trace-format takes text or candump, not \"" + format + "\"");
        if (c.trace_file.empty()) return Refused(c, "--trace-format works with --trace FILE");
    }
    // Only the window and --batch write, so --force-write is kept for them.
    if (c.force_write && (c.action == Tool_Action::Verify || c.action == Tool_Action::Read))
        return Refused(c, "--force-write works when writing, not with --verify or --read");
    // Quiet and verbose are checked as a pair first, then both need a mode to print for.
    if (c.quiet && c.verbose) return Refused(c, "-q and -v exclude each other");
    if ((c.quiet || c.verbose) && modes == 0) return Refused(c, "-q and -v work with --batch, --verify or --read");
    // The run comes either from named options or from positional words, not both; the error names
    // the first named option and the first positional word.
    if (const char* named = First_Named(options)) {
        if (!c.positional.empty())
            return Refused(c, std::string("give the run either with --port, --bitrate, --firmware, --project or as "
                                          "positional arguments, not both (") +
                                  named + " and \"" + c.positional[0] + "\")");
        std::string error;
        // Named_Arguments gets the action settled above, so its checks and the form it builds
        // follow the mode; the window and --batch share the update form.
        const std::optional<std::vector<std::string>> named_args = Named_Arguments(options, c.action, error);
        if (!named_args) return Refused(c, error);
        c.positional = *named_args;
    }
    return c;
}

// Built from the same table as the parser, with the settable bit rates and the port example from
// the included helpers, so the help lists exactly the options that are read.
std::string Tool_Usage()
{
    return "Usage: CAN_20958_Update --batch --port PORT [--bitrate RATE] [--firmware FILE] [--project DIR]\n"
           "                        [--no-readback] [--force-write] [OPTION]...\n"
           "       CAN_20958_Update --verify --port PORT [--bitrate RATE] [--firmware FILE] [--project DIR]\n"
           "       CAN_20958_Update --read --port PORT [--bitrate RATE] --output DIR\n"
           "       CAN_20958_Update --list-ports [--json]\n"
           "Writes firmware and configuration images to a DU20958 converter through a USB-to-CAN adapter.\n"
           "--batch writes what --firmware and --project name, reading each back unless --no-readback;\n"
           "An image the device already holds byte for byte is not written again (--force-write writes it).\n"
           "--verify compares the device with them and --read saves bank_PG.bin, bank_Polls.bin and\n"
           "firmware.bin; neither writes to the device, and both start its application at the end.\n"
           "Without --batch the same options run the update in a small window; without any argument\n"
           "the manual window opens. RATE is the device's CAN bit rate in bit/s (250000 or 250k), or\n"
           "auto (the default) to search it; the adapter can be set to\n"
           "  " + Settable_Bit_Rates() + ".\n\n"
           "Examples:\n"
           "  CAN_20958_Update --batch --port " + std::string(Port_Example) + " --firmware zer20958.sim --project \"PROJECTS/Plant A/bin/\"\n"
           "      finds the device's bit rate, writes the firmware and both images, reads each back\n"
           "  CAN_20958_Update --verify --port " + std::string(Port_Example) + " --bitrate 250k --project \"PROJECTS/Plant A/bin/\"\n"
           "      compares the device's images with the files at 250000 bit/s, writing nothing\n\n"
           "The same runs with positional arguments (as Struttor passes them; not mixed with --port ...):\n"
           "  CAN_20958_Update [--batch] [OPTION]... PORT CAN_INDEX FW FR PW PR FIRMWARE_FILE PROJECT_FOLDER/\n"
           "  CAN_20958_Update --verify [OPTION]... PORT CAN_INDEX FIRMWARE_FILE|- PROJECT_FOLDER/|-\n"
           "  CAN_20958_Update --read [OPTION]... PORT CAN_INDEX OUT_FOLDER/\n"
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
