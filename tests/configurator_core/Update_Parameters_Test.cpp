#include "Update_Parameters.h"

#include "Command_Line.h"

#include <gtest/gtest.h>

TEST(Update_Parameters, Strings_For_Both_Variants)
{
    const std::string master = "/opt/Cfg/MASTER", conf = "/opt/Cfg/PROJECTS/Plant1";
    const struct {
        Update_Choice choice;
        const char* expected;
    } cases[] = {
        {{Update_Variant::USB, "ttyUSB0", 0, 0, true, master, conf},
         "/dev/ttyUSB0 FW FR PW PR \"/opt/Cfg/MASTER/zer20958.sim\" \"/opt/Cfg/PROJECTS/Plant1/bin/\""},
        {{Update_Variant::CAN, "ttyACM1", 0, 2, false, master, conf},
         "ttyACM1 0 NO NO PW NO \"/opt/Cfg/MASTER/zer20958.sim\" \"/opt/Cfg/PROJECTS/Plant1/bin/\""},
        {{Update_Variant::CAN, "ttyUSB12", 8, 1, true, master, conf},
         "ttyUSB12 8 FW FR NO NO \"/opt/Cfg/MASTER/zer20958.sim\" \"/opt/Cfg/PROJECTS/Plant1/bin/\""},
        // No port found: the port piece is empty.
        {{Update_Variant::CAN, "", 11, 0, false, master, conf},
         " 11 FW NO PW NO \"/opt/Cfg/MASTER/zer20958.sim\" \"/opt/Cfg/PROJECTS/Plant1/bin/\""},
        // An option outside the list: no operation words.
        {{Update_Variant::USB, "/tmp/sim port", 0, -1, true, master, conf},
         "/tmp/sim port \"/opt/Cfg/MASTER/zer20958.sim\" \"/opt/Cfg/PROJECTS/Plant1/bin/\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Build_Update_Parameters(c.choice), c.expected);
    }
}

TEST(Update_Parameters, Operation_Words)
{
    EXPECT_EQ(Update_Options("x ", 0, true), "x FW FR PW PR ");
    EXPECT_EQ(Update_Options("", 0, false), "FW NO PW NO ");
    EXPECT_EQ(Update_Options("", 1, false), "FW NO NO NO ");
    EXPECT_EQ(Update_Options("", 2, true), "NO NO PW PR ");
    EXPECT_EQ(Update_Options("", 3, true), "");
}

TEST(Update_Parameters, Tool_Reads_Back_What_The_Window_Built)
{
    const Update_Choice choice{Update_Variant::CAN, "ttyUSB0", 8, 0, true, "/a b/MASTER", "/a b/PROJECTS/Plant 1"};
    const std::vector<std::string> expected = {"ttyUSB0", "8", "FW", "FR", "PW", "PR", "/a b/MASTER/zer20958.sim",
                                               "/a b/PROJECTS/Plant 1/bin/"};
    EXPECT_EQ(Split_Command_Line(Build_Update_Parameters(choice)), expected);
}
