// The text adapter: the lines it writes for the session's frames and commands, its pauses, and
// how it reads the adapter's reports back into frames and ends an answer.
#include "Adapter_Protocol.h"
#include "Fake_Link.h"
#include "Hex_Digits.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
std::string Frame(const char* id, const char* data) { return std::string("SEND_PACKET=") + id + data + "08\r\n"; }

// What the adapter said, as the port read it.
struct Received_Text : Port_Trace {
    std::string Text;
    void Received(std::string_view bytes) override { Text += bytes; }
};

std::string Digits(const std::array<std::uint8_t, 8>& data)
{
    std::string s;
    for (std::uint8_t b : data) s += Hex_Digits(b, 2);
    return s;
}
}

TEST(Adapter, MessageOf14CharactersIsTwoDataFramesAndEndFrame)
{
    Session_Rig rig;
    rig.Session.SendReadCommand(0x68000, 16);  // 00068000030010
    std::vector<std::string> expected = {
        Frame("22055000", "3630303030303038"),  // "00068000" as c4 c3 c2 c1 c8 c7 c6 c5
        Frame("22055008", "3030333030303031"),  // "030010" and two '0' fillers
        Frame("220559FE", "3034313030303030"),  // reads back as 01400000
    };
    EXPECT_EQ(rig.Link->Writes, expected);
    for (const std::string& w : rig.Link->Writes) EXPECT_EQ(w.size(), 40u);
    EXPECT_EQ(rig.Pacer.Total_Ms, 30);  // 10 ms after each data frame plus 10 ms before the end frame
}

TEST(Adapter, MessageOf144CharactersIsEighteenDataFrames)
{
    Session_Rig rig;
    std::uint8_t data[64];
    for (int i = 0; i < 64; ++i) data[i] = static_cast<std::uint8_t>(0x89 + i);
    rig.Session.SendWriteCommand(0x50000, data, 64, Boot_Command::Write_Data);
    ASSERT_EQ(rig.Link->Writes.size(), 19u);
    EXPECT_EQ(rig.Link->Writes[17].substr(0, 20), "SEND_PACKET=22055088");
    EXPECT_EQ(rig.Link->Writes[18], Frame("220559FE", "3034343130303030"));  // 14400000
    // Frame 1 carries characters 9..16 = "02004089" as c4 c3 c2 c1 c8 c7 c6 c5.
    EXPECT_EQ(rig.Link->Writes[1], Frame("22055008", "3030323039383034"));
    EXPECT_EQ(rig.Pacer.Total_Ms, 190);
}

TEST(Adapter, CharacterArrangementInFrameData)
{
    EXPECT_EQ(Digits(Chars_To_Data({'0', '0', '0', '0', '0', '0', '0', '0'})), "3030303030303030");
    EXPECT_EQ(Digits(Chars_To_Data({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'})), "4443424148474645");
    const Frame_Chars back = Data_To_Chars({0x44, 0x43, 0x42, 0x41, 0x48, 0x47, 0x46, 0x45});
    EXPECT_EQ(std::string(back.data(), 8), "ABCDEFGH");
    EXPECT_EQ(Send_Packet_Command(End_Frame(14)), "SEND_PACKET=220559FE303431303030303008");
    EXPECT_EQ(Send_Packet_Command(Boot_Request_Frame()), "SEND_PACKET=220559FF424F4F54424F4F5408");
    EXPECT_EQ(Send_Packet_Command(Wake_Frame()), "SEND_PACKET=2FFFFFFF000000000000000008");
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
        EXPECT_EQ(Baud_Rate_Command(Adapter_Rate_Of(c.Index)), std::string("BAUDRATE_CAN=") + c.Digits) << c.Index;
        EXPECT_EQ(BitRateName(c.Index), c.Name) << c.Index;
    }
}

TEST(Adapter, RateItCannotBeSetToIsRefusedBeforeAnythingIsSent)
{
    Session_Rig rig;
    for (std::uint32_t rate : {5000u, 10000u, 123456u, 0u}) {
        EXPECT_THROW(rig.Adapter->Set_Bit_Rate(rate), LinkError) << rate;
        EXPECT_THROW(rig.Adapter->Start(rate), LinkError) << rate;
    }
    EXPECT_TRUE(rig.Link->Writes.empty());
    rig.Adapter->Set_Bit_Rate(62500);
    EXPECT_EQ(rig.Link->Writes, (std::vector<std::string>{"BAUDRATE_CAN=0000F424\r\n"}));
    EXPECT_EQ(rig.Pacer.Total_Ms, Rate_Switch_Pause_Ms);
}

TEST(Adapter, WriteTheAdapterDoesNotTakeEndsTheExchange)
{
    // A byte link whose writes time out, as an adapter that has stopped taking commands.
    struct Stuck_Link : Fake_Link {
        using Fake_Link::Fake_Link;
        int Write(const char*, std::size_t) override { return -1; }
    };
    Counting_Pacer pacer;
    Text_Adapter adapter(std::make_unique<Stuck_Link>(pacer), pacer);
    try {
        adapter.Send(Wake_Frame());
        FAIL() << "the lost write went unnoticed";
    } catch (const LinkError& e) {
        EXPECT_STREQ(e.what(), "Write error (the adapter took nothing for 2000 ms) ");
    }
}

TEST(Adapter, SetUpSequenceAndLongestLine)
{
    Session_Rig rig;
    rig.Adapter->Start(Adapter_Rate_Of(1));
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
    rig.Adapter->SendLine("ENABLE CAN RXTX");
    EXPECT_TRUE(rig.Link->Arrived.empty());
    EXPECT_TRUE(rig.Link->Incoming.empty());
}

TEST(Adapter, ReportsAreReadAsFramesAndSpacesAfterThePrefixTaken)
{
    const std::string text = "junk PR=220559FE 3034313030303030 08\r\nPR=  220559FF 3030303130303030 08\r\n"
                             "PR=12345678 4141414141414141 08\r\nPR=220559ff 4F2E4B2E20202020 08\r\n";
    const std::vector<Received_Frame> frames = Read_Reports(text);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].Frame.Id, 0x220559FEu);
    EXPECT_EQ(frames[1].Frame.Id, 0x220559FFu);
    EXPECT_EQ(Digits(frames[1].Frame.Data), "3030303130303030");
    EXPECT_EQ(frames[2].Frame.Id, 0x12345678u);
    EXPECT_FALSE(frames[3].Id_Read);  // the adapter writes identifiers in upper case
    EXPECT_TRUE(frames[3].Data_Read);
}

TEST(Adapter, ReportEndsWithItsLine)
{
    // Data on the next line is not this report's: judged on whole lines before the rest
    // arrived, the answer must read the same as after.
    const std::vector<Received_Frame> frames =
        Read_Reports("PR=220559FF\r3332313037363534 08\r\nPR=\r\n220559FF 3030303030303030 08\r\n");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames[0].Id_Read);
    EXPECT_FALSE(frames[0].Data_Read);
    EXPECT_FALSE(frames[1].Id_Read);
    EXPECT_FALSE(frames[1].Data_Read);
}

