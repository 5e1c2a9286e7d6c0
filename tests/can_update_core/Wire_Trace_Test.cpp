#include "Fake_Link.h"
#include "Test_Files.h"
#include "Wire_Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <regex>
#include <sstream>
#include <thread>

namespace {
const std::atomic<bool> Never_Stop_Trace{false};

std::vector<std::string> Lines_Of(const std::string& path)
{
    std::istringstream in(Read_Bytes(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
}

TEST(Wire_Trace, EntryIsOneLineWhateverTheBytes)
{
    EXPECT_EQ(Wire_Trace::Entry_Line(1.5, '>', "DISABLE BIN MODE\r\n"), "     1.500 > DISABLE BIN MODE\\r\\n");
    EXPECT_EQ(Wire_Trace::Entry_Line(12345.678, '<', std::string("a\\b\0\x7F\xFF\t", 7)),
              " 12345.678 < a\\\\b\\x00\\x7F\\xFF\\x09");
    EXPECT_EQ(Wire_Trace::Entry_Line(3, '#', "run 1"), "# run 1");
}

TEST(Wire_Trace, EveryEntryReachesTheFileInOrder)
{
    Temp_Dir dir;
    const std::string path = dir / "trace.txt";
    {
        Wire_Trace trace(path);
        trace.Remark("begins");
        for (int i = 0; i < 500; ++i) {
            trace.Sent("line " + std::to_string(i) + "\r\n");
            trace.Received("PR=" + std::to_string(i));
        }
        trace.Flush();
        EXPECT_EQ(Lines_Of(path).size(), 1001u);  // in the file before the trace ends
        trace.Sent("last");
    }
    const std::vector<std::string> lines = Lines_Of(path);
    ASSERT_EQ(lines.size(), 1002u);
    EXPECT_EQ(lines[0], "# begins");
    const std::regex entry(R"( *([0-9]+\.[0-9]{3}) ([<>]) (.*))");
    double last = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, entry)) << lines[i];
        const double ms = std::stod(m[1]);
        EXPECT_GE(ms, last);
        last = ms;
        const std::size_t n = (i - 1) / 2;
        if (i == lines.size() - 1) EXPECT_EQ(m[3], "last");
        else if (i % 2 == 1) EXPECT_EQ(m[2].str() + m[3].str(), ">line " + std::to_string(n) + "\\r\\n");
        else EXPECT_EQ(m[2].str() + m[3].str(), "<PR=" + std::to_string(n));
    }
    EXPECT_TRUE(Wire_Trace(path).Error().empty());
}

TEST(Wire_Trace, FileThatCannotBeCreatedIsRefusedAtOnce)
{
    Temp_Dir dir;
    try {
        Wire_Trace trace(dir / "no/such/folder/trace.txt");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        const std::string what = e.what(), said = "Cannot write the trace file " + dir / "no/such/folder/trace.txt" + ": ";
        // Windows says it in its own words.
        if (On_Windows) EXPECT_EQ(what.rfind(said, 0), 0u) << what;
        else EXPECT_EQ(what, said + "No such file or directory");
    }
}

// The adapter records exactly what it wrote and what it read, nothing it purged.
TEST(Wire_Trace, AdapterLinkRecordsWritesAndReads)
{
    Temp_Dir dir;
    Session_Rig rig;
    rig.Link->Attach_Device();
    {
        Wire_Trace trace(dir / "t.txt");
        rig.Adapter->Set_Trace(&trace);
        rig.Session.SendReadCommand(0x68000, 16);  // before the boot loader: nothing answers
        rig.Adapter->SendLine("ENABLE CAN RXTX");
        (void)rig.Adapter->Receive({{}, 1}, 50);
        rig.Adapter->Set_Trace(nullptr);
        rig.Adapter->SendLine("DISABLE BIN MODE");
    }
    std::string sent, received;
    for (const std::string& line : Lines_Of(dir / "t.txt")) {
        const std::size_t at = line.find_first_of("<>");
        ASSERT_NE(at, std::string::npos) << line;
        (line[at] == '>' ? sent : received) += line.substr(at + 2) + "|";
    }
    std::string written;
    for (std::size_t i = 0; i + 1 < rig.Link->Writes.size(); ++i) {
        for (char c : rig.Link->Writes[i]) written += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
        written += "|";
    }
    EXPECT_EQ(sent, written);
    EXPECT_EQ(received, "OK\\r\\n|");  // the adapter's answer to the last line before the trace ended
}

