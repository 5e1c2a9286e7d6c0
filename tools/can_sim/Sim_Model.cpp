/*
 * Turns the tool's raw bytes into adapter command lines and the adapter's replies, and passes
 * frames to the simulated device this class derives from. Feed keeps partial input in Pending,
 * splits it at LF and hands each CR LF line to Command. Command holds the adapter's state (Rx_Tx,
 * Map29, Adapter_Rate) and sends packets through Receive. Report_Answer then either appends the
 * device's frames to the packet report or splits them into separately timed outputs, using gaps
 * from Next_Gap_Ms and an optional stall. Summary and Dump report the written memory as runs of
 * consecutive addresses, together with the counters.
 */
#include "Sim_Model.h"

#include "Sim_Wire.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace Sim_Wire;

Sim_Model::Sim_Model(Sim_Options options) : Sim_Device(options) {}

std::vector<Sim_Output> Sim_Model::Feed(std::string_view bytes)
{
    std::vector<Sim_Output> out;
    // Bytes after the last LF stay in Pending until a later call completes the line, so a command
    // split across two reads is still handled whole.
    Pending.append(bytes);
    std::size_t end;
    while ((end = Pending.find('\n')) != std::string::npos) {
        std::string line = Pending.substr(0, end);
        Pending.erase(0, end + 1);
        // Every command ends in CR LF; a bare LF leaves a line the adapter does not take.
        bool crlf = !line.empty() && line.back() == '\r';
        if (crlf) line.pop_back();
        // A line without CR gets one ERROR and is not parsed: "ENABLE CAN RXTX\n" alone is
        // rejected and leaves Rx_Tx false.
        if (crlf) Command(line, out);
        else out.push_back({Reject_Line()});
    }
    return out;
}

std::string Sim_Model::Reject_Line()
{
    ++Rejected_Lines;
    return "ERROR\r\n";
}

void Sim_Model::Command(const std::string& line, std::vector<Sim_Output>& out)
{
    using Kind = Sim_Wire::Command::Kind;
    const Sim_Wire::Command c = Read_Command(line);
    switch (c.What) {
    case Kind::Disable_Bin_Mode:
    case Kind::Disable_Info_Message:
    // These three are answered OK without changing any state.
    case Kind::Map11: out.push_back({"OK\r\n"}); return;
    case Kind::Enable_Rx_Tx:
        Rx_Tx = true;
        out.push_back({"OK\r\n"});
        return;
    case Kind::Map29:
        Map29 = true;
        out.push_back({"OK\r\n"});
        return;
    case Kind::Bit_Rate:
        // Only a real change of rate resets the device's wake-frame count; sending the same rate
        // again keeps the count.
        if (c.Value != Adapter_Rate) Bus_Rate_Changed();
        Adapter_Rate = c.Value;
        out.push_back({"OK\r\n"});
        return;
    case Kind::Packet: {
        // Before ENABLE CAN RXTX a packet falls through to the ERROR below, like an unknown line.
        if (!Rx_Tx) break;
        // The adapter reports the frame it put on the bus, then what the device answers;
        // without the 29-bit acceptance map it does not take the device's frames in.
        const int reads = Reads;
        std::string answer;
        for (const Sim_Frame& f : Receive(c.Value, c.Data, Adapter_Rate)) answer += Report_Line(f.Id, f.Data);
        Stall_Now = Reads != reads && Options.Stall_Read == Reads;
        // The device has still received the frame and updated its counters; only its reply is
        // hidden.
        if (!Map29) answer.clear();
        // The report of the sent frame goes first, because Report_Answer may append the device's
        // frames to out.back().
        out.push_back({Report_Line(c.Value, c.Data)});
        Report_Answer(std::move(answer), out);
        return;
    }
    case Kind::Unknown: break;
    }
    out.push_back({Reject_Line()});
}

