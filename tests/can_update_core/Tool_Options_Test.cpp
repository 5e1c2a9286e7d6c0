/*
 * Exercises Read_Tool_Command_Line, which turns the arguments after the program name into a
 * Tool_Command: the action, the positional arguments of the run and the option fields, or a usage
 * error with its message. Named options such as --port and --firmware are rewritten into the same
 * eight positional arguments the older form takes, so each run reads one shape. Bit-rate text is
 * mapped to a list index by Can_Index_Of_Bit_Rate, and the help from Tool_Usage is checked by
 * parsing its own examples back.
 */
#include "Tool_Options.h"
#include "Ports.h"

#include "Bit_Rate_Option.h"
#include "Command_Line.h"

#include <gtest/gtest.h>

using Args = std::vector<std::string>;

TEST(Tool_Options, Table_Of_Command_Lines)
{
    // The eight positional arguments: port, rate index, the four step words (a step left out is
    // NO), the firmware file and the project folder.
    const Args eight{"ttyUSB0", "8", "FW", "FR", "NO", "NO", "/m/fw.sim", "/p/bin/"};
    Args batch_last = eight;
    batch_last.push_back("--batch");
    // Each case gives the expected action, positional arguments and workspace; with no action
    // option the window is chosen, and it still receives the positional arguments.
    const struct {
        Args args;
        Tool_Action action;
        Args positional;
        // workspace comes from --workspace DIR and stays empty when not given.
        std::string workspace;
    } cases[] = {
        {{}, Tool_Action::Window, {}, ""},
        {eight, Tool_Action::Window, eight, ""},
        {{"--batch", "ttyUSB0", "8", "FW", "FR", "NO", "NO", "/m/fw.sim", "/p/bin/"}, Tool_Action::Batch, eight, ""},
        // Options may stand anywhere, so later ones can be added without moving the eight.
        {batch_last, Tool_Action::Batch, eight, ""},
        {{"--workspace", "/ws", "ttyUSB0"}, Tool_Action::Window, {"ttyUSB0"}, "/ws"},
        // The run's arguments handed over as one string, as a shell script may pass them.
        {{"--batch", "ttyUSB0 8 FW FR NO NO \"/m/fw.sim\" \"/p/bin/\""}, Tool_Action::Batch, eight, ""},
        {{"-h", "ttyUSB0"}, Tool_Action::Help, {"ttyUSB0"}, ""},
        {{"--version"}, Tool_Action::Version, {}, ""},
        {{"--help", "--version"}, Tool_Action::Help, {}, ""},
    };
    for (const auto& c : cases) {
        std::string trace;
        // Brackets around each argument make empty arguments and embedded spaces visible in a
        // failure's trace.
        for (const std::string& a : c.args) trace += "[" + a + "]";
        SCOPED_TRACE(trace);
        const Tool_Command t = Read_Tool_Command_Line(c.args);
        EXPECT_EQ(t.action, c.action) << t.error;
        EXPECT_EQ(t.positional, c.positional);
        EXPECT_EQ(t.workspace, c.workspace);
    }
}

TEST(Tool_Options, Unknown_Options_Are_Usage_Errors_Never_Ports)
{
    // A misspelt option, a step word written as an option and --workspace without its value all
    // fail; the positional list is emptied so nothing is taken for a port.
    for (const Args& args : {Args{"--prot", "ttyUSB0"}, Args{"ttyUSB0", "8", "-FW"}, Args{"--workspace"}}) {
        const Tool_Command t = Read_Tool_Command_Line(args);
        EXPECT_EQ(t.action, Tool_Action::Usage_Error) << args[0];
        EXPECT_FALSE(t.error.empty());
        EXPECT_TRUE(t.positional.empty());
    }
    EXPECT_NE(Tool_Usage().find("--batch"), std::string::npos);
}

