// Lines of the frame trace in the CAN tools' log format.
#include "Candump_Log.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CandumpLog, LinesAsTheCanToolsWriteThem)
{
    using namespace std::chrono;
    const system_clock::time_point t{microseconds(1700000000123456LL)};
    const std::vector<std::uint8_t> two = {0x01, 0x02}, eight = {0x42, 0x4F, 0x4F, 0x54, 0x42, 0x4F, 0x4F, 0x54};
    EXPECT_EQ(Candump_Line(t, "can0", 0x181, false, two), "(1700000000.123456) can0 181#0102");
    EXPECT_EQ(Candump_Line(t, "can0", 0x020559FF, true, eight), "(1700000000.123456) can0 020559FF#424F4F54424F4F54");
    // Leading zeros of the identifier and of the microseconds; no data at all.
    const system_clock::time_point early{microseconds(1700000000000042LL)};
    EXPECT_EQ(Candump_Line(early, "can0", 0x5, false, {}), "(1700000000.000042) can0 005#");
    EXPECT_EQ(Candump_Line(early, "can0", 0x5, true, two), "(1700000000.000042) can0 00000005#0102");
    // Bits beyond the identifier's width are not part of it: the adapter's 220559FF is 020559FF
    // on the bus (the CAN tools would read a set bit 29 as an error frame).
    EXPECT_EQ(Candump_Line(t, "can0", 0x220559FF, true, {}), "(1700000000.123456) can0 020559FF#");
    EXPECT_EQ(Candump_Line(t, "can0", 0xFFFFFFFF, true, {}), "(1700000000.123456) can0 1FFFFFFF#");
    EXPECT_EQ(Candump_Line(t, "can0", 0xFFFF, false, {}), "(1700000000.123456) can0 7FF#");
    // Upper-case hexadecimal data.
    const std::vector<std::uint8_t> high = {0xAB, 0xCD, 0xEF};
    EXPECT_EQ(Candump_Line(t, "can0", 0x7FF, false, high), "(1700000000.123456) can0 7FF#ABCDEF");
}
