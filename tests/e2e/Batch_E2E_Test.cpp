// The update tool in batch mode against the simulated adapter and device, in real time.
#include "Programs.h"

#include <gtest/gtest.h>

namespace {
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct Workspace {
    Temp_Dir Dir;
    std::string Firmware = Dir / "zer20958.sim";
    std::string Project = Dir / "proj/";
    Workspace()
    {
        Write_Bytes(Firmware, Pattern_Bytes(300, 1));
        std::filesystem::create_directory(Dir.Path / "proj");
        Write_Bytes(Project + "bank_PG.bin", Pattern_Bytes(256, 2));
        Write_Bytes(Project + "bank_Polls.bin", Pattern_Bytes(96, 3));
    }
    std::vector<std::string> Args(const Simulator& sim, const char* index, const char* fw, const char* fr,
                                  const char* pw, const char* pr) const
    {
        return {sim.Port, index, fw, fr, pw, pr, Firmware, Project};
    }
    std::string Region(std::uint32_t address) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "dump/region_%06X.bin", address);
        return Read_Bytes(Dir / name);
    }
    bool No_Copies_Left() const
    {
        for (auto& e : std::filesystem::recursive_directory_iterator(Dir.Path))
            if (e.path().extension() == ".b79") return false;
        return true;
    }
};
}

TEST(BatchE2E, FullRunAtFixedRate)
{
    Workspace ws;
    Simulator sim(ws.Dir, {});
    ASSERT_TRUE(sim.Ready());
    Tool_Result r = Run_Update_Tool(ws.Dir, ws.Args(sim, "8", "FW", "FR", "PW", "PR"));
    std::string summary = sim.Stop();
    EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    EXPECT_TRUE(Contains(r.Out, "INIT : OK\n"));
    EXPECT_TRUE(Contains(r.Out, "FIRMWARE : Write in Progress...\n"));
    EXPECT_TRUE(Contains(r.Out, "FIRMWARE : OK\n"));
    EXPECT_TRUE(Contains(r.Out, "PROJECT : OK\n"));
    EXPECT_TRUE(Contains(r.Out, "PROGRESS : 100%\n"));
    // Device memory: each file followed by zeros up to its last whole block.
    EXPECT_EQ(ws.Region(0x8000), Pattern_Bytes(300, 1) + std::string(20, '\0'));
    EXPECT_EQ(ws.Region(0x68000), Pattern_Bytes(256, 2) + std::string(64, '\0'));
    EXPECT_EQ(ws.Region(0x50000), Pattern_Bytes(96, 3) + std::string(32, '\0'));
    std::uint32_t sum = 0;
    for (char c : Pattern_Bytes(300, 1)) sum += static_cast<unsigned char>(c);
    char record[96];
    std::snprintf(record, sizeof record, "record start=0x00008000 end=0x0000812C sum=0x%08X\n", sum);
    EXPECT_TRUE(Contains(summary, record)) << summary;
    EXPECT_TRUE(Contains(summary, "app_starts 1\n")) << summary;
    EXPECT_TRUE(Contains(summary, "boot_request_rate 250000\n")) << summary;
    EXPECT_TRUE(Contains(summary, "rejected_lines 0\nrejected_messages 0\n")) << summary;
    EXPECT_TRUE(ws.No_Copies_Left());
}

TEST(BatchE2E, ScanFindsDeviceAt20000)
{
    Workspace ws;
    Simulator sim(ws.Dir, {"--app-rate", "20000"});
    ASSERT_TRUE(sim.Ready());
    Tool_Result r = Run_Update_Tool(ws.Dir, ws.Args(sim, "0", "FW", "NO", "NO", "NO"));
    std::string summary = sim.Stop();
    EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    EXPECT_TRUE(Contains(summary, "boot_request_rate 20000\n")) << summary;
    EXPECT_TRUE(Contains(summary, "app_starts 0\n")) << summary;  // no PW: the device is not started
    EXPECT_EQ(ws.Region(0x8000).substr(0, 300), Pattern_Bytes(300, 1));
}

