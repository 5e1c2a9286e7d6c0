/*
 * Tests Encode_Project_Header, which parses two CAN rates and a board id from text into a 16-byte
 * header, and Decode_Project_Header, which reads such a header back into list items, a formatted
 * id and a result line.
 */
#include "Project_Header.h"

#include <gtest/gtest.h>

TEST(ProjectHeader, EncodeTakesDecimalAndHexadecimal)
{
    auto h = Encode_Project_Header("250000", "$3D090", "0x55");
    ASSERT_TRUE(h);
    // 250000 and $3D090 give the same low-byte-first bytes in 0 to 3 and 4 to 7, the id lands in 8
    // to 11, and 12 to 15 stay zero.
    Header_Bytes expected = {0x90, 0xD0, 0x03, 0, 0x90, 0xD0, 0x03, 0, 0x55, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(*h, expected);
    EXPECT_FALSE(Encode_Project_Header("250000", "250000", "0x5G"));
    EXPECT_FALSE(Encode_Project_Header("250000", "", "1"));
    EXPECT_FALSE(Encode_Project_Header("250 000", "250000", "1"));
    EXPECT_EQ((*Encode_Project_Header("1", "1", "0xFFFFFFFF"))[11], 0xFF);
}

TEST(ProjectHeader, DecodeChecksRatesAndFormatsTheBoardId)
{
    // Items are positions in the rate list (5000 is 0, 250000 is 7), -1 for a rate it lacks; the
    // result names each bad CAN, and the id keeps at least two hex digits.
    struct Case {
        std::uint32_t Can0, Can1, Id;
        int Item0, Item1;
        const char* Board;
        const char* Result;
    } cases[] = {
        {250000, 123, 0x55, 7, -1, "0x55", "Project error - Error Baud CAN 1 "},
        {5000, 1000000, 0x1234, 0, 10, "0x1234", "Project readed correctly"},
        {7, 7, 5, -1, -1, "0x05", "Project error - Error Baud CAN 0 Error Baud CAN 1 "},
        {62500, 62500, 0xABCDEF01, 4, 4, "0xABCDEF01", "Project readed correctly"},
    };
    for (const Case& c : cases) {
        std::uint8_t h[16] = {};
        for (int i = 0; i < 4; ++i) {
            h[i] = static_cast<std::uint8_t>(c.Can0 >> (8 * i));
            h[4 + i] = static_cast<std::uint8_t>(c.Can1 >> (8 * i));
            h[8 + i] = static_cast<std::uint8_t>(c.Id >> (8 * i));
        }
        Project_Header_View v = Decode_Project_Header(h);
        EXPECT_EQ(v.Can0_Item, c.Item0);
        EXPECT_EQ(v.Can1_Item, c.Item1);
        EXPECT_EQ(v.Board_Id, c.Board);
        EXPECT_EQ(v.Result, c.Result);
    }
}
