// The simulator's own decoder, fed the literal lines and messages of the protocol: it reads
// them without any help from the update tool's encoder.
#include "Sim_Wire.h"

#include <gtest/gtest.h>

using namespace Sim_Wire;

// Read_Command turns one adapter line into its kind, a number and the data digits. For example,
// BAUDRATE_CAN=0003D090 gives Bit_Rate with 0x3D090 = 250000.
TEST(SimWire, AdapterCommandLines)
{
    using K = Command::Kind;
    // Value is the rate in bit/s for Bit_Rate and the identifier for Packet, and Data is the
    // packet's 16 data digits. Every other kind expects 0 and an empty string.
    struct Case {
        std::string Line;
        K What;
        std::uint32_t Value;
        std::string Data;
    } cases[] = {
        {"DISABLE BIN MODE", K::Disable_Bin_Mode, 0, ""},
        {"DISABLE INFO MESSAGE", K::Disable_Info_Message, 0, ""},
        {"ENABLE CAN RXTX", K::Enable_Rx_Tx, 0, ""},
        {"BAUDRATE_CAN=0003D090", K::Bit_Rate, 250000, ""},
        {"BAUDRATE_CAN=00004E20", K::Bit_Rate, 20000, ""},
        {"BAUDRATE_CAN=0000F424", K::Bit_Rate, 62500, ""},
        {"BAUDRATE_CAN=000F4240", K::Bit_Rate, 1000000, ""},
        {"MAPPA29=01000000" + std::string(504, 'F'), K::Map29, 0, ""},
        {"MAPPA11=" + std::string(512, '0'), K::Map11, 0, ""},
        {"SEND_PACKET=2FFFFFFF000000000000000008", K::Packet, 0x2FFFFFFF, "0000000000000000"},
        {"SEND_PACKET=220559FF424F4F54424F4F5408", K::Packet, 0x220559FF, "424F4F54424F4F54"},
        {"SEND_PACKET=22055088303030303030303008", K::Packet, 0x22055088, "3030303030303030"},
        // Anything but the exact syntax is not a command.
        {"SEND_PACKET=220559ff424F4F54424F4F5408", K::Unknown, 0, ""},
        {"SEND_PACKET=220559FF424F4F54424F4F5409", K::Unknown, 0, ""},
        {"SEND_PACKET=220559FF424F4F54424F4F54", K::Unknown, 0, ""},
        {"BAUDRATE_CAN=3D090", K::Unknown, 0, ""},
        {"BAUDRATE_CAN=0003d090", K::Unknown, 0, ""},
        {"MAPPA29=01000000" + std::string(502, 'F'), K::Unknown, 0, ""},
        {"enable can rxtx", K::Unknown, 0, ""},
    };
    // All three fields are checked, even for Unknown, so a rejected line must leave no partial
    // value or data behind.
    for (const Case& c : cases) {
        const Command got = Read_Command(c.Line);
        EXPECT_EQ(got.What, c.What) << c.Line;
        EXPECT_EQ(got.Value, c.Value) << c.Line;
        EXPECT_EQ(got.Data, c.Data) << c.Line;
    }
}

TEST(SimWire, FrameCharacters)
{
    // The eight characters come from the digits four at a time in reverse. Bytes 44 43 42 41 are D
    // C B A and give "ABCD", and 48 47 46 45 give "EFGH".
    EXPECT_EQ(Frame_Characters("3030303030303030"), "00000000");
    EXPECT_EQ(Frame_Characters("4443424148474645"), "ABCDEFGH");
    EXPECT_EQ(Frame_Characters("3030303530303030"), "50000000");  // second frame of the identify message
    EXPECT_EQ(Frame_Characters("3034313030303030"), "01400000");  // end frame of a 14-character message
    EXPECT_EQ(Frame_Characters("3034343130303030"), "14400000");  // and of a 144-character one
    // A digit that is not hex, or 15 digits instead of 16, gives no characters at all.
    EXPECT_EQ(Frame_Characters("4443424148474g45"), std::nullopt);
    EXPECT_EQ(Frame_Characters("444342414847464"), std::nullopt);
    EXPECT_EQ(Frame_Digits("ABCDEFGH"), "4443424148474645");
    EXPECT_EQ(Frame_Digits("  O.K.  "), "2E4F202020202E4B");
    // The end frame's leading digits give the message length, so "014" is 14 and "144" is 144.
    EXPECT_EQ(End_Frame_Length("01400000"), 14u);
    EXPECT_EQ(End_Frame_Length("14400000"), 144u);
    // The frame is rejected when the trailing characters are not all '0' or when a length digit is
    // a letter.
    EXPECT_EQ(End_Frame_Length("01400001"), std::nullopt);
    EXPECT_EQ(End_Frame_Length("0A400000"), std::nullopt);
    EXPECT_EQ(Report_Line(0x220559FF, "2E4F202020202E4B"), "PR=220559FF 2E4F202020202E4B 08\r\n");
}

// Read_Message splits the text into node (2 digits), address (6), code (2) and length (4), then
// the data bytes and a check. Here the check is the XOR of the data: 01^02^03 = 00 and A5^0F = AA.
TEST(SimWire, BootLoaderMessages)
{
    using F = Message::Fault;
    struct Case {
        const char* Text;
        F Problem;
        std::uint32_t Address, Code, Length;
        std::vector<std::uint8_t> Data;
    } cases[] = {
        {"00000000500000", F::None, 0, 0x50, 0, {}},              // identify
        {"00000000410000", F::None, 0, 0x41, 0, {}},              // start application
        {"00068000030010", F::None, 0x68000, 0x03, 16, {}},       // read the project header
        {"0000800002000301020300", F::None, 0x8000, 0x02, 3, {1, 2, 3}},
        {"000781000B0002A50FAA", F::None, 0x78100, 0x0B, 2, {0xA5, 0x0F}},
        {"0000800002000301020301", F::Check, 0x8000, 0x02, 3, {1, 2, 3}},
        {"00008000020003010203", F::Length, 0x8000, 0x02, 3, {}},
        {"00008000020003010G0300", F::Digit, 0x8000, 0x02, 3, {1}},
        {"000680000300", F::Head, 0, 0, 0, {}},
        {"00068000030a10", F::Head, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        const Message m = Read_Message(c.Text);
        EXPECT_EQ(m.Problem, c.Problem) << c.Text;
        // A Head fault means the head could not be read at all, so its fields are not compared.
        if (c.Problem == F::Head) continue;
        EXPECT_EQ(m.Node, 0u) << c.Text;
        EXPECT_EQ(m.Address, c.Address) << c.Text;
        EXPECT_EQ(m.Code, c.Code) << c.Text;
        EXPECT_EQ(m.Length, c.Length) << c.Text;
        // On a Digit fault, Data keeps the bytes read before the bad digit: only 01 in the case
        // above.
        EXPECT_EQ(m.Data, c.Data) << c.Text;
    }
}