TEST(Adapter, AnswerEndsOnItsRuleTheQuietLineOrTheTimeOut)
{
    const auto never = [](std::span<const Received_Frame>) { return Verdict::Undecided; };
    const std::string ok = "PR=220559FF 2E4B2E4F20202020 08\r\n";  // "O.K.    "
    struct Case {
        const char* What;
        std::deque<std::string> Incoming;
        Reply_Rule Rule;
        int Timeout_Ms;
        std::string Taken;    // what the adapter said, as far as the answer took it in
        std::size_t Frames;   // the reports in it
        long long Paused_Ms;  // the counting pacer's total: the polls that found nothing
    } cases[] = {
        {"pieces less than two polls apart are joined; two empty polls end it",
         {"PR=220559FF 30", "3030303030303030 08\r\nPR=2205", "59FF 31", "", "", "PR=late"}, {never, 2}, 1000,
         "PR=220559FF 303030303030303030 08\r\nPR=220559FF 31", 2, 20},
        {"pieces that came a poll apart earn a longer wait: three empty polls end it",
         {"PR=220559FF 30", "", "3030303030303030 08\r\nPR=2205", "59FF 31", "", "", "", "PR=late"}, {never, 2}, 1000,
         "PR=220559FF 303030303030303030 08\r\nPR=220559FF 31", 2, 40},
        {"one empty poll ends it when the rule says so", {"OK", "", "late"}, {never, 1}, 1000, "OK", 0, 10},
        {"the rule ends it as soon as the whole report is in", {ok.substr(0, 20), ok.substr(20), "late"},
         {Ack_Verdict, 2}, 1000, ok, 1, 0},
        {"an exact rule's yes stands once the line stays quiet a moment", {ok.substr(0, 5), ok.substr(5), "", "late"},
         {Ack_Verdict, 2, true}, 1000, ok, 1, Confirm_Quiet_Ms},
        {"an exact rule hears out what follows its yes", {ok, "PR=", "", "late"}, {Ack_Verdict, 2, true}, 1000,
         ok + "PR=", 2, Confirm_Quiet_Ms},
        {"a line that never falls quiet ends at the most frames listened for", {ok + ok + ok, "", ""},
         {never, 2, false, false, 2}, 1000, ok + ok + ok, 3, 0},
        {"nothing at all: none once the time-out has passed", {}, {never, 2}, 250, "", 0, 250},
    };
    for (const Case& c : cases) {
        Session_Rig rig;
        Received_Text said;
        rig.Adapter->Set_Trace(&said);
        rig.Link->Incoming = c.Incoming;
        const Reply reply = rig.Adapter->Receive(c.Rule, c.Timeout_Ms);
        EXPECT_EQ(said.Text, c.Taken) << c.What;
        EXPECT_EQ(reply.Frames.size(), c.Frames) << c.What;
        EXPECT_EQ(rig.Pacer.Total_Ms, c.Paused_Ms) << c.What;
    }
}

TEST(Adapter, ReadAnswerFromSplitReportsStandsOnceTheLineFallsQuiet)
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

TEST(Adapter, FramesAreShownToTheTrace)
{
    struct Frames : Port_Trace {
        std::vector<Can_Frame> Sent, Received;
        void Frame_Sent(const Can_Frame& f) override { Sent.push_back(f); }
        void Frame_Received(const Can_Frame& f) override { Received.push_back(f); }
    } seen;
    Session_Rig rig;
    rig.Adapter->Set_Trace(&seen);
    rig.Link->Attach_Device();
    ASSERT_EQ(rig.Session.SearchDevice(8, std::atomic<bool>{false}), 8);
    // Three wake frames, the boot request and the identify message's three frames.
    ASSERT_EQ(seen.Sent.size(), 7u);
    EXPECT_EQ(seen.Sent[3], Boot_Request_Frame());
    EXPECT_EQ(seen.Sent[6], End_Frame(14));
    // The boot loader's answer; the adapter's report of the end frame is that frame, shown once as sent.
    ASSERT_EQ(seen.Received.size(), 1u);
    EXPECT_EQ(seen.Received[0].Id, Id_Boot_Loader);
    EXPECT_EQ(std::string(Data_To_Chars(seen.Received[0].Data).data(), 8), "BL20958 ");
}
