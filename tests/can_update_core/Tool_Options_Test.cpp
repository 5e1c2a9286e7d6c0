#include "Tool_Options.h"

#include <gtest/gtest.h>

using Args = std::vector<std::string>;

TEST(Tool_Options, Table_Of_Command_Lines)
{
    const Args eight{"ttyUSB0", "8", "FW", "FR", "NO", "NO", "/m/fw.sim", "/p/bin/"};
    Args batch_last = eight;
    batch_last.push_back("--batch");
    const struct {
        Args args;
        Tool_Action action;
        Args positional;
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
    for (const Args& args : {Args{"--port", "ttyUSB0"}, Args{"ttyUSB0", "8", "-FW"}, Args{"--workspace"}}) {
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
    Args mixed = {"--json", "ttyUSB0", "8", "--log", "/l/u.jsonl", "FW", "FR", "--batch", "NO", "NO",
                  "--trace=/t/trace.txt", "/m/fw.sim", "--repeat", "/p/bin/"};
    Tool_Command t = Read_Tool_Command_Line(mixed);
    EXPECT_EQ(t.action, Tool_Action::Batch) << t.error;
    EXPECT_EQ(t.positional, eight);
    EXPECT_TRUE(t.json);
    EXPECT_TRUE(t.repeat);
    EXPECT_EQ(t.log_file, "/l/u.jsonl");
    EXPECT_EQ(t.trace_file, "/t/trace.txt");
    EXPECT_FALSE(t.no_log);

    t = Read_Tool_Command_Line({"ttyUSB0", "0", "-", "proj/", "--verify", "--no-log"});
    EXPECT_EQ(t.action, Tool_Action::Verify) << t.error;
    EXPECT_EQ(t.positional, (Args{"ttyUSB0", "0", "-", "proj/"}));
    EXPECT_TRUE(t.no_log);
    t = Read_Tool_Command_Line({"--read", "--json", "ttyUSB0", "8", "out/"});
    EXPECT_EQ(t.action, Tool_Action::Read) << t.error;
    // The window takes the log and the trace too.
    t = Read_Tool_Command_Line({"--trace", "/t/x", "--no-log"});
    EXPECT_EQ(t.action, Tool_Action::Window) << t.error;
}

TEST(Tool_Options, Combinations_That_Make_No_Sense_Are_Usage_Errors)
{
    const struct {
        Args args;
        const char* error;
        bool json;
    } cases[] = {
        {{"--batch", "--verify", "p", "8", "-", "d/"}, "--batch, --verify and --read exclude each other", false},
        {{"--json", "p"}, "--json works with --batch, --verify or --read", true},
        {{"--read", "--repeat", "p", "8", "out/"}, "--repeat works with --batch or --verify", false},
        {{"--repeat", "p"}, "--repeat works with --batch or --verify", false},
        {{"--batch", "--log", "f", "--no-log"}, "--log and --no-log exclude each other", false},
        {{"--batch", "--json", "--frobnicate"}, "unknown option --frobnicate", true},
        // A forgotten value: the log is not written to a file named "--json".
        {{"--batch", "--log", "--json", "p"}, "--log needs a value (FILE), not the option --json", true},
        {{"--read", "--trace", "--no-log", "p"}, "--trace needs a value (FILE), not the option --no-log", false},
        {{"--batch", "--", "--json"}, "", false},  // after "--" it is an argument, not the option
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const Tool_Command t = Read_Tool_Command_Line(c.args);
        EXPECT_EQ(t.error, c.error);
        EXPECT_EQ(t.action == Tool_Action::Usage_Error, *c.error != '\0');
        EXPECT_EQ(t.json, c.json);
    }
}
