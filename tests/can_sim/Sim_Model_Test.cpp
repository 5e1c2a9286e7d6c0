// The simulator held to the protocol with literal lines, independent of the tool's encoder.
#include "Sim_Model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {
std::string Out(Sim_Model& sim, const std::string& line)
{
    std::string all;
    for (const Sim_Output& o : sim.Feed(line + "\r\n")) all += o.Text;
    return all;
}

std::string Map29() { return "MAPPA29=01000000" + std::string(504, 'F'); }

void Wake_And_Boot(Sim_Model& sim)
{
    for (int i = 0; i < 3; ++i) Out(sim, "SEND_PACKET=2FFFFFFF000000000000000008");
    Out(sim, "SEND_PACKET=220559FF424F4F54424F4F5408");
}

// Set-up at 250000, wake frames and boot request, switch to the boot loader's 1000000 bit/s.
void Into_Boot_Loader(Sim_Model& sim)
{
    Out(sim, "ENABLE CAN RXTX");
    Out(sim, Map29());
    Out(sim, "BAUDRATE_CAN=0003D090");
    Wake_And_Boot(sim);
    Out(sim, "BAUDRATE_CAN=000F4240");
}

// Sends a message as data frames and its end frame, given as the frames' data digits;
// frame i goes with the identifier of frame order[i] (in turn when order is empty).
std::string Message(Sim_Model& sim, const std::vector<std::string>& frames, const std::string& end,
                    const std::vector<unsigned>& order = {})
{
    char id[9];
    for (std::size_t i = 0; i < frames.size(); ++i) {
        unsigned k = order.empty() ? static_cast<unsigned>(i) : order[i];
        std::snprintf(id, sizeof id, "%08X", 0x22055000u + 8u * k);
        Out(sim, "SEND_PACKET=" + std::string(id) + frames[i] + "08");
    }
    return Out(sim, "SEND_PACKET=220559FE" + end + "08");
}
}

TEST(CanSim, AdapterCommands)
{
    Sim_Model sim;
    EXPECT_EQ(Out(sim, "DISABLE BIN MODE"), "OK\r\n");
    EXPECT_EQ(Out(sim, "SEND_PACKET=2FFFFFFF000000000000000008"), "ERROR\r\n");  // reception not on yet
    EXPECT_EQ(Out(sim, "ENABLE CAN RXTX"), "OK\r\n");
    EXPECT_EQ(Out(sim, "BAUDRATE_CAN=0000C350"), "OK\r\n");
    EXPECT_EQ(sim.Adapter_Rate, 50000u);
    EXPECT_EQ(Out(sim, "SEND_PACKET=2FFFFFFF000000000000000008"), "PR=2FFFFFFF 0000000000000000 08\r\n");
    EXPECT_EQ(Out(sim, "MAPPA11=" + std::string(512, '0')), "OK\r\n");
    EXPECT_EQ(Out(sim, "MAPPA11=00"), "ERROR\r\n");
    EXPECT_EQ(Out(sim, "SEND_PACKET=2FFFFFFF00000000000000"), "ERROR\r\n");
    // A command split across two writes is taken whole.
    EXPECT_TRUE(sim.Feed("BAUDRATE_CAN=000").empty());
    EXPECT_EQ(sim.Feed("3D090\r\n").at(0).Text, "OK\r\n");
}

TEST(CanSim, BootRequestOnlyAtTheApplicationRate)
{
    for (auto [rate_cmd, expected] : {std::pair{"BAUDRATE_CAN=0003D090", true}, std::pair{"BAUDRATE_CAN=0001E848", false}}) {
        Sim_Model sim;
        Out(sim, "ENABLE CAN RXTX");
        Out(sim, rate_cmd);
        Wake_And_Boot(sim);
        EXPECT_EQ(sim.In_Boot_Loader, expected) << rate_cmd;
    }
    {
        // Without the three wake frames right before it, BOOT BOOT is not taken.
        Sim_Model sim;
        Out(sim, "ENABLE CAN RXTX");
        Out(sim, "BAUDRATE_CAN=0003D090");
        for (int i = 0; i < 3; ++i) Out(sim, "SEND_PACKET=2FFFFFFF000000000000000008");
        Out(sim, "SEND_PACKET=2FFFFFFF000000000000000108");
        Out(sim, "SEND_PACKET=220559FF424F4F54424F4F5408");
        EXPECT_FALSE(sim.In_Boot_Loader);
        EXPECT_EQ(sim.Boot_Requests, 0);
    }
    Sim_Model deaf({.Ignore_Boot = true});
    Into_Boot_Loader(deaf);
    EXPECT_FALSE(deaf.In_Boot_Loader);
    EXPECT_EQ(deaf.Boot_Requests, 1);
}

