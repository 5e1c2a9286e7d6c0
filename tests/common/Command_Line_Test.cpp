#include "Command_Line.h"

#include <gtest/gtest.h>

using Args = std::vector<std::string>;

TEST(Split_Command_Line, Table_Of_Lines)
{
    const struct {
        const char* line;
        Args args;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"COM3 8 FW FR", {"COM3", "8", "FW", "FR"}},
        {"  a\t b  ", {"a", "b"}},
        {"\"C:\\Program Files\\x.sim\" next", {"C:\\Program Files\\x.sim", "next"}},
        // A quoted folder may end with a backslash right before its closing quote.
        {"\"/p/conf a/bin/\" \"C:\\a b\\\"", {"/p/conf a/bin/", "C:\\a b\\"}},
        {"ab\"c d\"e", {"abc de"}},
        {"a \"\" b", {"a"}},  // an empty argument ends the list
        {"a \"unclosed b", {"a", "unclosed b"}},
        // Two quotes inside a quoted stretch are one quote of the argument.
        {"\"q\"\"t\" x", {"q\"t", "x"}},
        {"\"\"\"\"\"\" \"a\"\"\"", {"\"\"", "a\""}},
        {"\"a\"\" b\"", {"a\" b"}},
        // Outside a stretch a pair still opens and closes an empty stretch.
        {"ab\"\"cd", {"abcd"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Split_Command_Line(c.line), c.args);
    }
}

TEST(Quote_Argument, Splits_Back_To_The_Same_Argument)
{
    EXPECT_EQ(Quote_Argument("/p/Plant 1/bin/"), "\"/p/Plant 1/bin/\"");
    EXPECT_EQ(Quote_Argument("q\"t"), "\"q\"\"t\"");
    const std::string texts[] = {"plain", "two  blanks", "\"", "ends with \"", "\"\"\"", "tab\there",
                                 "caf\xC3\xA9 \xE2\x82\xAC", "C:\\a b\\", "\xFF\xFE"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const Args expected = {text, "next"};
        EXPECT_EQ(Split_Command_Line(Quote_Argument(text) + " next"), expected);
    }
}

TEST(After_Program_Name, Leaves_The_Arguments_As_Windows_Handed_Them_Over)
{
    const struct {
        const char *line, *rest;
    } cases[] = {
        {R"("C:\Program Files\Struttor\CAN_20958_Update.exe" COM3 8)", " COM3 8"},
        {R"(CAN_20958_Update.exe   "C:\a b\")", R"(   "C:\a b\")"},
        {R"("C:\x y\tool.exe")", ""},
        {"tool", ""},
        {R"("unclosed name)", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(After_Program_Name(c.line), c.rest) << c.line;
}
