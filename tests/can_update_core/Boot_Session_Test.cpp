#include "Adapter_Protocol.h"
#include "Fake_Link.h"
#include "Hex_Digits.h"
#include "Rate_Candidates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {
std::string Answer(const char* chars8)
{
    Frame_Chars c;
    std::copy(chars8, chars8 + 8, c.begin());
    std::string digits;
    for (std::uint8_t b : Chars_To_Data(c)) digits += Hex_Digits(b, 2);
    return "PR=220559FF " + digits + " 08\r\n";
}
const std::atomic<bool> Never_Stop{false};
const std::string Echo = "PR=220559FE 3034313030303030 08\r\n";

int Count(const std::vector<std::string>& writes, const std::string& what)
{
    return static_cast<int>(std::count(writes.begin(), writes.end(), what));
}
}

TEST(BootSession, IdentifyRule)
{
    struct Case {
        std::string Text;
        Verdict Expected;
    } cases[] = {
        {Echo + Answer("BL20958 "), Verdict::Yes},
        {Echo + "PR= 220559FF 3030303030303030 08\r\n", Verdict::Yes},
        {Echo, Verdict::Undecided},                                   // a single report does not count
        {Echo + "PR=12345678 3030303030303030 08\r\n", Verdict::No},  // second report from elsewhere
        {"", Verdict::Undecided},
        {"OK\r\nOK\r\n", Verdict::Undecided},
        {Answer("BL20958 "), Verdict::Yes},  // an interface that does not report what it sent
    };
    for (const Case& c : cases) EXPECT_EQ(Identify_Verdict(Read_Reports(c.Text)), c.Expected) << c.Text;
}

TEST(BootSession, SearchAtFixedRateSendsSetUpBootRequestAndIdentify)
{
    Session_Rig rig;
    Sim_Model& device = rig.Link->Attach_Device();
    EXPECT_EQ(rig.Session.SearchDevice(8, Never_Stop), 8);
    const auto& w = rig.Link->Writes;
    ASSERT_GE(w.size(), 14u);
    EXPECT_EQ(w[2], "BAUDRATE_CAN=0003D090\r\n");
    for (int i = 6; i < 9; ++i) EXPECT_EQ(w[static_cast<std::size_t>(i)], "SEND_PACKET=2FFFFFFF000000000000000008\r\n");
    EXPECT_EQ(w[9], "SEND_PACKET=220559FF424F4F54424F4F5408\r\n");
    EXPECT_EQ(w[10], "BAUDRATE_CAN=000F4240\r\n");
    EXPECT_EQ(w[11].substr(0, 20), "SEND_PACKET=22055000");  // the identify message 00000000500000
    EXPECT_EQ(w[13], "SEND_PACKET=220559FE303431303030303008\r\n");
    EXPECT_EQ(device.Boot_Request_Rate, 250000u);
    // set-up 60, wake frames and boot request 40 + 1000, switch 100 + 3000, message 30
    EXPECT_EQ(rig.Pacer.Total_Ms, 4230);
}

TEST(BootSession, ScanFindsTheApplicationRate)
{
    Session_Rig rig;
    Sim_Model& device = rig.Link->Attach_Device({.App_Rate = 125000});
    EXPECT_EQ(rig.Session.SearchDevice(0, Never_Stop), 7);
    EXPECT_EQ(device.Boot_Request_Rate, 125000u);
    // 20000 .. 100000 were tried first, each with its own boot request; 5000 and 10000 never.
    for (const char* rate : {"00004E20", "0000C350", "0000F424", "000186A0", "0001E848"})
        EXPECT_EQ(Count(rig.Link->Writes, std::string("BAUDRATE_CAN=") + rate + "\r\n"), 1) << rate;
    EXPECT_EQ(Count(rig.Link->Writes, "SEND_PACKET=220559FF424F4F54424F4F5408\r\n"), 5);
    // set-up 60; per rate: switch 100, wake frames and boot request 40 + 500 (not 1000 as at a
    // fixed rate), switch to the boot loader 100 + 3000, identify message 30; each of the four
    // silent rates ends its wait on three empty polls after the adapter's own report (30).
    EXPECT_EQ(rig.Pacer.Total_Ms, 60 + 5 * (100 + 540 + 3100 + 30) + 4 * 30);
}

namespace {
// Notes the rate the worker says it tries at every pause of the search.
class Watching_Pacer : public Pacer {
public:
    void Sleep(int) override
    {
        if (Worker && (Seen.empty() || Seen.back() != Worker->Search_Trying())) Seen.push_back(Worker->Search_Trying());
    }
    TUSB_CAN* Worker = nullptr;
    std::vector<int> Seen;
};
}