TEST(CanSim, IdentifyReadWriteAndStart)
{
    Sim_Model sim;
    Into_Boot_Loader(sim);
    // Identify: "00000000500000" in two frames and the end frame "01400000".
    Out(sim, "SEND_PACKET=22055000303030303030303008");
    Out(sim, "SEND_PACKET=22055008303030353030303008");
    std::string answer = Out(sim, "SEND_PACKET=220559FE303431303030303008");
    EXPECT_EQ(answer.substr(0, 33), "PR=220559FE 3034313030303030 08\r\n");
    EXPECT_EQ(answer.substr(33, 12), "PR=220559FF ");

    // Write 01 02 03 at 0x8000 with code 02: "0000800002000301020300" (22 characters).
    Out(sim, "SEND_PACKET=22055000303030303030303808");  // "00008000"
    Out(sim, "SEND_PACKET=22055008303032303130333008");  // "02000301"
    Out(sim, "SEND_PACKET=22055010333032303030303008");  // "020300" and two fillers
    std::string ack = Out(sim, "SEND_PACKET=220559FE303232303030303008");
    EXPECT_NE(ack.find("PR=220559FF 2E4F202020202E4B 08"), std::string::npos) << ack;  // "  O.K.  "
    EXPECT_EQ(sim.Byte_At(0x8000), 1);
    EXPECT_EQ(sim.Byte_At(0x8002), 3);
    EXPECT_EQ(sim.Byte_At(0x8003), 0xFF);  // never written

    // Read 4 bytes at 0x8000: "00008000030004" -> one frame with the characters "010203FF".
    Out(sim, "SEND_PACKET=22055000303030303030303808");
    Out(sim, "SEND_PACKET=22055008303033303030343008");
    std::string read = Out(sim, "SEND_PACKET=220559FE303431303030303008");
    EXPECT_NE(read.find("PR=220559FF 3230313046463330 08"), std::string::npos) << read;
    EXPECT_EQ(sim.Reads, 1);

    // Start application: "00000000410000".
    Out(sim, "SEND_PACKET=22055000303030303030303008");
    Out(sim, "SEND_PACKET=22055008303031343030303008");
    EXPECT_EQ(Out(sim, "SEND_PACKET=220559FE303431303030303008"), "PR=220559FE 3034313030303030 08\r\n");
    EXPECT_EQ(sim.App_Starts, 1);
    EXPECT_FALSE(sim.In_Boot_Loader);
}

TEST(CanSim, WriteWithWrongXorIsNotStored)
{
    Sim_Model sim;
    Into_Boot_Loader(sim);
    Out(sim, "SEND_PACKET=22055000303030303030303808");
    Out(sim, "SEND_PACKET=22055008303032303130333008");
    Out(sim, "SEND_PACKET=22055010333032303030313008");  // XOR digits "01" instead of "00"
    std::string ack = Out(sim, "SEND_PACKET=220559FE303232303030303008");
    EXPECT_EQ(ack.find("2E4F202020202E4B"), std::string::npos) << ack;  // no "  O.K.  "
    EXPECT_NE(ack.find("PR=220559FF "), std::string::npos) << ack;      // but an answer
    EXPECT_TRUE(sim.Memory.empty());
}

