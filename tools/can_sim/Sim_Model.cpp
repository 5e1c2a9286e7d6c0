#include "Sim_Model.h"

#include "Adapter_Protocol.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {
bool Parse_Hex(std::string_view s, std::uint32_t& value)
{
    if (s.empty()) return false;
    value = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        value = value * 16 + static_cast<std::uint32_t>(d);
    }
    return true;
}

bool Is_Upper_Hex(std::string_view s)
{
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return !s.empty();
}

// The acceptance maps the adapter takes, spelled out here rather than borrowed from the tool.
std::string Map_Line(const char* head, const char* fill, int times)
{
    std::string s = head;
    for (int i = 0; i < times; ++i) s += fill;
    return s;
}
const std::string Map29_Line = Map_Line("MAPPA29=01000000", "FF", 252);
const std::string Map11_Line = Map_Line("MAPPA11=", "00", 256);

std::string Report_Line(std::uint32_t id, const std::string& data) { return "PR=" + Hex_Digits(id, 8) + " " + data + " 08\r\n"; }
}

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
        Sim_Output o;
        o.Text = crlf ? Command(line, o.Device_Answer) : Reject_Line();
        if (!o.Text.empty()) out.push_back(std::move(o));
    }
    return out;
}

std::string Sim_Model::Reject_Line()
{
    ++Rejected_Lines;
    return "ERROR\r\n";
}

std::string Sim_Model::Command(const std::string& line, bool& device_answer)
{
    if (line == "DISABLE BIN MODE" || line == "DISABLE INFO MESSAGE") return "OK\r\n";
    if (line == "ENABLE CAN RXTX") {
        Rx_Tx = true;
        return "OK\r\n";
    }
    if (line == Map29_Line) {
        Map29 = true;
        return "OK\r\n";
    }
    if (line == Map11_Line) return "OK\r\n";
    std::uint32_t value;
    if (line.rfind("BAUDRATE_CAN=", 0) == 0 && line.size() == 21 && Parse_Hex(line.substr(13), value)) {
        if (value != Adapter_Rate) Wake_Frames = 0;
        Adapter_Rate = value;
        return "OK\r\n";
    }
    if (line.rfind("SEND_PACKET=", 0) == 0 && line.size() == 38 && Parse_Hex(line.substr(12, 8), value) &&
        Is_Upper_Hex(line.substr(20, 16)) && line.substr(36) == "08") {
        std::string data = line.substr(20, 16);
        if (!Rx_Tx) return Reject_Line();
        // The adapter reports the frame it put on the bus, then what the device answers;
        // without the 29-bit acceptance map it does not take the device's frames in.
        std::string answer = Device_Receives(value, data);
        if (!Map29) answer.clear();
        device_answer = !answer.empty();
        return Report_Line(value, data) + answer;
    }
    return Reject_Line();
}

std::string Sim_Model::Device_Receives(std::uint32_t id, const std::string& data)
{
    Frame_Chars chars = *Data_To_Chars(data);
    if (!In_Boot_Loader) {
        if (Adapter_Rate != Options.App_Rate) return {};
        // The application restarts into its boot loader on BOOT BOOT after three all-zero wake frames.
        if (id == Id_Wake && data == "0000000000000000") {
            ++Wake_Frames;
            return {};
        }
        bool woken = Wake_Frames >= 3;
        Wake_Frames = 0;
        if (id == Id_Boot_Loader && data == "424F4F54424F4F54" && woken) {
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
    if (id >= Id_Data_Frame && id < Id_End_Frame && (id - Id_Data_Frame) % 8 == 0) {
        std::size_t k = (id - Id_Data_Frame) / 8;
        // Frame 0 opens a message; every other frame must follow the one before it.
        if (k == 0) {
            Assembled.clear();
            Message_Broken = false;
        }
        if (k != Assembled.size() / 8 || k >= 41) Message_Broken = true;
        else Assembled.append(chars.data(), 8);
        return {};
    }
    if (id == Id_End_Frame) {
        std::string text = std::move(Assembled);
        bool broken = Message_Broken;
        Assembled.clear();
        Message_Broken = false;
        // The end frame carries the length as three digits and five '0'; the frames sent must be
        // exactly those the length needs, with '0' after the last character.
        if (std::string_view(chars.data() + 3, 5) != "00000") return Reject_Message();
        for (int i = 0; i < 3; ++i)
            if (chars[static_cast<std::size_t>(i)] < '0' || chars[static_cast<std::size_t>(i)] > '9') return Reject_Message();
        std::size_t n = static_cast<std::size_t>((chars[0] - '0') * 100 + (chars[1] - '0') * 10 + (chars[2] - '0'));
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

std::string Sim_Model::Answer(const char* chars8) const
{
    Frame_Chars c;
    std::memcpy(c.data(), chars8, 8);
    return Report_Line(Id_Boot_Loader, Chars_To_Data(c));
}

std::string Sim_Model::Message(const std::string& text)
{
    std::uint32_t node, address, code, length;
    if (text.size() < 14 || !Parse_Hex(text.substr(0, 2), node) || !Parse_Hex(text.substr(2, 6), address) ||
        !Parse_Hex(text.substr(8, 2), code) || !Parse_Hex(text.substr(10, 4), length) || node != 0)
        return Reject_Message();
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
        return {};
    case 0x03: {
        ++Reads;
        std::string digits;
        for (std::uint32_t i = 0; i < length; ++i) {
            std::uint8_t b = Byte_At(address + i);
            if (Options.Bad_Byte == static_cast<long long>(address + i)) b = static_cast<std::uint8_t>(~b);
            digits += Hex_Digits(b, 2);
        }
        std::size_t frames = digits.size() / 8;
        if (Options.Drop_Every_Read && Reads % Options.Drop_Every_Read == 0 && frames > 0) --frames;
        for (std::size_t f = 0; f < frames; ++f) {
            char c[8];
            std::memcpy(c, digits.data() + 8 * f, 8);
            if (f == 1 && Options.Corrupt_Every_Read && Reads % Options.Corrupt_Every_Read == 0) c[3] = 'G';
            out += Answer(c);
        }
        break;
    }
    case 0x02:
    case 0x0B: {
        ++Writes;
        if (text.size() != 16 + 2 * length) {
            ++Rejected_Messages;
            out = Answer("LEN ERR!");
            break;
        }
        std::vector<std::uint8_t> bytes;
        std::uint8_t check = 0;
        for (std::uint32_t i = 0; i <= length; ++i) {
            std::uint32_t b;
            if (!Parse_Hex(text.substr(14 + 2 * i, 2), b)) {
                ++Rejected_Messages;
                return Options.Silent ? "" : Answer("HEX ERR!");
            }
            if (i < length) {
                bytes.push_back(static_cast<std::uint8_t>(b));
                check ^= static_cast<std::uint8_t>(b);
            } else if (b != check) {
                ++Rejected_Messages;
                return Options.Silent ? "" : Answer("XOR ERR!");
            }
        }
        if (Options.Refuse_Every_Write && Writes % Options.Refuse_Every_Write == 0) {
            out = Answer("REFUSED!");
            break;
        }
        for (std::uint32_t i = 0; i < length; ++i) Memory[address + i] = bytes[i];
        out = Answer("  O.K.  ");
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
        std::ofstream(dir + "/region_" + Hex_Digits(start, 6) + ".bin", std::ios::binary) << bytes;
    }
    std::ofstream(dir + "/summary.txt") << Summary();
}