TEST(Tool_Options, Production_Options_Stand_Anywhere)
{
    const Args eight{"ttyUSB0", "8", "FW", "FR", "NO", "NO", "/m/fw.sim", "/p/bin/"};
    // Options interleaved with the eight, some taking a separate value (--log FILE) and one the
    // --key=value form; the eight come out in order with the options removed.
    Args mixed = {"--json", "ttyUSB0", "8", "--log", "/l/u.jsonl", "FW", "FR", "--batch", "NO", "NO",
                  "--trace=/t/trace.txt", "/m/fw.sim", "--repeat", "/p/bin/"};
    Tool_Command t = Read_Tool_Command_Line(mixed);
    EXPECT_EQ(t.action, Tool_Action::Batch) << t.error;
    EXPECT_EQ(t.positional, eight);
    // Each option lands in its own field; no_log stays false since only --log was given.
    EXPECT_TRUE(t.json);
    EXPECT_TRUE(t.repeat);
    EXPECT_EQ(t.log_file, "/l/u.jsonl");
    EXPECT_EQ(t.trace_file, "/t/trace.txt");
    EXPECT_FALSE(t.no_log);

    // --verify takes four positional arguments: port, rate index, the firmware file or - and the
    // project folder.
    t = Read_Tool_Command_Line({"ttyUSB0", "0", "-", "proj/", "--verify", "--no-log"});
    EXPECT_EQ(t.action, Tool_Action::Verify) << t.error;
    EXPECT_EQ(t.positional, (Args{"ttyUSB0", "0", "-", "proj/"}));
    EXPECT_TRUE(t.no_log);
    t = Read_Tool_Command_Line({"--read", "--json", "ttyUSB0", "8", "out/"});
    EXPECT_EQ(t.action, Tool_Action::Read) << t.error;
    // The window takes the log and the trace too.
    t = Read_Tool_Command_Line({"--trace", "/t/x", "--no-log"});
    EXPECT_EQ(t.action, Tool_Action::Window) << t.error;
    EXPECT_EQ(t.trace_format, Trace_Format::Text);
    EXPECT_FALSE(t.force_write);

    // --force-write with both forms of the run, and for the window's automatic run.
    t = Read_Tool_Command_Line({"--batch", "ttyUSB0", "8", "FW", "FR", "NO", "NO", "/m/fw.sim", "/p/bin/", "--force-write"});
    // --force-write after the eight keeps the run a batch and leaves the positional list
    // untouched.
    EXPECT_EQ(t.action, Tool_Action::Batch) << t.error;
    EXPECT_EQ(t.positional, eight);
    EXPECT_TRUE(t.force_write);
    // --force-write also combines with the named form, in any position.
    t = Read_Tool_Command_Line({"--force-write", "--port", "ttyUSB0", "--firmware", "/m/fw.sim", "--batch"});
    EXPECT_EQ(t.action, Tool_Action::Batch) << t.error;
    EXPECT_TRUE(t.force_write);
    // Without --batch the eight are handed to the window's run, which keeps --force-write and the
    // candump trace format.
    t = Read_Tool_Command_Line({"--force-write", "ttyUSB0", "8", "FW", "FR", "NO", "NO", "/m/fw.sim", "/p/bin/",
                                "--trace", "/t/x", "--trace-format", "candump"});
    EXPECT_EQ(t.action, Tool_Action::Window) << t.error;
    EXPECT_TRUE(t.force_write);
    EXPECT_EQ(t.trace_format, Trace_Format::Candump);
}

