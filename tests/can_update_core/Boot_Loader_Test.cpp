/*
 * Drives the TUSB_CAN worker against a Fake_Link, either with scripted incoming text or with a
 * simulated device attached. It checks how a boot-loader answer is judged, the adapter writes and
 * paced time of a search at a fixed rate and of a scan, and how the worker reports the rate it is
 * trying. It also checks how read replies and write acknowledgements are parsed from report lines
 * and how write and read messages are encoded into CmdText. Each case builds its own rig, so no
 * state carries from one case to the next.
 */
#include "Fake_Link.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Takes exactly eight characters, with no terminator needed, and wraps their data form in a report
// from 220559FF with length 08; callers pad short texts with spaces to keep the count at eight.
std::string Answer(const char* chars8)
{
    Frame_Chars c;
    std::copy(chars8, chars8 + 8, c.begin());
    return "PR=220559FF " + Chars_To_Data(c) + " 08\r\n";
}
// Stands for the adapter's report of what it just sent, with the 220559FE identifier, so a reply
// carries it before the device's own answer.
const std::string Echo = "PR=220559FE 3034313030303030 08\r\n";

// Counts exact whole-line matches, so a write differing only in its line end is not counted.
int Count(const std::vector<std::string>& writes, const std::string& what)
{
    return static_cast<int>(std::count(writes.begin(), writes.end(), what));
}
}

TEST(BootLoader, IdentifyRule)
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
    };
    // An echo alone or noise stays Undecided, while an echo followed by a report from any other
    // identifier is a firm No.
    for (const Case& c : cases) EXPECT_EQ(Identify_Verdict(c.Text), c.Expected) << c.Text;
}

TEST(BootLoader, SearchAtFixedRateSendsSetUpBootRequestAndIdentify)
{
    Fake_Rig rig;
    Sim_Model& device = rig.Link->Attach_Device();
    // The index passed in comes back when the device is found; a failed search returns -1, as the
    // failure test shows.
    EXPECT_EQ(rig.Worker.SearchDevice(8), 8);
    const auto& w = rig.Link->Writes;
    ASSERT_GE(w.size(), 14u);
    EXPECT_EQ(w[2], "BAUDRATE_CAN=0003D090\r\n");
    // Writes 6 to 8 are the three wake frames, sent before the boot request at write 9.
    for (int i = 6; i < 9; ++i) EXPECT_EQ(w[static_cast<std::size_t>(i)], "SEND_PACKET=2FFFFFFF000000000000000008\r\n");
    EXPECT_EQ(w[9], "SEND_PACKET=220559FF424F4F54424F4F5408\r\n");
    EXPECT_EQ(w[10], "BAUDRATE_CAN=000F4240\r\n");
    EXPECT_EQ(w[11].substr(0, 20), "SEND_PACKET=22055000");  // the identify message 00000000500000
    EXPECT_EQ(w[13], "SEND_PACKET=220559FE303431303030303008\r\n");
    EXPECT_EQ(device.Boot_Request_Rate, 250000u);
    // set-up 60, wake frames and boot request 40 + 1000, switch 100 + 3000, message 30
    EXPECT_EQ(rig.Pacer.Total_Ms, 4230);
}

TEST(BootLoader, ScanFindsTheApplicationRate)
{
    Fake_Rig rig;
    Sim_Model& device = rig.Link->Attach_Device({.App_Rate = 125000});
    // Index 0 starts a scan, which here stops at index 7, the first rate the application hears.
    EXPECT_EQ(rig.Worker.SearchDevice(0), 7);
    EXPECT_EQ(device.Boot_Request_Rate, 125000u);
    // 20000 .. 100000 were tried first, each with its own boot request; 5000 and 10000 never.
    for (const char* rate : {"00004E20", "0000C350", "0000F424", "000186A0", "0001E848"})
        EXPECT_EQ(Count(rig.Link->Writes, std::string("BAUDRATE_CAN=") + rate + "\r\n"), 1) << rate;
    // Five boot requests, one for each rate tried, index 3 to index 7 inclusive.
    EXPECT_EQ(Count(rig.Link->Writes, "SEND_PACKET=220559FF424F4F54424F4F5408\r\n"), 5);
    // set-up 60; per rate: switch 100, wake frames and boot request 40 + 500 (not 1000 as at a
    // fixed rate), switch to the boot loader 100 + 3000, identify message 30; each of the four
    // silent rates ends its wait on one empty poll after the adapter's own report (10).
    EXPECT_EQ(rig.Pacer.Total_Ms, 60 + 5 * (100 + 540 + 3100 + 30) + 4 * 10);
}

namespace {
// Notes the rate the worker says it tries at every pause of the search.
class Watching_Pacer : public Pacer {
public:
    void Sleep(int) override
    {
        // Records a rate only when it differs from the last one seen, so several pauses at one
        // rate leave a single entry.
        if (Worker && (Seen.empty() || Seen.back() != Worker->SearchTrying.load())) Seen.push_back(Worker->SearchTrying);
    }
    TUSB_CAN* Worker = nullptr;
    std::vector<int> Seen;
};
}