TEST(CanSim, DumpWritesRegionsAndSummary)
{
    Sim_Model sim;
    for (std::uint32_t i = 0; i < 12; ++i) sim.Memory[0x78100 + i] = 0;
    sim.Memory[0x78100 + 1] = 0x80;  // start 0x8000
    sim.Memory[0x78104 + 1] = 0x81;  // end 0x8100
    sim.Memory[0x78108] = 0x42;
    sim.Memory[0x8000] = 0x11;
    std::string dir = (std::filesystem::temp_directory_path() / ("cansim_dump_" + std::to_string(::getpid()))).string();
    sim.Dump(dir);
    // Read and closed again: Windows removes no file that is open.
    const std::string text = [&] {
        std::ifstream summary(dir + "/summary.txt");
        return std::string((std::istreambuf_iterator<char>(summary)), {});
    }();
    EXPECT_NE(text.find("region 0x008000 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("region 0x078100 12\n"), std::string::npos) << text;
    EXPECT_NE(text.find("record start=0x00008000 end=0x00008100 sum=0x00000042\n"), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::exists(dir + "/region_008000.bin"));
    std::filesystem::remove_all(dir);
}

TEST(CanSim, AdapterRefusesMalformedLines)
{
    const std::string lines[] = {
        "SEND_PACKET=2FFFFFFF00000000000000000",          // length field missing
        "SEND_PACKET=220559ff424F4F54424F4F5408",        // lower-case identifier
        "SEND_PACKET=220559FF424f4f54424f4f5408",        // lower-case data
        "SEND_PACKET=2FFFFFFF000000000000000009",        // length other than 08
        "BAUDRATE_CAN=0003d090",                         // lower-case rate
        "MAPPA29=01000000" + std::string(502, 'F') + "00",  // map with a wrong byte
        "MAPPA11=" + std::string(510, '0') + "FF",
        "ENABLE CAN RX",
    };
    for (const std::string& line : lines) {
        Sim_Model sim;
        Out(sim, "ENABLE CAN RXTX");
        EXPECT_EQ(Out(sim, line), "ERROR\r\n") << line;
        EXPECT_EQ(sim.Rejected_Lines, 1) << line;
    }
    Sim_Model sim;
    ASSERT_TRUE(sim.Feed("ENABLE CAN RXTX\n").at(0).Text == "ERROR\r\n");  // LF without CR
    EXPECT_EQ(sim.Rejected_Lines, 1);
}

TEST(CanSim, DeviceFramesNeedTheAcceptanceMap)
{
    Sim_Model sim;
    Out(sim, "ENABLE CAN RXTX");
    Out(sim, "BAUDRATE_CAN=0003D090");
    Wake_And_Boot(sim);
    Out(sim, "BAUDRATE_CAN=000F4240");
    ASSERT_TRUE(sim.In_Boot_Loader);
    const std::string identify = Message(sim, {"3030303030303030", "3030303530303030"}, "3034313030303030");
    EXPECT_EQ(identify, "PR=220559FE 3034313030303030 08\r\n");  // only the adapter's own frame
}

TEST(CanSim, BootLoaderRefusesMalformedMessages)
{
    struct Case {
        const char* What;
        std::vector<std::string> Frames;
        std::string End;
        std::vector<unsigned> Order = {};
    } cases[] = {
        // identify "00000000500000" with the parts of its frames or its end frame wrong
        {"second frame missing", {"3030303030303030"}, "3034313030303030"},
        {"second frame sent twice",
         {"3030303030303030", "3030303530303030", "3030303530303030"}, "3034313030303030", {0, 1, 1}},
        {"frames skip one", {"3030303030303030", "3030303530303030"}, "3034313030303030", {0, 2}},
        {"one frame too many", {"3030303030303030", "3030303530303030", "3030303030303030"}, "3034313030303030"},
        {"end frame with a wrong filler", {"3030303030303030", "3030303530303030"}, "3034313030303031"},
        {"filler after the text not '0'", {"3030303030303030", "3030303541413030"}, "3034313030303030"},
        {"node other than 00", {"3030313030303030", "3030303530303030"}, "3034313030303030"},
        {"identify with a length", {"3030303030303030", "3130303530303030"}, "3034313030303030"},
        {"lower-case digit in the message", {"3030303030303030", "3030306230303030"}, "3034313030303030"},
        // read "00008000030003": a length that is not a whole number of answer frames
        {"read of 3 bytes", {"3030303030303038", "3030333030303330"}, "3034313030303030"},
    };
    for (const Case& c : cases) {
        Sim_Model sim;
        Into_Boot_Loader(sim);
        std::string answer = Message(sim, c.Frames, c.End, c.Order);
        EXPECT_EQ(sim.Rejected_Messages, 1) << c.What;
        EXPECT_NE(answer.find("PR=220559FF"), std::string::npos) << c.What;  // it says so at once
        EXPECT_EQ(sim.Reads, 0) << c.What;
    }
}

TEST(CanSim, SlowAdapterLateHalfFlippedBitAndStartingApplication)
{
    // Read 16 bytes at 0x8000: "00008000" and "030010" with two fillers, then the end frame of 14.
    const auto read_16 = [](Sim_Model& sim) {
        Out(sim, "SEND_PACKET=22055000303030303030303808");
        Out(sim, "SEND_PACKET=22055008303033303030303108");
        return sim.Feed("SEND_PACKET=220559FE303431303030303008\r\n");
    };
    {
        // A slow adapter: the report of the end frame at once, the four answer frames one by one.
        std::vector<int> gaps[2];
        for (auto& g : gaps) {
            Sim_Model sim({.Frame_Gap_Min_Ms = 12, .Frame_Gap_Max_Ms = 20});
            Into_Boot_Loader(sim);
            for (int r = 0; r < 5; ++r) {
                const std::vector<Sim_Output> out = read_16(sim);
                ASSERT_EQ(out.size(), 5u);
                EXPECT_EQ(out[0].Text, "PR=220559FE 3034313030303030 08\r\n");
                EXPECT_EQ(out[0].Gap_Ms, 0);
                for (std::size_t f = 1; f < 5; ++f) {
                    EXPECT_TRUE(out[f].Device_Answer);
                    EXPECT_EQ(out[f].Text.substr(0, 12), "PR=220559FF ");
                    EXPECT_TRUE(out[f].Gap_Ms >= 12 && out[f].Gap_Ms <= 20) << out[f].Gap_Ms;
                    g.push_back(out[f].Gap_Ms);
                }
            }
        }
        EXPECT_EQ(gaps[0], gaps[1]);  // the same sequence at every run
    }
    {
        // The second half of the second read answer comes 150 ms after the first half.
        Sim_Model sim({.Stall_Read = 2, .Stall_Ms = 150});
        Into_Boot_Loader(sim);
        EXPECT_EQ(read_16(sim).size(), 1u);
        const std::vector<Sim_Output> out = read_16(sim);
        ASSERT_EQ(out.size(), 5u);
        for (std::size_t f = 1; f < 5; ++f) EXPECT_EQ(out[f].Gap_Ms, f == 3 ? 150 : 0) << f;
    }
    {
        // Memory never written reads FF; the flipped bit is the lowest of byte 8.
        Sim_Model sim({.Flips = {{1}}});
        Into_Boot_Loader(sim);
        std::string answer;
        for (const Sim_Output& o : read_16(sim)) answer += o.Text;
        EXPECT_NE(answer.find("PR=220559FF 4646454646464646 08"), std::string::npos) << answer;  // "FEFFFFFF"
        answer.clear();
        for (const Sim_Output& o : read_16(sim)) answer += o.Text;
        EXPECT_EQ(answer.find("45"), std::string::npos) << answer;  // no 'E' in the next answer
    }
    {
        // Two faults named by byte and bits in the same answer: bytes 0 and 5 of the second read
        // from 0x8000; a fault named for another address leaves these answers alone.
        Sim_Model sim({.Flips = {{2, 0, 0x90, 0x8000}, {2, 5, 0x01, 0x8000}, {1, 0, 0x01, 0x8040}}});
        Into_Boot_Loader(sim);
        std::string answer;
        for (const Sim_Output& o : read_16(sim)) answer += o.Text;
        int clean = 0;
        for (std::size_t at = 0; (at = answer.find("PR=220559FF 4646464646464646 08", at)) != std::string::npos; ++at)
            ++clean;
        EXPECT_EQ(clean, 4) << answer;
        answer.clear();
        for (const Sim_Output& o : read_16(sim)) answer += o.Text;
        EXPECT_NE(answer.find("PR=220559FF 4646463646464646 08"), std::string::npos) << answer;  // "6FFFFFFF"
        EXPECT_NE(answer.find("PR=220559FF 4546464646464646 08"), std::string::npos) << answer;  // "FFFEFFFF"
    }
    {
        // After the start-application message the application hears nothing for 500 ms.
        Sim_Model sim({.Restart_Ms = 500});
        Into_Boot_Loader(sim);
        sim.Now_Ms = 1000;
        Message(sim, {"3030303030303030", "3030313430303030"}, "3034313030303030");  // 00000000410000
        ASSERT_EQ(sim.App_Starts, 1);
        Out(sim, "BAUDRATE_CAN=0003D090");
        sim.Now_Ms = 1499;
        Wake_And_Boot(sim);
        EXPECT_FALSE(sim.In_Boot_Loader);
        sim.Now_Ms = 1500;
        Wake_And_Boot(sim);
        EXPECT_TRUE(sim.In_Boot_Loader);
    }
}
