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