TEST(BootLoader, SearchSaysWhichRateItTries)
{
    Watching_Pacer pacer;
    auto link = std::make_unique<Fake_Link>(pacer);
    link->Attach_Device({.App_Rate = 125000});
    link->Open("/dev/fake");
    TUSB_CAN worker(std::move(link), pacer);
    pacer.Worker = &worker;
    // A return of 1 marks the search as started; Serve_One_Pass then runs it on this thread, so
    // the pacer sees every pause before the checks below.
    ASSERT_EQ(worker.StartSearch(0), 1);
    worker.Serve_One_Pass();
    EXPECT_EQ(worker.SearchResult, 7);
    // 0 while the adapter is set up, then 20000 .. 125000 in turn; 0 again once it has ended.
    EXPECT_EQ(pacer.Seen, (std::vector<int>{0, 3, 4, 5, 6, 7}));
    EXPECT_EQ(worker.SearchTrying, 0);
    // After the pass the worker is back at Idle with SearchTrying reset, so a new request may be
    // started.
    EXPECT_EQ(worker.Request, Idle);
}

TEST(BootLoader, SearchFailures)
{
    {
        Fake_Rig rig;  // a negative index sends the boot request but never counts as found
        Sim_Model& device = rig.Link->Attach_Device();
        // The device still receives one boot request and ends up in its boot loader; only the
        // result is refused.
        EXPECT_EQ(rig.Worker.SearchDevice(-1), -1);
        EXPECT_EQ(device.Boot_Requests, 1);
        EXPECT_TRUE(device.In_Boot_Loader);
    }
    {
        Fake_Rig rig;  // wrong fixed rate: the application never hears the request
        rig.Link->Attach_Device({.App_Rate = 500000});
        // Index 8 is the fixed rate of the first test, which this device's application does not
        // use.
        EXPECT_EQ(rig.Worker.SearchDevice(8), -1);
    }
    {
        Fake_Rig rig;
        rig.Link->Attach_Device({.Silent = true});
        EXPECT_EQ(rig.Worker.SearchDevice(0), -1);
    }
}

TEST(BootLoader, GoToApplicationStartsTheDevice)
{
    Fake_Rig rig;
    Sim_Model& device = rig.Link->Attach_Device();
    ASSERT_EQ(rig.Worker.SearchDevice(8), 8);
    rig.Worker.GoToApplication();
    EXPECT_EQ(device.App_Starts, 1);
    EXPECT_FALSE(device.In_Boot_Loader);
}

TEST(BootLoader, ReadOf16BytesNeedsFourFrames)
{
    Fake_Rig rig;
    rig.Link->Incoming = {Echo + Answer("01020304") + Answer("05060708") + Answer("090A0B0C") + Answer("0D0E0F10")};
    // Each answer gives four bytes from eight hex digits, so sixteen bytes need four boot-loader
    // frames after the echo.
    ASSERT_TRUE(rig.Worker.CollectReadReply(16));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(rig.Worker.BlockData[i], i + 1);

    rig.Link->Incoming = {Echo + Answer("01020304") + Answer("05060708") + Answer("090A0B0C")};
    // The failing cases are three frames only, a frame with a non-hex digit, a frame with too few
    // digits, and no input at all.
    EXPECT_FALSE(rig.Worker.CollectReadReply(16));
    rig.Link->Incoming = {Echo + Answer("01020304") + Answer("0506070G") + Answer("090A0B0C") + Answer("0D0E0F10")};
    EXPECT_FALSE(rig.Worker.CollectReadReply(16));
    rig.Link->Incoming = {Echo + Answer("01020304") + "PR=220559FF 3030\r\n"};
    EXPECT_FALSE(rig.Worker.CollectReadReply(16));
    rig.Link->Incoming = {};
    EXPECT_FALSE(rig.Worker.CollectReadReply(16));
}

TEST(BootLoader, WriteAcknowledgementCarriesOkAnywhere)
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
        Fake_Rig rig;
        rig.Link->Incoming = {c.Reply};
        EXPECT_EQ(rig.Worker.WaitWriteAck(), c.Acked) << c.Reply;
    }
}

TEST(BootLoader, WriteMessageCarriesDataAndXor)
{
    Fake_Rig rig;
    rig.Worker.BlockData[0] = 0x01;
    rig.Worker.BlockData[1] = 0x02;
    rig.Worker.BlockData[2] = 0x03;
    rig.Worker.SendWriteCommand(0x8000, 3, 0x02);
    // The text is address 00008000, command 02, length 0003, the data bytes, then their XOR, 0x01
    // ^ 0x02 ^ 0x03 = 0x00.
    EXPECT_EQ(std::string(rig.Worker.CmdText, 22), "0000800002000301020300");
    EXPECT_EQ(rig.Link->Writes.back(), "SEND_PACKET=220559FE303232303030303008\r\n");  // 22 characters

    rig.Worker.BlockData[0] = 0xA5;
    rig.Worker.BlockData[1] = 0x0F;
    rig.Worker.SendWriteCommand(0x78100, 2, 0x0B);
    // Same layout with command 0B and two bytes, and XOR 0xA5 ^ 0x0F = 0xAA.
    EXPECT_EQ(std::string(rig.Worker.CmdText, 20), "000781000B0002A50FAA");
}

TEST(BootLoader, ReadMessage)
{
    Fake_Rig rig;
    rig.Worker.SendReadCommand(0x68000, 16);
    // Address 00068000, command 03, then the length 16 as 0010, with no data and no XOR.
    EXPECT_EQ(std::string(rig.Worker.CmdText, 14), "00068000030010");
}
