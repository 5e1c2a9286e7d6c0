#include "Fake_Link.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
std::string Frame(const char* id, const char* data) { return std::string("SEND_PACKET=") + id + data + "08\r\n"; }
}

TEST(Adapter, MessageOf14CharactersIsTwoDataFramesAndEndFrame)
{
    Session_Rig rig;
    rig.Adapter.SendCanMessage("00000000500000");
    std::vector<std::string> expected = {
        Frame("22055000", "3030303030303030"),
        Frame("22055008", "3030303530303030"),  // "500000" and two '0' fillers
        Frame("220559FE", "3034313030303030"),  // reads back as 01400000
    };
    EXPECT_EQ(rig.Link->Writes, expected);
    for (const std::string& w : rig.Link->Writes) EXPECT_EQ(w.size(), 40u);
    EXPECT_EQ(rig.Pacer.Total_Ms, 30);  // 10 ms per frame plus 10 ms before the end frame
}

TEST(Adapter, MessageOf144CharactersIsEighteenDataFrames)
{
    Session_Rig rig;
    std::string text;
    for (int i = 0; i < 144; ++i) text += "0123456789ABCDEF"[i % 16];
    rig.Adapter.SendCanMessage(text);
    ASSERT_EQ(rig.Link->Writes.size(), 19u);
    EXPECT_EQ(rig.Link->Writes[17].substr(0, 20), "SEND_PACKET=22055088");
    EXPECT_EQ(rig.Link->Writes[18], Frame("220559FE", "3034343130303030"));  // 14400000
    // Frame 1 carries characters 9..16 = "89ABCDEF" as c4 c3 c2 c1 c8 c7 c6 c5.
    EXPECT_EQ(rig.Link->Writes[1], Frame("22055008", "4241393846454443"));
}

TEST(Adapter, CharacterArrangementInFrameData)
{
    EXPECT_EQ(Chars_To_Data({'0', '0', '0', '0', '0', '0', '0', '0'}), "3030303030303030");
    EXPECT_EQ(Chars_To_Data({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}), "4443424148474645");
    auto back = Data_To_Chars("4443424148474645");
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(back->data(), 8), "ABCDEFGH");
    EXPECT_FALSE(Data_To_Chars("444342414847464"));   // short
    EXPECT_FALSE(Data_To_Chars("44434241484746ZZ"));  // not hexadecimal
}

TEST(Adapter, BitRateTable)
{
    struct Case {
        int Index;
        const char* Digits;
        const char* Name;
    } cases[] = {
        {0, "0003D090", ""},          {1, "0003D090", "5 Kbit/s"},  {2, "0003D090", "10 Kbit/s"},
        {3, "00004E20", "20 Kbit/s"}, {5, "0000F424", "62.5 Kbit/s"}, {8, "0003D090", "250 Kbit/s"},
        {11, "000F4240", "1 Mbit/s"}, {12, "0003D090", ""},          {-1, "0003D090", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Baud_Rate_Command(Bit_Rate_Of(c.Index)), std::string("BAUDRATE_CAN=") + c.Digits) << c.Index;
        EXPECT_EQ(BitRateName(c.Index), c.Name) << c.Index;
    }
}

TEST(Adapter, SetUpSequenceAndLongestLine)
{
    Session_Rig rig;
    rig.Adapter.Set_Up_Adapter(Bit_Rate_Of(1));
    const auto& w = rig.Link->Writes;
    ASSERT_EQ(w.size(), 6u);
    EXPECT_EQ(w[0], "DISABLE BIN MODE\r\n");
    EXPECT_EQ(w[1], "DISABLE INFO MESSAGE\r\n");
    EXPECT_EQ(w[2], "BAUDRATE_CAN=0003D090\r\n");
    EXPECT_EQ(w[3], "ENABLE CAN RXTX\r\n");
    EXPECT_EQ(w[4], "MAPPA29=01000000" + std::string(504, 'F') + "\r\n");  // 522 bytes
    EXPECT_EQ(w[5], "MAPPA11=" + std::string(512, '0') + "\r\n");
    EXPECT_EQ(rig.Pacer.Total_Ms, 60);
}

TEST(Adapter, SendLineDropsEarlierAdapterOutput)
{
    Session_Rig rig;
    rig.Link->Arrived = "OK\r\nERROR\r\n";
    rig.Link->Incoming = {"PR=220559FF 4F2E4B2E30303030 08\r\n"};
    rig.Adapter.SendLine("ENABLE CAN RXTX");
    EXPECT_TRUE(rig.Link->Arrived.empty());
    EXPECT_TRUE(rig.Link->Incoming.empty());
}

