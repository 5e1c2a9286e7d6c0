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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Split_Command_Line(c.line), c.args);
    }
}