TEST(BatchE2E, RefusedAndCorruptedAnswersOfASlowDeviceRecover)
{
    Workspace ws;
    Simulator sim(ws.Dir, {"--refuse-writes", "2", "--corrupt-reads", "2", "--slow", "30"});
    ASSERT_TRUE(sim.Ready());
    Tool_Result r = Run_Update_Tool(ws.Dir, ws.Args(sim, "8", "NO", "NO", "PW", "PR"));
    std::string summary = sim.Stop();
    EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    EXPECT_TRUE(Contains(r.Out, "PROJECT : OK\n"));
    EXPECT_EQ(ws.Region(0x68000), Pattern_Bytes(256, 2) + std::string(64, '\0'));
    EXPECT_TRUE(Contains(summary, "app_starts 1\n")) << summary;
}

TEST(BatchE2E, SilentDeviceIsNotFound)
{
    Workspace ws;
    Simulator sim(ws.Dir, {"--silent"});
    ASSERT_TRUE(sim.Ready());
    Tool_Result r = Run_Update_Tool(ws.Dir, ws.Args(sim, "8", "FW", "FR", "PW", "PR"));
    std::string summary = sim.Stop();
    EXPECT_EQ(r.Code, 1) << r.Out << r.Err;
    EXPECT_TRUE(Contains(r.Out, "INIT : Device Not Found\n")) << r.Out;
    EXPECT_FALSE(Contains(r.Out, "Write in Progress"));
    EXPECT_TRUE(Contains(summary, "writes 0\n")) << summary;
}

TEST(BatchE2E, AdapterUnpluggedMidTransferEndsWithError)
{
    Workspace ws;
    Simulator sim(ws.Dir, {"--close-after", "3"});
    ASSERT_TRUE(sim.Ready());
    Tool_Result r = Run_Update_Tool(ws.Dir, ws.Args(sim, "8", "FW", "FR", "PW", "PR"));
    EXPECT_EQ(r.Code, 1) << r.Out << r.Err;
    EXPECT_TRUE(Contains(r.Err, "ERROR : ")) << r.Err;
    EXPECT_TRUE(Contains(r.Err, " error (Error: ")) << r.Err;
    EXPECT_FALSE(Contains(r.Out, "FIRMWARE : OK"));
}

TEST(BatchE2E, ReadBackMismatchNamesTheOffsetAndBothBytes)
{
    Workspace ws;
    Simulator sim(ws.Dir, {"--bad-byte", "8010"});
    ASSERT_TRUE(sim.Ready());
    Tool_Result r = Run_Update_Tool(ws.Dir, ws.Args(sim, "8", "FW", "FR", "NO", "NO"));
    std::string summary = sim.Stop();
    EXPECT_EQ(r.Code, 1) << r.Out << r.Err;
    EXPECT_TRUE(Contains(r.Out, "FIRMWARE : Error After Read\n")) << r.Out;
    unsigned char good = static_cast<unsigned char>(Pattern_Bytes(300, 1)[0x10]);
    char detail[96];
    std::snprintf(detail, sizeof detail, "first difference at offset 0x10: file 0x%02X, device 0x%02X", good,
                  static_cast<unsigned char>(~good));
    EXPECT_TRUE(Contains(r.Out, detail)) << r.Out;
    EXPECT_TRUE(Contains(summary, "app_starts 1\n")) << summary;  // a failed firmware step restarts the device
    EXPECT_TRUE(ws.No_Copies_Left());
}

TEST(BatchE2E, ArgumentsAndPortErrors)
{
    Workspace ws;
    Tool_Result nothing = Run_Update_Tool(ws.Dir, {"ttyUSB0", "8", "NO", "FR", "NO", "PR", "x", "y"});
    EXPECT_EQ(nothing.Code, 2);
    EXPECT_TRUE(Contains(nothing.Err, "usage:"));

    Tool_Result missing = Run_Update_Tool(ws.Dir, {ws.Dir / "no_such_port", "8", "FW", "NO", "NO", "NO", ws.Firmware, ws.Project});
    EXPECT_EQ(missing.Code, 1);
    EXPECT_TRUE(Contains(missing.Err, "Cannot open serial port " + ws.Dir / "no_such_port" + ": no such device"))
        << missing.Err;

    Tool_Result not_serial = Run_Update_Tool(ws.Dir, {ws.Firmware, "8", "FW", "NO", "NO", "NO", ws.Firmware, ws.Project});
    EXPECT_EQ(not_serial.Code, 1);
    EXPECT_TRUE(Contains(not_serial.Err, "not a serial device")) << not_serial.Err;
}