TEST(Tool_Options, Combinations_That_Make_No_Sense_Are_Usage_Errors)
{
    // error is the exact message, empty when the line is accepted; json records whether --json
    // appeared before any --, even on a refused line.
    const struct {
        Args args;
        const char* error;
        bool json;
    } cases[] = {
        {{"--batch", "--verify", "p", "8", "-", "d/"}, "--batch, --verify and --read exclude each other", false},
        {{"--json", "p"}, "--json works with --batch, --verify, --read or --list-ports", true},
        {{"--read", "--repeat", "p", "8", "out/"}, "--repeat works with --batch or --verify", false},
        {{"--repeat", "p"}, "--repeat works with --batch or --verify", false},
        {{"--batch", "--log", "f", "--no-log"}, "--log and --no-log exclude each other", false},
        {{"--batch", "--json", "--frobnicate"}, "unknown option --frobnicate", true},
        // A forgotten value: the log is not written to a file named "--json".
        {{"--batch", "--log", "--json", "p"}, "--log needs a value (FILE), not the option --json", true},
        {{"--read", "--trace", "--no-log", "p"}, "--trace needs a value (FILE), not the option --no-log", false},
        {{"--batch", "--", "--json"}, "", false},  // after "--" it is an argument, not the option
        {{"--batch", "--trace", "t", "--trace-format", "csv", "p"}, "--trace-format takes text or candump, not \"csv\"", false},
        {{"--batch", "--trace-format", "candump", "p"}, "--trace-format works with --trace FILE", false},
        {{"--verify", "--force-write", "p", "8", "-", "d/"}, "--force-write works when writing, not with --verify or --read", false},
        {{"--read", "--port", "p", "--output", "o/", "--force-write"}, "--force-write works when writing, not with --verify or --read", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const Tool_Command t = Read_Tool_Command_Line(c.args);
        EXPECT_EQ(t.error, c.error);
        // A usage error is reported exactly when there is a message.
        EXPECT_EQ(t.action == Tool_Action::Usage_Error, *c.error != '\0');
        EXPECT_EQ(t.json, c.json);
    }
}

TEST(Tool_Options, Named_Form_Gives_The_Positional_Arguments_Of_Its_Run)
{
    // Named forms leave a step NO and a file - when not asked for, and without --bitrate give rate
    // index 0, as auto does; --no-readback turns FR and PR to NO.
    const struct {
        Args args;
        Tool_Action action;
        Args positional;
    } cases[] = {
        // Both written and read back, the bit rate searched: what a newcomer types.
        {{"--batch", "--port", "ttyUSB0", "--firmware", "fw.sim", "--project", "p/"},
         Tool_Action::Batch, {"ttyUSB0", "0", "FW", "FR", "PW", "PR", "fw.sim", "p/"}},
        {{"--batch", "--port", "ttyUSB0", "--bitrate", "250k", "--project", "p/", "--no-readback"},
         Tool_Action::Batch, {"ttyUSB0", "8", "NO", "NO", "PW", "NO", "-", "p/"}},
        // Anywhere on the line, with "=", beside the other options.
        {{"--firmware=fw.sim", "--json", "--port", "/dev/serial/by-id/usb-X", "--batch", "--bitrate=1M"},
         Tool_Action::Batch, {"/dev/serial/by-id/usb-X", "11", "FW", "FR", "NO", "NO", "fw.sim", "-"}},
        // Without --batch the window runs it, reading the same arguments.
        {{"--port", "ttyACM0", "--firmware", "fw.sim"}, Tool_Action::Window,
         {"ttyACM0", "0", "FW", "FR", "NO", "NO", "fw.sim", "-"}},
        {{"--verify", "--port", "ttyUSB0", "--bitrate", "62.5k", "--firmware", "fw.sim"}, Tool_Action::Verify,
         {"ttyUSB0", "5", "fw.sim", "-"}},
        {{"--verify", "--port", "ttyUSB0", "--project", "p/"}, Tool_Action::Verify, {"ttyUSB0", "0", "-", "p/"}},
        {{"--read", "--port", "ttyUSB0", "--output", "out/", "--bitrate", "auto"}, Tool_Action::Read,
         {"ttyUSB0", "0", "out/"}},
        {{"--list-ports"}, Tool_Action::List_Ports, {}},
        {{"--json", "--list-ports"}, Tool_Action::List_Ports, {}},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const std::string& a : c.args) trace += "[" + a + "]";
        SCOPED_TRACE(trace);
        const Tool_Command t = Read_Tool_Command_Line(c.args);
        EXPECT_EQ(t.action, c.action) << t.error;
        EXPECT_EQ(t.positional, c.positional);
    }
}

