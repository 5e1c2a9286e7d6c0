// When a read answer stands: exactly its frames before a quiet line; what is left of an answer
// given up is let pass and purged; a block nothing else proves is read twice. Against the
// in-memory adapter, whose clock is the pacer's total.
#include "Fake_Link.h"
#include "Hex_Digits.h"
#include "Test_Files.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
const std::atomic<bool> Never_Stop{false};
const std::string Echo = "PR=220559FE 3034313030303030 08\r\n";

std::string Answer(const char* chars8)
{
    Frame_Chars c;
    std::copy(chars8, chars8 + 8, c.begin());
    std::string digits;
    for (std::uint8_t b : Chars_To_Data(c)) digits += Hex_Digits(b, 2);
    return "PR=220559FF " + digits + " 08\r\n";
}

std::string Device_Bytes(const Sim_Model& d, std::uint32_t at, std::size_t n)
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(d.Byte_At(at + static_cast<std::uint32_t>(i)));
    return s;
}

// A device found at 250000 bit/s behind the in-memory adapter, holding `bytes` at `address`.
Sim_Model& Found_Device(Session_Rig& rig, Sim_Options options, std::uint32_t address, const std::string& bytes)
{
    Sim_Model& device = rig.Link->Attach_Device(options);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        device.Memory[address + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(bytes[i]);
    EXPECT_EQ(rig.Session.SearchDevice(8, Never_Stop), 8);
    return device;
}
}

TEST(ReadAcceptance, AnswerStandsOnlyWithExactlyItsFramesBeforeAQuietLine)
{
    const std::string a1 = Answer("01020304"), a2 = Answer("05060708"), a3 = Answer("090A0B0C"),
                      a4 = Answer("0D0E0F10"), stale = Answer("EEEEEEEE");
    const struct {
        const char* What;
        std::deque<std::string> Incoming;  // one chunk per poll; "" finds nothing
        bool Stands;
    } cases[] = {
        {"four frames, then a quiet moment", {Echo + a1 + a2, a3 + a4, "", "late"}, true},
        {"frames 10 to 29 ms apart, as a slow adapter reports them",
         {Echo, "", a1, "", a2, "", "", a3, "", "", a4, "", "", "", "", ""}, true},
        {"a frame of an earlier answer ahead of them", {Echo + stale + a1 + a2 + a3, a4}, false},
        {"a fifth frame right behind them", {Echo + a1 + a2 + a3 + a4, a1}, false},
        {"three frames, then three polls that find nothing", {Echo + a1 + a2 + a3, "", "", "", a4}, false},
    };
    for (const auto& c : cases) {
        Session_Rig rig;
        rig.Link->Incoming = c.Incoming;
        std::uint8_t block[16] = {};
        EXPECT_EQ(rig.Session.CollectReadReply(16, block), c.Stands) << c.What;
        if (!c.Stands) continue;
        for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], i + 1) << c.What;
    }
}

TEST(ReadAcceptance, LateHalfOfAGivenUpAnswerNeverPassesForTheNextOne)
{
    // The adapter holds the second half of the first answer back: the tool gives it up and
    // asks again. However late that half comes, the first answer that stands is the block.
    const std::string block = Pattern_Bytes(64, 5);
    for (int stall_ms : {60, 150, 400}) {
        SCOPED_TRACE(stall_ms);
        Session_Rig rig;
        Found_Device(rig, {.Stall_Read = 1, .Stall_Ms = stall_ms}, 0x50000, block);
        std::uint8_t out[64] = {};
        EXPECT_FALSE(rig.Session.Read_Block(0x50000, 64, out));
        int attempts = 1;
        while (attempts < 5 && !rig.Session.Read_Block(0x50000, 64, out)) ++attempts;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), 64), block) << attempts << " attempts";
    }
}

TEST(ReadAcceptance, AdapterWithFrameGapsOverTheQuietLimitReadsTheDevicesBytes)
{
    // Gaps of 25 to 35 ms: some answers are cut at their first gap and asked for again, with
    // their late frames still on the way.
    Temp_Dir dir;
    Fake_Rig rig;
    Sim_Model& device = rig.Link->Attach_Device({.Frame_Gap_Min_Ms = 25, .Frame_Gap_Max_Ms = 35});
    const std::string image = Pattern_Bytes(8 * 64 - 1, 9);
    for (std::size_t i = 0; i < image.size(); ++i)
        device.Memory[Request_Area + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(image[i]);
    ASSERT_EQ(rig.Search(8), 8);
    ASSERT_TRUE(
        rig.Worker.StartFileRead(ImageKind::Requests, dir / "copy.bin", static_cast<std::uint32_t>(image.size())).Started());
    const Request_Result r = rig.Run_Request();
    EXPECT_TRUE(r.Ok()) << r.Reason;
    EXPECT_EQ(Read_Bytes(dir / "copy.bin"), Device_Bytes(device, Request_Area, 8 * 64));
    EXPECT_GT(device.Reads, 8);  // some answers were given up
}

TEST(ReadAcceptance, BlocksNothingElseProvesAreReadTwiceUntilTwoAgree)
{
    const std::string image = Pattern_Bytes(100, 4);
    const struct {
        const char* What;
        int Flip_Read;  // the device's read answer that carries a flipped bit
        bool Header;    // the project header, else the request image
        int Reads;
    } cases[] = {
        {"request image, clean", 0, false, 4},
        {"request image, a bit flipped in the second block's first read", 3, false, 5},
        {"project header, a bit flipped in its first read", 1, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Temp_Dir dir;
        Fake_Rig rig;
        Sim_Model& device = rig.Link->Attach_Device({.Flips = {{c.Flip_Read}}});
        const std::uint32_t area = c.Header ? Parameter_Area : Request_Area;
        for (std::size_t i = 0; i < image.size(); ++i)
            device.Memory[area + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(image[i]);
        ASSERT_EQ(rig.Search(8), 8);
        const Start_Result start = c.Header ? rig.Worker.StartHeaderRead()
                                            : rig.Worker.StartFileRead(ImageKind::Requests, dir / "polls.bin", 100,
                                                                       BlockReads::Twice);
        ASSERT_TRUE(start.Started());
        const Request_Result r = rig.Run_Request();
        EXPECT_TRUE(r.Ok()) << r.Reason;
        EXPECT_EQ(device.Reads, c.Reads);
        const std::string read = c.Header ? std::string(r.Bytes.begin(), r.Bytes.end())
                                          : Read_Bytes(dir / "polls.bin").substr(0, 100);
        EXPECT_EQ(read, image.substr(0, read.size()));
    }
}