TEST(BootSession, SearchSaysWhichRateItTries)
{
    Watching_Pacer pacer;
    Fake_Link* link = nullptr;
    TUSB_CAN worker(Fake_Adapter(pacer, link), pacer);
    link->Attach_Device({.App_Rate = 125000});
    link->Open("/dev/fake");
    pacer.Worker = &worker;
    ASSERT_TRUE(worker.StartSearch(0).Started());
    worker.Serve_One_Pass();
    EXPECT_EQ(worker.Result().Found_Index, 7);
    // 0 while the adapter is set up, then 20000 .. 125000 in turn; 0 again once it has ended.
    EXPECT_EQ(pacer.Seen, (std::vector<int>{0, 3, 4, 5, 6, 7}));
    EXPECT_EQ(worker.Search_Trying(), 0);
    EXPECT_TRUE(worker.Is_Idle());
}

TEST(BootSession, SearchFailures)
{
    {
        Session_Rig rig;  // a negative index sends the boot request but never counts as found
        Sim_Model& device = rig.Link->Attach_Device();
        EXPECT_EQ(rig.Session.SearchDevice(-1, Never_Stop), -1);
        EXPECT_EQ(device.Boot_Requests, 1);
        EXPECT_TRUE(device.In_Boot_Loader);
    }
    {
        Session_Rig rig;  // wrong fixed rate: the application never hears the request
        rig.Link->Attach_Device({.App_Rate = 500000});
        EXPECT_EQ(rig.Session.SearchDevice(8, Never_Stop), -1);
    }
    {
        Session_Rig rig;
        rig.Link->Attach_Device({.Silent = true});
        EXPECT_EQ(rig.Session.SearchDevice(0, Never_Stop), -1);
    }
    {
        // Nothing at all behind the port: the identify answer is given up after 11 s, and once
        // more after a second boot request at the same rate.
        Session_Rig rig;
        EXPECT_EQ(rig.Session.SearchDevice(8, Never_Stop), -1);
        EXPECT_EQ(rig.Pacer.Total_Ms, 4230 + 11000 + 100 + 1040 + 3130 + 11000);
    }
    {
        Session_Rig rig;  // a scan asked to stop tries no further rate
        rig.Link->Attach_Device();
        const std::atomic<bool> stop{true};
        EXPECT_EQ(rig.Session.SearchDevice(0, stop), -1);
        EXPECT_EQ(rig.Link->Writes.size(), 6u);  // the set-up only
    }
}

TEST(BootSession, FixedRateSearchWakesAStartingApplicationOnceMore)
{
    // Right after the start-application message the application takes 3 s to listen: the
    // first boot request of a search that follows at once goes unheard.
    Session_Rig rig;
    Sim_Model& device = rig.Link->Attach_Device({.Restart_Ms = 3000});
    ASSERT_EQ(rig.Session.SearchDevice(8, Never_Stop), 8);
    rig.Session.GoToApplication();
    EXPECT_EQ(rig.Session.SearchDevice(8, Never_Stop), 8);
    EXPECT_EQ(device.Boot_Requests, 2);
    EXPECT_TRUE(device.In_Boot_Loader);
}

TEST(BootSession, ScanThatFindsNothingAsksItsFirstRateOnceMore)
{
    // A scan right after a run that started the application, which takes 3 s to listen: the
    // rate the log names goes first, at once, and is not heard; no other rate answers.
    Session_Rig rig;
    Sim_Model& device = rig.Link->Attach_Device({.Restart_Ms = 3000});
    ASSERT_EQ(rig.Session.SearchDevice(8, Never_Stop), 8);
    rig.Session.GoToApplication();
    std::vector<int> order;
    for (const Rate_Candidate& c : Search_Candidates(Scan_Order(), 250000, std::nullopt)) order.push_back(c.Index);
    ASSERT_EQ(order.front(), 8);
    EXPECT_EQ(rig.Session.Scan(order, Never_Stop), 8);
    EXPECT_EQ(device.Boot_Requests, 2);
    // At 250000 bit/s: the first search's set-up, the scan's, the rate it tried first, and that rate once more.
    EXPECT_EQ(Count(rig.Link->Writes, "BAUDRATE_CAN=0003D090\r\n"), 4);

    // A device that answers nowhere costs one rate more than the scan's own, and no more.
    Session_Rig silent;
    silent.Link->Attach_Device({.App_Rate = 5000});
    EXPECT_EQ(silent.Session.Scan(order, Never_Stop), -1);
    EXPECT_EQ(Count(silent.Link->Writes, "SEND_PACKET=220559FF424F4F54424F4F5408\r\n"), 9 + 1);
}

TEST(BootSession, GoToApplicationStartsTheDevice)
{
    Session_Rig rig;
    Sim_Model& device = rig.Link->Attach_Device();
    ASSERT_EQ(rig.Session.SearchDevice(8, Never_Stop), 8);
    rig.Session.GoToApplication();
    EXPECT_EQ(rig.Session.CmdText, "00000000410000");
    EXPECT_EQ(device.App_Starts, 1);
    EXPECT_FALSE(device.In_Boot_Loader);
}