TEST(Adapter, ReportScanSkipsForeignIdentifiersAndTakesSpacesAfterPrefix)
{
    std::string text = "junk PR=220559FE 3034313030303030 08\r\nPR=  220559FF 3030303130303030 08\r\n"
                       "PR=12345678 4141414141414141 08\r\nPR=220559FF 4F2E4B2E20202020 08\r\n";
    std::vector<std::string> seen;
    int reports = Scan_Reports(text, [&](const Report& r) {
        seen.push_back(r.Chars ? std::string(r.Chars->data(), 8) : "?");
        return true;
    });
    EXPECT_EQ(reports, 4);
    EXPECT_EQ(seen, (std::vector<std::string>{"10000000", ".K.O    "}));
}

TEST(Adapter, ReportEndsWithItsLine)
{
    // Data on the next line is not this report's: judged on whole lines before the rest
    // arrived, the reply must read the same as after.
    std::vector<bool> good;
    Scan_Reports("PR=220559FF\r3332313037363534 08\r\nPR=\r\n220559FF 3030303030303030 08\r\n",
                 [&](const Report& r) {
                     good.push_back(r.Chars.has_value());
                     return true;
                 });
    EXPECT_EQ(good, (std::vector<bool>{false}));
}

TEST(Adapter, CollectReplyEndsOnItsRuleTheQuietLineOrTheTimeOut)
{
    const auto never = [](std::string_view) { return Verdict::Undecided; };
    const auto on_ok = [](std::string_view t) { return t.find("OK\r\n") != t.npos ? Verdict::Yes : Verdict::Undecided; };
    struct Case {
        const char* What;
        std::deque<std::string> Incoming;
        End_Rule Rule;
        std::size_t Cap;
        int Timeout_Ms;
        std::string Expected;
        long long Paused_Ms;  // the counting pacer's total: the polls that found nothing
    } cases[] = {
        {"pieces less than two polls apart are joined; two empty polls end it",
         {"PR=220559FF 30", "3030303030303030 08\r\nPR=2205", "59FF 31", "", "", "PR=late"},
         {never, 2}, 10000, 1000, "PR=220559FF 303030303030303030 08\r\nPR=220559FF 31", 20},
        {"pieces that came a poll apart earn a longer wait: three empty polls end it",
         {"PR=220559FF 30", "", "3030303030303030 08\r\nPR=2205", "59FF 31", "", "", "", "PR=late"},
         {never, 2}, 10000, 1000, "PR=220559FF 303030303030303030 08\r\nPR=220559FF 31", 40},
        {"one empty poll ends it when the rule says so", {"OK", "", "late"}, {never, 1}, 2556, 1000, "OK", 10},
        {"the rule ends it as soon as the whole line is in", {"O", "K\r", "\n", "late"}, {on_ok, 2}, 10000, 1000,
         "OK\r\n", 0},
        {"an exact rule's yes stands once the line stays quiet a moment", {"O", "K\r\n", "", "late"},
         {on_ok, 2, true}, 10000, 1000, "OK\r\n", Confirm_Quiet_Ms},
        {"an exact rule hears out what follows its yes", {"OK\r\n", "PR=", "", "late"}, {on_ok, 2, true}, 10000,
         1000, "OK\r\nPR=", Confirm_Quiet_Ms},
        {"output beyond the cap is dropped, and a full reply ends there", {"0123456789", "", ""}, {never, 2}, 4, 1000,
         "0123", 0},
        {"nothing at all: empty once the time-out has passed", {}, {never, 2}, 10000, 250, "", 250},
    };
    for (const Case& c : cases) {
        Session_Rig rig;
        rig.Link->Incoming = c.Incoming;
        EXPECT_EQ(rig.Adapter.Collect_Reply(c.Rule, c.Cap, c.Timeout_Ms), c.Expected) << c.What;
        EXPECT_EQ(rig.Pacer.Total_Ms, c.Paused_Ms) << c.What;
    }
}

TEST(Adapter, ReadReplyFromSplitReportsStandsOnceTheLineFallsQuiet)
{
    Session_Rig rig;
    // Bytes 12 34 56 78 are the characters "12345678" -> data digits of "4321" "8765".
    rig.Link->Incoming = {"PR=220559FE 3034313030303030 08\r\nPR=22055",
                          "9FF 3433323138373635 08\r", "\nPR=220559FF 3030303030303041 08\r\n", "PR=1234567", "8 3",
                          "", "never read"};
    std::uint8_t block[8] = {};
    ASSERT_TRUE(rig.Session.CollectReadReply(8, block));
    const std::uint8_t expected[8] = {0x12, 0x34, 0x56, 0x78, 0x00, 0x00, 0xA0, 0x00};
    EXPECT_EQ(0, std::memcmp(block, expected, 8));
    // Another identifier's report after the last frame is heard out; a quiet moment ends it.
    EXPECT_EQ(rig.Link->Incoming.size(), 1u);
    EXPECT_EQ(rig.Pacer.Total_Ms, Confirm_Quiet_Ms);
}
