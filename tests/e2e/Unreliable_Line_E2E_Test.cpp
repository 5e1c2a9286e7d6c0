// The update tool's reads over a line that misbehaves: an adapter that reports the device's
// frames 12 to 20 ms apart, an answer whose second half comes late, a bit flipped on the way;
// and two runs back to back on a device that takes its time to restart. Every run ends with
// the device's bytes or with an error, never OK over other bytes. Against can_sim in real time.
#include "Programs.h"

#include <gtest/gtest.h>

namespace {
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Le32(std::uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

// The files of an update, and can_sim options that start the device as that update left it.
struct Device_Files {
    Temp_Dir Dir;
    std::string Firmware = Dir / "zer20958.sim", Project = Dir / "proj/", Out = Dir / "out/";
    const std::string Fw = Pattern_Bytes(300, 1), Pg = Parameter_Image(3), Polls = Pattern_Bytes(96, 3);

    Device_Files()
    {
        Write_Bytes(Firmware, Fw);
        std::filesystem::create_directory(Dir.Path / "proj");
        Write_Bytes(Project + "bank_PG.bin", Pg);
        Write_Bytes(Project + "bank_Polls.bin", Polls);
    }
    std::vector<std::string> Loaded(std::vector<std::string> options)
    {
        std::uint32_t sum = 0;
        for (char c : Fw) sum += static_cast<unsigned char>(c);
        Write_Bytes(Dir / "record.bin", Le32(0x8000) + Le32(0x8000 + static_cast<std::uint32_t>(Fw.size())) + Le32(sum));
        options.insert(options.end(), {"--load", "8000:" + Firmware, "--load", "78100:" + Dir / "record.bin", "--load",
                                       "68000:" + Project + "bank_PG.bin", "--load", "50000:" + Project + "bank_Polls.bin"});
        return options;
    }
    // The bytes can_sim dumped from its memory at `address`, as many as `like` holds.
    std::string Device(std::uint32_t address, const std::string& like) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "dump/region_%06X.bin", address);
        return Read_Bytes(Dir / name).substr(0, like.size());
    }
    void Expect_Read_Gave_The_Files(const Tool_Result& r) const
    {
        EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
        EXPECT_TRUE(Read_Bytes(Out + "bank_PG.bin") == Pg) << "bank_PG.bin differs";
        EXPECT_TRUE(Read_Bytes(Out + "bank_Polls.bin") == Polls) << "bank_Polls.bin differs";
        EXPECT_TRUE(Read_Bytes(Out + "firmware.bin") == Fw) << "firmware.bin differs";
    }
};
}

TEST(UnreliableLine, SlowAdapterUpdateWithReadBackThenVerifyThenRead)
{
    Device_Files f;
    Simulator sim(f.Dir, {"--frame-gap", "12-20"});
    ASSERT_TRUE(sim.Ready());
    const Tool_Result update =
        Run_Update_Tool(f.Dir, {sim.Port, "8", "FW", "FR", "PW", "PR", f.Firmware, f.Project}, 300);
    EXPECT_EQ(update.Code, 0) << update.Out << update.Err;
    EXPECT_TRUE(Contains(update.Out, "FIRMWARE : OK\n")) << update.Out;
    EXPECT_TRUE(Contains(update.Out, "PROJECT : OK\n")) << update.Out;
    const Tool_Result verify = Run_Update_Tool(f.Dir, {sim.Port, "8", f.Firmware, f.Project}, 300, "--verify");
    EXPECT_EQ(verify.Code, 0) << verify.Out << verify.Err;
    const Tool_Result read = Run_Update_Tool(f.Dir, {sim.Port, "8", f.Out}, 300, "--read");
    const std::string summary = sim.Stop();
    f.Expect_Read_Gave_The_Files(read);
    // What was read is what the device holds.
    EXPECT_TRUE(f.Device(0x8000, f.Fw) == f.Fw);
    EXPECT_TRUE(f.Device(0x50000, f.Polls) == f.Polls);
    EXPECT_TRUE(f.Device(0x68000, f.Pg) == f.Pg);
    EXPECT_TRUE(Contains(summary, "rejected_messages 0\n")) << summary;
}

TEST(UnreliableLine, LateHalfOfAnAnswerOrAFlippedBitNeverPassesForData)
{
    // Reads are counted by can_sim from 1. --read: 33 blocks of bank_PG.bin, each read twice,
    // then bank_Polls.bin from read 67. --verify of the project alone: bank_PG.bin from read 1.
    // The update compares the firmware with the device first: the record is read 1.
    const struct {
        const char* Name;
        std::vector<std::string> Options;
        const char* Mode;
    } cases[] = {
        {"read: second half of a request-image answer late", {"--stall-read", "67:150"}, "--read"},
        {"read: a bit flipped in a request-image answer", {"--flip-read", "67"}, "--read"},
        {"verify: second half of a parameter-image answer late", {"--stall-read", "3:150"}, "--verify"},
        {"update: second half of a read-back answer late", {"--stall-read", "2:150"}, "--batch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Device_Files f;
        Simulator sim(f.Dir, f.Loaded(c.Options));
        ASSERT_TRUE(sim.Ready());
        const std::string mode = c.Mode;
        const std::vector<std::string> args =
            mode == "--read"     ? std::vector<std::string>{sim.Port, "8", f.Out}
            : mode == "--verify" ? std::vector<std::string>{sim.Port, "8", "-", f.Project}
                                 : std::vector<std::string>{sim.Port, "8", "FW", "FR", "NO", "NO", f.Firmware, f.Project};
        const Tool_Result r = Run_Update_Tool(f.Dir, args, 120, mode);
        if (mode == "--read") {
            f.Expect_Read_Gave_The_Files(r);
        } else {
            EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
        }
    }
}

TEST(UnreliableLine, SecondRunRightAfterTheFirstFindsTheRestartingDevice)
{
    // The first run ends by starting the application, which takes 3 s to listen again; the
    // second run's first boot request goes unheard.
    Device_Files f;
    Simulator sim(f.Dir, {"--restart-ms", "3000"});
    ASSERT_TRUE(sim.Ready());
    const Tool_Result update = Run_Update_Tool(f.Dir, {sim.Port, "8", "NO", "NO", "PW", "NO", f.Firmware, f.Project});
    ASSERT_EQ(update.Code, 0) << update.Out << update.Err;
    const Tool_Result verify = Run_Update_Tool(f.Dir, {sim.Port, "8", "-", f.Project}, 120, "--verify");
    const std::string summary = sim.Stop();
    EXPECT_EQ(verify.Code, 0) << verify.Out << verify.Err;
    EXPECT_TRUE(Contains(verify.Out, "INIT : OK (250000 bit/s)\n")) << verify.Out;
    EXPECT_TRUE(Contains(summary, "app_starts 2\nboot_requests 2\n")) << summary;
}