TEST(BootSession, ReadOf16BytesNeedsFourFrames)
{
    Session_Rig rig;
    std::uint8_t block[16] = {};
    rig.Link->Incoming = {Echo + Answer("01020304") + Answer("05060708") + Answer("090A0B0C") + Answer("0D0E0F10")};
    ASSERT_TRUE(rig.Session.CollectReadReply(16, block));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], i + 1);

    rig.Link->Incoming = {Echo + Answer("01020304") + Answer("05060708") + Answer("090A0B0C")};
    EXPECT_FALSE(rig.Session.CollectReadReply(16, block));
    rig.Link->Incoming = {Echo + Answer("01020304") + Answer("0506070G") + Answer("090A0B0C") + Answer("0D0E0F10")};
    EXPECT_FALSE(rig.Session.CollectReadReply(16, block));
    rig.Link->Incoming = {Echo + Answer("01020304") + "PR=220559FF 3030\r\n"};
    EXPECT_FALSE(rig.Session.CollectReadReply(16, block));
    rig.Link->Incoming = {};
    EXPECT_FALSE(rig.Session.CollectReadReply(16, block));
}

TEST(BootSession, BlockExchangesAgainstTheDevice)
{
    Session_Rig rig;
    Sim_Model& device = rig.Link->Attach_Device();
    ASSERT_EQ(rig.Session.SearchDevice(8, Never_Stop), 8);
    std::uint8_t data[64];
    for (int i = 0; i < 64; ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_TRUE(rig.Session.Write_Block(0x50040, data, 64));
    EXPECT_EQ(rig.Session.CmdText.size(), 144u);
    std::uint8_t back[64] = {};
    ASSERT_TRUE(rig.Session.Read_Block(0x50040, 64, back));
    EXPECT_EQ(0, std::memcmp(back, data, 64));
    const std::uint8_t record[12] = {0x00, 0x80, 0, 0, 0x2C, 0x81, 0, 0, 0x42, 0, 0, 0};
    ASSERT_TRUE(rig.Session.Write_Record(0x78100, record, 12));
    EXPECT_EQ(rig.Session.CmdText.substr(0, 14), "000781000B000C");
    EXPECT_EQ(device.Byte_At(0x78104), 0x2C);
    EXPECT_EQ(device.Rejected_Messages, 0);

    Session_Rig refused;
    refused.Link->Attach_Device({.Refuse_Every_Write = 1});
    ASSERT_EQ(refused.Session.SearchDevice(8, Never_Stop), 8);
    EXPECT_FALSE(refused.Session.Write_Block(0x50040, data, 64));
}

TEST(BootSession, WriteAcknowledgementCarriesOkAnywhere)
{
    struct Case {
        std::string Reply;
        bool Acked;
    } cases[] = {
        {Echo + Answer("O.K.    "), true},
        {Echo + Answer("    O.K."), true},
        {Echo + Answer("  O.K.  "), true},
        {Echo + Answer("REFUSED!") + Answer("xxO.K.xx"), true},
        {Echo + Answer("OK      "), false},
        {Echo + "PR=220559FE 4F2E4B2E20202020 08\r\n", false},  // not from the boot loader
        {Echo + "PR=220559FF 4F2E4B2E2020202Z 08\r\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        Session_Rig rig;
        rig.Link->Incoming = {c.Reply};
        EXPECT_EQ(rig.Session.WaitWriteAck(), c.Acked) << c.Reply;
    }
    // No answer at all: given up after more than 1100 empty polls, then the line is let settle
    // for ten more before the block may go again.
    Session_Rig silent;
    EXPECT_FALSE(silent.Session.WaitWriteAck());
    EXPECT_EQ(silent.Pacer.Total_Ms, 11010 + 100);
}

TEST(BootSession, MessageTexts)
{
    const std::uint8_t data[3] = {0x01, 0x02, 0x03};
    EXPECT_EQ(Write_Message(0, 0x8000, Boot_Command::Write_Data, data, 3), "0000800002000301020300");
    const std::uint8_t record[2] = {0xA5, 0x0F};
    EXPECT_EQ(Write_Message(0, 0x78100, Boot_Command::Write_Record, record, 2), "000781000B0002A50FAA");
    EXPECT_EQ(Read_Message(0, 0x68000, 16), "00068000030010");
    EXPECT_EQ(Bare_Message(Boot_Command::Identify), "00000000500000");
    EXPECT_EQ(Bare_Message(Boot_Command::Start_Application), "00000000410000");

    Session_Rig rig;  // a write message of 22 characters: three data frames and its end frame
    rig.Session.SendWriteCommand(0x8000, data, 3, Boot_Command::Write_Data);
    EXPECT_EQ(rig.Session.CmdText, "0000800002000301020300");
    ASSERT_EQ(rig.Link->Writes.size(), 4u);
    EXPECT_EQ(rig.Link->Writes.back(), "SEND_PACKET=220559FE303232303030303008\r\n");
}
