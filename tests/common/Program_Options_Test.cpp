/*
 * Checks the command-line parser against a table of argument lists, each with the option values,
 * positional arguments or error message it must give. It also checks the help text built from the
 * same option table. Last, it checks whether a display counts as available for combinations of the
 * platform and display variables, saving those three variables first and putting them back
 * afterwards.
 */
#include "Program_Options.h"
#include "Test_Support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using Args = std::vector<std::string>;

namespace {

// Each row gives the long name, an optional short alias, the value placeholder and the help text;
// a nullptr placeholder makes the option a flag that takes no value.
const Option_Spec Table[] = {
    {"--workspace", nullptr, "DIR", "workspace"},
    {"--batch", nullptr, nullptr, "batch"},
    {"--help", "-h", nullptr, "help"},
};

} // namespace

TEST(Parse_Options, Table_Of_Command_Lines)
{
    // values is keyed by the long name even when the short alias was typed, and a flag's value is
    // the empty string.
    const struct {
        Args args;
        // When true, parsing stops at the first positional argument and returns everything after
        // it as positional, options included, as the last row shows.
        bool stop_at_positional;
        std::map<std::string, std::string> values;
        Args positional;
        std::string error;
    } cases[] = {
        {{}, false, {}, {}, ""},
        {{"--workspace", "/w", "COM3"}, false, {{"--workspace", "/w"}}, {"COM3"}, ""},
        {{"--workspace=/w x"}, false, {{"--workspace", "/w x"}}, {}, ""},
        // Options may stand anywhere; positional arguments keep their order, empty ones included.
        {{"COM3", "--batch", "8", "", "FW"}, false, {{"--batch", ""}}, {"COM3", "8", "", "FW"}, ""},
        {{"-h"}, false, {{"--help", ""}}, {}, ""},
        // An unknown option is never taken for a file or a port.
        {{"dump", "--xml", "f"}, false, {}, {"dump"}, "unknown option --xml"},
        {{"-x"}, false, {}, {}, "unknown option -x"},
        {{"--xml=1"}, false, {}, {}, "unknown option --xml"},
        {{"--workspace"}, false, {}, {}, "--workspace needs a value (DIR)"},
        {{"--workspace="}, false, {}, {}, "--workspace needs a value (DIR)"},
        {{"--batch=yes"}, false, {}, {}, "--batch takes no value"},
        // A forgotten value is not taken from the next option; a value that begins with "-" goes after "=".
        {{"--workspace", "--batch", "COM3"}, false, {}, {}, "--workspace needs a value (DIR), not the option --batch"},
        {{"--workspace", "-h"}, false, {}, {}, "--workspace needs a value (DIR), not the option -h"},
        {{"--workspace=-w", "--workspace", "-"}, false, {{"--workspace", "-"}}, {}, ""},
        // "--" ends the options; a lone "-" is an argument.
        {{"--", "--batch", "-"}, false, {}, {"--batch", "-"}, ""},
        {{"-"}, false, {}, {"-"}, ""},
        // A sub-command's own options are left to it.
        {{"--workspace", "/w", "dump", "--json", "--batch"}, true, {{"--workspace", "/w"}}, {"dump", "--json", "--batch"},
         ""},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const std::string& a : c.args) trace += "[" + a + "]";
        // Brackets make empty arguments and spaces visible in a failing trace, e.g.
        // [COM3][--batch][8][][FW].
        SCOPED_TRACE(trace);
        const Parsed_Options p = Parse_Options(c.args, Table, c.stop_at_positional);
        EXPECT_EQ(p.error, c.error);
        // After an error only the message is compared, not whatever values were parsed before it.
        if (c.error.empty()) {
            EXPECT_EQ(p.values, c.values);
            EXPECT_EQ(p.positional, c.positional);
        }
    }
}

TEST(Parse_Options, Help_Lists_Every_Option_With_Its_Value)
{
    const std::string help = Options_Help(Table);
    // The exact padding is matched, so changing the column width or the way the alias is shown
    // breaks these checks.
    EXPECT_NE(help.find("  --workspace DIR       workspace\n"), std::string::npos) << help;
    EXPECT_NE(help.find("  -h, --help            help\n"), std::string::npos) << help;
}

TEST(Display_Available, Follows_The_Platform_And_Its_Display_Server)
{
    if (On_Windows) GTEST_SKIP() << "a Windows session always has its desktop";
    const struct {
        const char *platform, *display, *wayland;
        bool available;
    } cases[] = {
        {nullptr, nullptr, nullptr, false},
        {nullptr, ":0", nullptr, true},
        {nullptr, nullptr, "wayland-0", true},
        {"offscreen", nullptr, nullptr, true},
        {"xcb", nullptr, "wayland-0", false},
        {"xcb:nograb", ":0", nullptr, true},
        {"wayland;xcb", ":0", nullptr, true},
        {"wayland", ":0", nullptr, false},
    };
    // An empty optional records that the variable was unset, not set to an empty string, so the
    // restore below can unset it again.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform ? c.platform : "(no platform)");
        // All three variables are set or unset in every case, so no value leaks from the previous
        // case.
        const std::pair<const char*, const char*> vars[] = {
            {"QT_QPA_PLATFORM", c.platform}, {"DISPLAY", c.display}, {"WAYLAND_DISPLAY", c.wayland}};
        for (const auto& [name, value] : vars) {
            if (value)
                Set_Environment(name, value);
            else
                Unset_Environment(name);
        }
        EXPECT_EQ(Display_Available(), c.available);
    }
    for (const auto& [name, value] : saved) {
        if (value)
            Set_Environment(name.c_str(), *value);
        else
            Unset_Environment(name.c_str());
    }
}