void Sim_Model::Report_Answer(std::string answer, std::vector<Sim_Output>& out)
{
    if (answer.empty()) return;
    // Pacing is needed when a frame gap is set or when this answer is the stalled one; otherwise a
    // single output carries everything.
    const bool paced = Options.Frame_Gap_Max_Ms > 0 || Stall_Now;
    if (!paced) {
        // A quick adapter: the device's frames right behind the report of the frame sent.
        out.back().Text += answer;
        out.back().Device_Answer = true;
        return;
    }
    std::vector<std::string> frames;
    // Each piece keeps its LF, so every paced output is one whole PR= line.
    for (std::size_t end; (end = answer.find('\n')) != std::string::npos; answer.erase(0, end + 1))
        frames.push_back(answer.substr(0, end + 1));
    for (std::size_t f = 0; f < frames.size(); ++f) {
        int gap = Next_Gap_Ms();
        // With 5 frames the stall lands on frame 2 (5/2), so frames 0 and 1 come on time and the
        // rest late; each gap counts from the output before it.
        if (Stall_Now && f == frames.size() / 2) gap += Options.Stall_Ms;
        out.push_back({frames[f], true, gap});
    }
}

int Sim_Model::Next_Gap_Ms()
{
    // Reversed bounds are treated as low..low; bounds of 0 return 0 without advancing Gap_Seed.
    const int low = Options.Frame_Gap_Min_Ms, high = std::max(Options.Frame_Gap_Max_Ms, low);
    if (high <= 0) return 0;
    // A fixed pseudo-random sequence: every run of a test sees the same gaps.
    Gap_Seed = Gap_Seed * 1103515245u + 12345u;
    // A linear congruential step whose upper bits, modulo high-low+1, give a value in [low, high]:
    // bounds 2-5 give 2 plus 0..3. The seed lives as long as the model, so the sequence runs
    // across all answers.
    return low + static_cast<int>((Gap_Seed >> 16) % static_cast<std::uint32_t>(high - low + 1));
}

std::string Sim_Model::Summary() const
{
    std::string s;
    char line[256];
    // Memory is ordered by address, so walking it while the addresses stay consecutive gives each
    // run's start and length: bytes at 0x10, 0x11, 0x12 and 0x20 make regions of 3 and 1.
    for (auto it = Memory.begin(); it != Memory.end();) {
        std::uint32_t start = it->first, next = start;
        while (it != Memory.end() && it->first == next) {
            ++it;
            ++next;
        }
        std::snprintf(line, sizeof line, "region 0x%06X %u\n", start, next - start);
        s += line;
    }
    {
        // Builds a 32-bit value from four bytes, with the lowest address as the least significant
        // byte.
        auto le = [&](std::uint32_t a) {
            std::uint32_t v = 0;
            for (int i = 3; i >= 0; --i) v = v << 8 | Byte_At(a + static_cast<std::uint32_t>(i));
            return v;
        };
        bool written = true;
        // The record line appears only when all 12 bytes were written, so unwritten memory never
        // shows up as a record.
        for (std::uint32_t i = 0; i < 12; ++i) written = written && Memory.count(0x78100 + i);
        if (written) {
            std::snprintf(line, sizeof line, "record start=0x%08X end=0x%08X sum=0x%08X\n", le(0x78100),
                          le(0x78104), le(0x78108));
            s += line;
        }
    }
    std::snprintf(line, sizeof line,
                  "app_starts %d\nboot_requests %d\nboot_request_rate %u\nreads %d\nwrites %d\n"
                  "rejected_lines %d\nrejected_messages %d\n",
                  App_Starts, Boot_Requests, Boot_Request_Rate, Reads, Writes, Rejected_Lines, Rejected_Messages);
    return s + line;
}

void Sim_Model::Dump(const std::string& dir) const
{
    std::filesystem::create_directories(dir);
    for (auto it = Memory.begin(); it != Memory.end();) {
        std::uint32_t start = it->first, next = start;
        std::string bytes;
        while (it != Memory.end() && it->first == next) {
            bytes += static_cast<char>(it->second);
            ++it;
            ++next;
        }
        // Each run becomes its own file, named by its start address in six hex digits; files
        // already in dir are left as they are.
        std::ofstream(dir + "/region_" + Hex(start, 6) + ".bin", std::ios::binary) << bytes;
    }
    std::ofstream(dir + "/summary.txt") << Summary();
}
