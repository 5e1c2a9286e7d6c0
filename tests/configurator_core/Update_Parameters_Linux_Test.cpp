/*
 * Pins the exact argument string Build_Update_Parameters gives the update tools on a POSIX system,
 * one table row per case, compared byte for byte. Each Update_Choice row holds the variant, the
 * port, a number, the update option, a flag, and the master and configuration folders. The
 * firmware path and the bin folder always come last, quoted, with the bin folder ending in a
 * separator.
 */
#include "Update_Parameters.h"

#include <gtest/gtest.h>

TEST(Update_Parameters, Strings_For_Both_Variants)
{
    const std::string master = "/opt/Cfg/MASTER", conf = "/opt/Cfg/PROJECTS/Plant1";
    // Reading the rows: USB puts /dev/ in front of a bare port name and leaves the number out,
    // while CAN passes the port unchanged followed by the number. Option 0 asks for both FW and
    // PW, 1 for FW only and 2 for PW only. The flag turns the NO after each chosen word into FR or
    // PR, and a path given in full is never prefixed.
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
        // An option outside the list: no operation words. A port path with a blank is quoted.
        {{Update_Variant::USB, "/tmp/sim port", 0, -1, true, master, conf},
         "\"/tmp/sim port\" \"/opt/Cfg/MASTER/zer20958.sim\" \"/opt/Cfg/PROJECTS/Plant1/bin/\""},
        // An adapter's by-id path goes to both tools as it is.
        {{Update_Variant::CAN, "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", 9, 0, true, master,
          conf},
         "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 9 FW FR PW PR "
         "\"/opt/Cfg/MASTER/zer20958.sim\" \"/opt/Cfg/PROJECTS/Plant1/bin/\""},
        {{Update_Variant::USB, "/dev/serial/by-id/usb-Maker_CAN-if00", 0, 1, false, master, conf},
         "/dev/serial/by-id/usb-Maker_CAN-if00 FW NO NO NO "
         "\"/opt/Cfg/MASTER/zer20958.sim\" \"/opt/Cfg/PROJECTS/Plant1/bin/\""},
    };
    // The rows have no names, so SCOPED_TRACE shows the expected string of a failing row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Build_Update_Parameters(c.choice), c.expected);
    }
}