TEST(Tool_Options, Bit_Rates_In_Bit_Per_Second_Map_To_The_List_Index)
{
    // Index 0 is auto and 20000 to 1000000 bit/s are 3 to 11; k and M scale the number in either
    // case, and a decimal point is taken with a suffix, as in 62.5k and 0.25M.
    const struct {
        const char* text;
        int index;  // -1: refused
    } cases[] = {
        {"auto", 0},     {"AUTO", 0},     {"20000", 3},  {"50k", 4},     {"62.5k", 5},   {"62500", 5},
        {"100K", 6},     {"125000", 7},   {"250000", 8}, {"250k", 8},    {"0.25M", 8},   {"500k", 9},
        {"800000", 10},  {"1000000", 11}, {"1M", 11},    {"1m", 11},     {"1000k", 11},
        // A table index is no bit rate, and neither are rates the list does not have.
        {"8", -1},       {"0", -1},       {"300000", -1}, {"250.5k", -1}, {"2.50k", -1}, {"250000.0", -1},
        {"", -1},        {"k", -1},       {".5M", -1},   {"-250000", -1}, {"250000 ", -1}, {"250kk", -1},
        {"99999999999999k", -1},
    };
    // value_or(-1) lets a refused text compare with the table's -1.
    for (const auto& c : cases) {
        std::string error;
        // The index comes back as an optional, and error is filled exactly when no index is given.
        const std::optional<int> index = Can_Index_Of_Bit_Rate(c.text, error);
        EXPECT_EQ(index.value_or(-1), c.index) << '"' << c.text << "\" " << error;
        EXPECT_EQ(error.empty(), c.index >= 0) << c.text;
    }
    // 5000 and 10000 are in the list, but the adapter would run at 250000: refused with that reason.
    for (const char* rate : {"5000", "10k"}) {
        std::string error;
        EXPECT_FALSE(Can_Index_Of_Bit_Rate(rate, error));
        EXPECT_NE(error.find("the adapter cannot be set to"), std::string::npos) << error;
    }
    // Settable_Bit_Rates lists exactly the nine rates accepted above, in list order.
    EXPECT_EQ(Settable_Bit_Rates(), "20000, 50000, 62500, 100000, 125000, 250000, 500000, 800000, 1000000");
}