TEST(Wire_Trace, CandumpFormatHoldsTheFramesAlone)
{
    Temp_Dir dir;
    const std::string path = dir / "frames.log";
    {
        Wire_Trace trace(path, Trace_Format::Candump);
        trace.Remark("run 1 begins");
        trace.Sent("SEND_PACKET=220559FF424F4F54424F4F5408\r\n");
        Can_Frame boot{0x220559FF, true, 8, {0x42, 0x4F, 0x4F, 0x54, 0x42, 0x4F, 0x4F, 0x54}};
        trace.Frame_Sent(boot);
        trace.Received("PR=220559FF 3130304F2E4B2E20 08\r\n");
        trace.Frame_Received({0x181, false, 2, {0x42, 0x4F}});
    }
    const std::vector<std::string> lines = Lines_Of(path);
    ASSERT_EQ(lines.size(), 2u);
    const std::regex line(R"(\(\d{10}\.\d{6}\) can0 (.*))");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0], m, line)) << lines[0];
    EXPECT_EQ(m[1], "020559FF#424F4F54424F4F54");
    ASSERT_TRUE(std::regex_match(lines[1], m, line)) << lines[1];
    EXPECT_EQ(m[1], "181#424F");

    // The text format has no frames.
    {
        Wire_Trace trace(path);
        trace.Frame_Sent({0x181, false, 1, {1}});
        trace.Sent("x");
    }
    EXPECT_EQ(Lines_Of(path).size(), 1u);
}

namespace {
// The frames a port shows, as a candump trace writes them: sent and received alike.
struct Frame_Recorder : Port_Trace {
    void Frame_Sent(const Can_Frame& f) override { Sent.push_back(f); }
    void Frame_Received(const Can_Frame& f) override { Received.push_back(f); }
    std::vector<Can_Frame> Sent, Received;
};

int Count_Id(const std::vector<Can_Frame>& frames, std::uint32_t id)
{
    return static_cast<int>(std::count_if(frames.begin(), frames.end(), [&](const Can_Frame& f) { return f.Id == id; }));
}
}

TEST(Wire_Trace, EachFrameOnTheBusIsTracedOnceDamagedNeighboursOrNot)
{
    // An adapter that reports the device's frames a few milliseconds apart, and a device whose
    // every second read answer has a damaged second frame: the answer is given up at that frame,
    // and the frames after it are let pass before the block is asked for again.
    Session_Rig rig;
    Sim_Model& device = rig.Link->Attach_Device({.Corrupt_Every_Read = 2, .Frame_Gap_Min_Ms = 2, .Frame_Gap_Max_Ms = 4});
    Frame_Recorder trace;
    rig.Adapter->Set_Trace(&trace);
    ASSERT_EQ(rig.Session.SearchDevice(8, Never_Stop_Trace), 8);
    std::uint8_t block[64];
    EXPECT_TRUE(rig.Session.Read_Block(0x8000, 64, block));
    EXPECT_FALSE(rig.Session.Read_Block(0x8000, 64, block));
    ASSERT_EQ(device.Reads, 2);
    // Three messages (identify and two reads), each with its end frame, sent once; the adapter's
    // report of a frame it sent is that same frame, not another one on the bus.
    EXPECT_EQ(Count_Id(trace.Sent, 0x220559FE), 3);
    EXPECT_EQ(Count_Id(trace.Received, 0x220559FE), 0);
    EXPECT_EQ(Count_Id(trace.Received, 0x2FFFFFFF), 0);
    for (const Can_Frame& f : trace.Received) EXPECT_EQ(f.Id, 0x220559FFu);
    // The identify answer and the 16 frames of each read answer. The damaged frame is a frame
    // on the bus like the others (its characters are no hexadecimal digits, its data bytes are
    // whole); the 14 after it came while the line was let go quiet.
    EXPECT_EQ(trace.Received.size(), 1u + 16 + 16);
}
