#include "Sim_Model.h"

#include "Sim_Wire.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace Sim_Wire;

Sim_Model::Sim_Model(Sim_Options options) : Options(options) {}

std::vector<Sim_Output> Sim_Model::Feed(std::string_view bytes)
{
    std::vector<Sim_Output> out;
    Pending.append(bytes);
    std::size_t end;
    while ((end = Pending.find('\n')) != std::string::npos) {
        std::string line = Pending.substr(0, end);
        Pending.erase(0, end + 1);
        // Every command ends in CR LF; a bare LF leaves a line the adapter does not take.
        bool crlf = !line.empty() && line.back() == '\r';
        if (crlf) line.pop_back();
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
        if (c.Value != Adapter_Rate) Wake_Frames = 0;
        Adapter_Rate = c.Value;
        out.push_back({"OK\r\n"});
        return;
    case Kind::Packet: {
        if (!Rx_Tx) break;
        // The adapter reports the frame it put on the bus, then what the device answers;
        // without the 29-bit acceptance map it does not take the device's frames in.
        Stall_Now = false;
        std::string answer = Device_Receives(c.Value, c.Data);
        if (!Map29) answer.clear();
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
    const bool paced = Options.Frame_Gap_Max_Ms > 0 || Stall_Now;
    if (!paced) {
        // A quick adapter: the device's frames right behind the report of the frame sent.
        out.back().Text += answer;
        out.back().Device_Answer = true;
        return;
    }
    std::vector<std::string> frames;
    for (std::size_t end; (end = answer.find('\n')) != std::string::npos; answer.erase(0, end + 1))
        frames.push_back(answer.substr(0, end + 1));
    for (std::size_t f = 0; f < frames.size(); ++f) {
        int gap = Next_Gap_Ms();
        if (Stall_Now && f == frames.size() / 2) gap += Options.Stall_Ms;
        out.push_back({frames[f], true, gap});
    }
}

int Sim_Model::Next_Gap_Ms()
{
    const int low = Options.Frame_Gap_Min_Ms, high = std::max(Options.Frame_Gap_Max_Ms, low);
    if (high <= 0) return 0;
    // A fixed pseudo-random sequence: every run of a test sees the same gaps.
    Gap_Seed = Gap_Seed * 1103515245u + 12345u;
    return low + static_cast<int>((Gap_Seed >> 16) % static_cast<std::uint32_t>(high - low + 1));
}

std::string Sim_Model::Device_Receives(std::uint32_t id, const std::string& data)
{
    // The adapter took only upper-case digits, so the frame always reads.
    const std::string chars = Frame_Characters(data).value_or(std::string(8, '?'));
    // An application that is starting hears nothing yet.
    if (Now_Ms < Asleep_Until) return {};
    if (!In_Boot_Loader) {
        if (Adapter_Rate != Options.App_Rate) return {};
        // The application restarts into its boot loader on BOOT BOOT after three all-zero wake frames.
        if (id == Wake_Id && data == "0000000000000000") {
            ++Wake_Frames;
            return {};
        }
        bool woken = Wake_Frames >= 3;
        Wake_Frames = 0;
        if (id == Boot_Loader_Id && data == "424F4F54424F4F54" && woken) {
            ++Boot_Requests;
            Boot_Request_Rate = Adapter_Rate;
            if (!Options.Ignore_Boot) {
                In_Boot_Loader = true;
                Assembled.clear();
                Message_Broken = false;
            }
        }
        return {};
    }
    if (Adapter_Rate != Boot_Loader_Rate) return {};
    if (id >= Data_Frame_Id && id < End_Frame_Id && (id - Data_Frame_Id) % 8 == 0) {
        std::size_t k = (id - Data_Frame_Id) / 8;
        // Frame 0 opens a message; every other frame must follow the one before it.
        if (k == 0) {
            Assembled.clear();
            Message_Broken = false;
        }
        if (k != Assembled.size() / 8 || k >= Max_Message_Frames) Message_Broken = true;
        else Assembled += chars;
        return {};
    }
    if (id == End_Frame_Id) {
        std::string text = std::move(Assembled);
        bool broken = Message_Broken;
        Assembled.clear();
        Message_Broken = false;
        // The end frame carries the length as three digits and five '0'; the frames sent must be
        // exactly those the length needs, with '0' after the last character.
        const std::optional<std::size_t> length = End_Frame_Length(chars);
        if (!length) return Reject_Message();
        const std::size_t n = *length;
        if (broken || n == 0 || text.size() != (n + 7) / 8 * 8 || text.find_first_not_of('0', n) != std::string::npos)
            return Reject_Message();
        text.resize(n);
        return Message(text);
    }
    return {};
}

std::string Sim_Model::Reject_Message()
{
    ++Rejected_Messages;
    return Options.Silent ? "" : Answer("BAD MSG!");
}

std::string Sim_Model::Answer(std::string_view chars8) const { return Report_Line(Boot_Loader_Id, Frame_Digits(chars8)); }

std::string Sim_Model::Message(const std::string& text)
{
    const Sim_Wire::Message m = Read_Message(text);
    if (m.Problem == Sim_Wire::Message::Fault::Head || m.Node != 0) return Reject_Message();
    const std::uint32_t address = m.Address, code = m.Code, length = m.Length;
    // Commands without data are exactly 14 characters; identify and start take no address or length.
    bool bare = code == 0x50 || code == 0x41 || code == 0x03;
    if (bare && text.size() != 14) return Reject_Message();
    if ((code == 0x50 || code == 0x41) && (address != 0 || length != 0)) return Reject_Message();
    if (code == 0x03 && (length == 0 || length % 4 != 0)) return Reject_Message();
    std::string out;
    switch (code) {
    case 0x50: out = Answer("BL20958 "); break;
    case 0x41:
        ++App_Starts;
        In_Boot_Loader = false;
        Wake_Frames = 0;
        Asleep_Until = Now_Ms + Options.Restart_Ms;
        return {};
    case 0x03: {
        ++Reads;
        std::string digits;
        const bool flip = Options.Flip_Read == Reads;
        Stall_Now = Options.Stall_Read == Reads;
        for (std::uint32_t i = 0; i < length; ++i) {
            std::uint8_t b = Byte_At(address + i);
            if (Options.Bad_Byte == static_cast<long long>(address + i)) b = static_cast<std::uint8_t>(~b);
            // A bit that the line got wrong: still hexadecimal digits, only the value differs.
            if (flip && i == length / 2) b ^= 0x01;
            digits += Hex(b, 2);
        }
        std::size_t frames = digits.size() / 8;
        if (Options.Drop_Every_Read && Reads % Options.Drop_Every_Read == 0 && frames > 0) --frames;
        for (std::size_t f = 0; f < frames; ++f) {
            std::string c = digits.substr(8 * f, 8);
            if (f == 1 && Options.Corrupt_Every_Read && Reads % Options.Corrupt_Every_Read == 0) c[3] = 'G';
            out += Answer(c);
        }
        break;
    }
    case 0x02:
    case 0x0B: {
        ++Writes;
        switch (m.Problem) {
        case Sim_Wire::Message::Fault::Length:
            ++Rejected_Messages;
            out = Answer("LEN ERR!");
            break;
        case Sim_Wire::Message::Fault::Digit:
            ++Rejected_Messages;
            return Options.Silent ? "" : Answer("HEX ERR!");
        case Sim_Wire::Message::Fault::Check:
            ++Rejected_Messages;
            return Options.Silent ? "" : Answer("XOR ERR!");
        default:
            if (Options.Refuse_Every_Write && Writes % Options.Refuse_Every_Write == 0) {
                out = Answer("REFUSED!");
                break;
            }
            for (std::uint32_t i = 0; i < length; ++i) Memory[address + i] = m.Data[i];
            out = Answer("  O.K.  ");
        }
        break;
    }
    default:
        ++Rejected_Messages;
        out = Answer("UNKNOWN!");
        break;
    }
    return Options.Silent ? "" : out;
}

std::uint8_t Sim_Model::Byte_At(std::uint32_t address) const
{
    auto it = Memory.find(address);
    return it == Memory.end() ? 0xFF : it->second;
}

std::string Sim_Model::Summary() const
{
    std::string s;
    char line[256];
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
        auto le = [&](std::uint32_t a) {
            std::uint32_t v = 0;
            for (int i = 3; i >= 0; --i) v = v << 8 | Byte_At(a + static_cast<std::uint32_t>(i));
            return v;
        };
        bool written = true;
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
        std::ofstream(dir + "/region_" + Hex(start, 6) + ".bin", std::ios::binary) << bytes;
    }
    std::ofstream(dir + "/summary.txt") << Summary();
}
