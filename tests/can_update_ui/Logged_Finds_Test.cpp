// The update log as the bit-rate search reads it: the rate each adapter last answered at.
#include "Json_Text.h"
#include "Logged_Finds.h"
#include "../can_update_core/Test_Files.h"

#include <gtest/gtest.h>

TEST(LoggedFinds, LastRateOfTheAdapterFromAnUntidyLog)
{
    Temp_Dir dir;
    const std::string log = dir / "updates.jsonl";
    Write_Bytes(log,
                R"({"port":"ttyUSB0","port_stable":"/dev/serial/by-id/usb-A","bit_rate":125000,"exit_code":0})" "\n"
                R"({"port":"ttyUSB1","port_stable":"/dev/serial/by-id/usb-B","bit_rate":50000,"exit_code":0})" "\n"
                "not json at all\n"
                R"({"port":"ttyUSB3","port_stable":"/dev/serial/by-id/usb-A","bit_rate":250000,"exit_code":1})" "\n"
                R"({"port":"ttyUSB0","port_stable":"/dev/serial/by-id/usb-A","bit_rate":null,"exit_code":4})" "\n"
                R"({"port":"ttyUSB0","port_stable":"/dev/serial/by-id/usb-A","bit_rate":"800000"})" "\n"
                R"({"port":"ttyUSB0","port_stable":"/dev/serial/by-id/usb-A","bit_rate":-5})" "\n"
                R"({"port":"ttyUSB0","port_stable":"/dev/serial/by-id/usb-A","bit_)");  // torn last line
    const std::vector<Logged_Find> finds = Read_Logged_Finds(log);
    ASSERT_EQ(finds.size(), 3u);
    // A later run on another ttyUSB number of the same adapter counts; runs that found nothing,
    // and lines that are not what the tool writes, do not.
    EXPECT_EQ(Last_Found_Rate(finds, "/dev/serial/by-id/usb-A"), 250000u);
    EXPECT_EQ(Last_Found_Rate(finds, "/dev/serial/by-id/usb-B"), 50000u);

    EXPECT_TRUE(Read_Logged_Finds(dir / "missing.jsonl").empty());
    // A port that is not a serial adapter is known by its path: the simulator's link.
    // Written as the tool writes it: a Windows path's backslashes escaped.
    Write_Bytes(log, R"({"port_stable":)" + Json_String(dir / "port") + R"(,"bit_rate":500000})" "\n");
    EXPECT_EQ(Remembered_Rate({true, log}, dir / "port"), 500000u);
    EXPECT_EQ(Remembered_Rate({false, log}, dir / "port"), std::nullopt);  // --no-log: no log to ask
    EXPECT_EQ(Remembered_Rate({true, log}, dir / "other"), std::nullopt);
}