TEST(Tool_Options, Named_Forms_That_Make_No_Run_Are_Usage_Errors)
{
    // Each case must be a usage error whose message contains error_has; where both forms are
    // mixed, the message quotes the named option and the first positional argument seen with it.
    const struct {
        Args args;
        const char* error_has;
    } cases[] = {
        // One form or the other: a positional argument beside --port is a mistake, not a port.
        {{"--batch", "--port", "ttyUSB0", "8", "FW", "FR", "NO", "NO", "fw.sim", "p/"}, "not both (--port and \"8\")"},
        {{"--batch", "ttyUSB0", "8", "FW", "FR", "NO", "NO", "fw.sim", "p/", "--no-readback"}, "not both"},
        {{"--verify", "--bitrate", "250k", "ttyUSB0", "-", "p/"}, "not both (--bitrate and \"ttyUSB0\")"},
        {{"--batch", "--firmware", "fw.sim"}, "--port PORT is missing"},
        {{"--batch", "--port", "ttyUSB0"}, "Nothing to do"},
        {{"--port", "ttyUSB0", "--no-readback"}, "Nothing to do"},
        {{"--batch", "--port", "ttyUSB0", "--bitrate", "5000", "--project", "p/"}, "cannot be set to 5000"},
        {{"--batch", "--port", "ttyUSB0", "--bitrate", "8", "--project", "p/"}, "--bitrate 8: give the bit rate"},
        {{"--batch", "--port", "ttyUSB0", "--project", "p/", "--output", "o/"}, "--output works with --read"},
        {{"--verify", "--port", "ttyUSB0"}, "--verify needs --firmware FILE, --project DIR or both"},
        {{"--verify", "--port", "ttyUSB0", "--project", "p/", "--no-readback"}, "--no-readback works when writing"},
        {{"--read", "--port", "ttyUSB0"}, "--read needs --output DIR"},
        {{"--read", "--port", "ttyUSB0", "--output", "o/", "--project", "p/"}, "--read saves into --output DIR"},
        {{"--batch", "--port", "--firmware", "fw.sim"}, "--port needs a value (PORT), not the option --firmware"},
        {{"--batch", "-q", "-v", "ttyUSB0", "8", "FW", "FR", "NO", "NO", "fw.sim", "p/"}, "-q and -v exclude each other"},
        {{"-q", "--port", "ttyUSB0", "--firmware", "fw.sim"}, "-q and -v work with --batch, --verify or --read"},
        {{"--list-ports", "--batch"}, "--list-ports takes no other option than --json"},
        {{"--list-ports", "ttyUSB0"}, "--list-ports takes no other option than --json"},
        {{"--list-ports", "-v"}, "--list-ports takes no other option than --json"},
    };
    // Only a piece of each message is checked, so the wording around it may change without
    // breaking these cases.
    for (const auto& c : cases) {
        std::string trace;
        for (const std::string& a : c.args) trace += "[" + a + "]";
        SCOPED_TRACE(trace);
        const Tool_Command t = Read_Tool_Command_Line(c.args);
        EXPECT_EQ(t.action, Tool_Action::Usage_Error);
        EXPECT_NE(t.error.find(c.error_has), std::string::npos) << t.error;
    }
    // -q and -v reach the run.
    Tool_Command t = Read_Tool_Command_Line({"--batch", "-q", "--port", "p", "--project", "d/"});
    EXPECT_TRUE(t.quiet && !t.verbose) << t.error;
    t = Read_Tool_Command_Line({"--verify", "--verbose", "p", "8", "-", "d/"});
    EXPECT_TRUE(t.verbose && !t.quiet) << t.error;
}

TEST(Tool_Options, Help_Shows_The_Named_Form_First_With_Examples)
{
    const std::string help = Tool_Usage();
    // Offsets of the three markers in the help; a missing one would make the order checks
    // meaningless, hence the ASSERTs first.
    const std::size_t named = help.find("--batch --port PORT"), examples = help.find("Examples:"),
                      positional = help.find("PORT CAN_INDEX FW FR PW PR");
    ASSERT_NE(named, std::string::npos);
    ASSERT_NE(examples, std::string::npos);
    ASSERT_NE(positional, std::string::npos);
    EXPECT_LT(named, examples);
    EXPECT_LT(examples, positional);
    // Each example reads as the command line it shows.
    // The examples name this platform's kind of port (ttyUSB0, COM3).
    const std::string port = Port_Example;
    for (const std::string& example : {"CAN_20958_Update --batch --port " + port + " --firmware zer20958.sim --project",
                                       "CAN_20958_Update --verify --port " + port + " --bitrate 250k --project"}) {
        // Searching from the Examples: heading skips any same text in the usage part above it.
        const std::size_t at = help.find(example, examples);
        ASSERT_NE(at, std::string::npos) << example;
        // The example runs to the end of its line; dropping everything up to the first space
        // removes the program name before splitting and parsing.
        const std::string line = help.substr(at, help.find('\n', at) - at);
        const Tool_Command t = Read_Tool_Command_Line(Split_Command_Line(line.substr(line.find(' ') + 1)));
        // Any action but a usage error counts: each example must be a line the parser accepts.
        EXPECT_NE(t.action, Tool_Action::Usage_Error) << line << ": " << t.error;
    }
}
