// The boot-loader session and the worker on a CAN port in memory: no adapter and no adapter
// text anywhere, only frames. What passes here holds for any Can_Port.
#include "Memory_Port.h"
#include "Test_Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {
const std::atomic<bool> Never_Stop{false};

struct Memory_Rig {
    Counting_Pacer Pacer;
    Memory_Port* Port = nullptr;
    TUSB_CAN Worker;

    explicit Memory_Rig(Sim_Options options = {}) : Worker(Make(options), Pacer) {}

    std::unique_ptr<Can_Port> Make(Sim_Options options)
    {
        auto port = std::make_unique<Memory_Port>(Pacer, options);
        Port = port.get();
        return port;
    }
    Request_Result Run(Start_Result started)
    {
        EXPECT_TRUE(started.Started()) << started.Reason;
        for (int i = 0; i < 100000 && !Worker.Is_Idle(); ++i) Worker.Serve_One_Pass();
        return Worker.Result();
    }
};
}

TEST(FrameSession, SearchIsFramesAndTheBootLoadersPausesOnly)
{
    Counting_Pacer pacer;
    Memory_Port port(pacer);
    Boot_Session session(port, pacer);
    EXPECT_EQ(session.SearchDevice(8, Never_Stop), 8);
    EXPECT_EQ(port.Calls, (std::vector<std::string>{"start 250000", "rate 1000000", "receive"}));
    // Three wake frames and the boot request at the application's rate, then the identify message.
    ASSERT_GE(port.Sent.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(port.Sent[static_cast<std::size_t>(i)].Id, 0x2FFFFFFFu);
    EXPECT_EQ(port.Sent[3].Id, 0x220559FFu);
    EXPECT_EQ(port.Sent.back().Id, 0x220559FEu);
    EXPECT_EQ(port.Device.Boot_Request_Rate, 250000u);
    // The port spaces nothing here: what is left are the boot loader's own pauses.
    EXPECT_EQ(pacer.Total_Ms, Boot_Request_Pause_Ms + Boot_Loader_Start_Pause_Ms + End_Frame_Pause_Ms);
}

TEST(FrameSession, SearchFailures)
{
    struct Case {
        const char* What;
        Sim_Options Options;
        int Index;
        int Found;
        int Identify_Messages;
    } cases[] = {
        {"a silent device is woken twice at a fixed rate", {.Silent = true}, 8, -1, 2},
        {"a scan finds the application's rate", {.App_Rate = 50000}, 0, 4, 2},  // 20000 tried first
        // Every rate of the scan, then its first once more.
        {"a device at a rate no scan tries is not found", {.App_Rate = 10000}, 0, -1, 9 + 1},
    };
    for (const Case& c : cases) {
        Counting_Pacer pacer;
        Memory_Port port(pacer, c.Options);
        Boot_Session session(port, pacer);
        EXPECT_EQ(session.SearchDevice(c.Index, Never_Stop), c.Found) << c.What;
        EXPECT_EQ(std::count(port.Calls.begin(), port.Calls.end(), "receive"), c.Identify_Messages) << c.What;
    }
}

TEST(FrameSession, WorkerWritesAndReadsBackAFile)
{
    Memory_Rig rig;
    Temp_Dir dir;
    const std::string image = Pattern_Bytes(200, 4);  // three blocks and a part
    Write_Bytes(dir / "image.bin", image);

    EXPECT_EQ(rig.Run(rig.Worker.StartSearch(8)).Found_Index, 8);
    const Request_Result written = rig.Run(rig.Worker.StartFileWrite(ImageKind::Parameters, dir / "image.bin"));
    ASSERT_TRUE(written.Ok()) << written.Reason;
    EXPECT_EQ(written.Blocks, 4);
    for (std::size_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(rig.Port->Device.Byte_At(Parameter_Area + static_cast<std::uint32_t>(i)), static_cast<std::uint8_t>(image[i])) << i;

    const Request_Result read = rig.Run(rig.Worker.StartFileRead(ImageKind::Parameters, dir / "copy.bin",
                                                                 static_cast<std::uint32_t>(image.size()), BlockReads::Twice));
    ASSERT_TRUE(read.Ok()) << read.Reason;
    EXPECT_EQ(rig.Port->Device.Reads, 2 * 4);  // each block read twice and the two compared
    EXPECT_EQ(Read_Bytes(dir / "copy.bin").substr(0, image.size()), image);
    EXPECT_EQ(rig.Port->Device.Rejected_Messages, 0);
}

TEST(FrameSession, RefusedBlockFailsAfterItsAttempts)
{
    Memory_Rig rig({.Refuse_Every_Write = 1});
    Temp_Dir dir;
    Write_Bytes(dir / "image.bin", Pattern_Bytes(64, 2));
    ASSERT_EQ(rig.Run(rig.Worker.StartSearch(8)).Found_Index, 8);
    const Request_Result r = rig.Run(rig.Worker.StartFileWrite(ImageKind::Parameters, dir / "image.bin"));
    EXPECT_EQ(r.Status, Request_Status::Failed);
    EXPECT_EQ(rig.Port->Device.Writes, Max_Block_Attempts);
    EXPECT_NE(r.Reason.find("0x068000"), std::string::npos) << r.Reason;
}
