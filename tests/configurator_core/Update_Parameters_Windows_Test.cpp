#include "Update_Parameters.h"

#include <gtest/gtest.h>

// The configurator's own examples, with a program folder C:\Tools\Cfg and the configuration
// Plant1: the strings the tools get, byte for byte.
TEST(Update_Parameters, Windows_Strings_For_Both_Variants)
{
    const std::string master = R"(C:\Tools\Cfg\MASTER)", conf = R"(C:\Tools\Cfg\PROJECTS\Plant1)";
    const struct {
        Update_Choice choice;
        const char* expected;
    } cases[] = {
        {{Update_Variant::USB, "COM3", 0, 0, true, master, conf},
         R"(\\.\COM3 FW FR PW PR "C:\Tools\Cfg\MASTER\zer20958.sim" "C:\Tools\Cfg\PROJECTS\Plant1\bin\")"},
        {{Update_Variant::CAN, "COM4", 0, 2, false, master, conf},
         R"(COM4 0 NO NO PW NO "C:\Tools\Cfg\MASTER\zer20958.sim" "C:\Tools\Cfg\PROJECTS\Plant1\bin\")"},
        {{Update_Variant::CAN, "COM12", 8, 1, true, master, conf},
         R"(COM12 8 FW FR NO NO "C:\Tools\Cfg\MASTER\zer20958.sim" "C:\Tools\Cfg\PROJECTS\Plant1\bin\")"},
        {{Update_Variant::CAN, "COM3", 11, 0, false, master, conf},
         R"(COM3 11 FW NO PW NO "C:\Tools\Cfg\MASTER\zer20958.sim" "C:\Tools\Cfg\PROJECTS\Plant1\bin\")"},
        // A folder with blanks stays one argument; a port already given as a device is not doubled.
        {{Update_Variant::USB, R"(\\.\COM10)", 0, 1, false, R"(C:\Program Files\Struttor\MASTER)",
          R"(C:\Users\eng\Plant 2)"},
         R"(\\.\COM10 FW NO NO NO "C:\Program Files\Struttor\MASTER\zer20958.sim" "C:\Users\eng\Plant 2\bin\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Build_Update_Parameters(c.choice), c.expected);
    }
}
