#include "Adapter_Protocol.h"

namespace {
struct Rate_Entry {
    std::uint32_t Rate;
    const char* Name;
};
// Index 1 and 2 ("5000", "10000") are sent as 250000: the adapter is not asked for them.
constexpr Rate_Entry Rates[] = {
    {250000, ""},           {250000, "5 Kbit/s"},    {250000, "10 Kbit/s"},
    {20000, "20 Kbit/s"},   {50000, "50 Kbit/s"},    {62500, "62.5 Kbit/s"},
    {100000, "100 Kbit/s"}, {125000, "125 Kbit/s"},  {250000, "250 Kbit/s"},
    {500000, "500 Kbit/s"}, {800000, "800 Kbit/s"},  {1000000, "1 Mbit/s"},
};
constexpr int Rate_Count = sizeof Rates / sizeof Rates[0];

bool Is_Trim_Char(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && Is_Trim_Char(s.front())) s.remove_prefix(1);
    while (!s.empty() && Is_Trim_Char(s.back())) s.remove_suffix(1);
    return s;
}

int Hex_Value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string Frame_Bytes(std::uint32_t id, const Frame_Chars& chars)
{
    return Send_Packet_Command(id, Chars_To_Data(chars)) + "\r\n";
}
}

std::uint32_t Bit_Rate_Of(int index)
{
    return index >= 0 && index < Rate_Count ? Rates[index].Rate : 250000;
}

std::string BitRateName(int index)
{
    return index >= 0 && index < Rate_Count ? Rates[index].Name : "";
}

std::string Hex_Digits(std::uint32_t value, int width)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s(static_cast<std::size_t>(width), '0');
    for (int i = width - 1; i >= 0 && value; --i, value >>= 4) s[static_cast<std::size_t>(i)] = digits[value & 15];
    return s;
}

std::string Baud_Rate_Command(std::uint32_t rate) { return "BAUDRATE_CAN=" + Hex_Digits(rate, 8); }

std::string Mappa29_Command()
{
    std::string s = "MAPPA29=01000000";
    for (int i = 0; i < 252; ++i) s += "FF";
    return s;
}

std::string Mappa11_Command()
{
    std::string s = "MAPPA11=";
    for (int i = 0; i < 256; ++i) s += "00";
    return s;
}

std::string Send_Packet_Command(std::uint32_t id, std::string_view data_digits)
{
    return "SEND_PACKET=" + Hex_Digits(id, 8) + std::string(data_digits) + "08";
}

std::string Chars_To_Data(const Frame_Chars& c)
{
    static constexpr int order[8] = {3, 2, 1, 0, 7, 6, 5, 4};
    std::string data;
    for (int i : order) data += Hex_Digits(static_cast<unsigned char>(c[static_cast<std::size_t>(i)]), 2);
    return data;
}

std::optional<Frame_Chars> Data_To_Chars(std::string_view digits)
{
    if (digits.size() < 16) return std::nullopt;
    static constexpr int order[8] = {3, 2, 1, 0, 7, 6, 5, 4};
    Frame_Chars c{};
    for (int b = 0; b < 8; ++b) {
        int hi = Hex_Value(digits[static_cast<std::size_t>(2 * b)]);
        int lo = Hex_Value(digits[static_cast<std::size_t>(2 * b + 1)]);
        if (hi < 0 || lo < 0) return std::nullopt;
        c[static_cast<std::size_t>(order[b])] = static_cast<char>(hi * 16 + lo);
    }
    return c;
}

std::string Data_Frame_Bytes(int k, const Frame_Chars& chars)
{
    return Frame_Bytes(Id_Data_Frame + 8u * static_cast<std::uint32_t>(k), chars);
}

std::string End_Frame_Bytes(int n)
{
    // Read back as characters: hundreds, tens, units of n, then five '0'.
    Frame_Chars c{};
    c[0] = static_cast<char>('0' + n / 100 % 10);
    c[1] = static_cast<char>('0' + n / 10 % 10);
    c[2] = static_cast<char>('0' + n % 10);
    for (int i = 3; i < 8; ++i) c[static_cast<std::size_t>(i)] = '0';
    return Frame_Bytes(Id_End_Frame, c);
}

int Scan_Reports(std::string_view text, const std::function<bool(const Report&)>& visit)
{
    int seen = 0;
    std::size_t pos = text.find("PR=");
    while (pos != std::string_view::npos) {
        // A report ends with its line: what follows a line end belongs to the next report,
        // and may not have arrived yet when the reply is judged on its whole lines.
        std::string_view rest = text.substr(pos + 3);
        rest = Trim(rest.substr(0, rest.find_first_of("\r\n")));
        pos = text.find("PR=", pos + 3);
        ++seen;
        std::string_view id = Trim(rest.substr(0, 8));
        if (id != "220559FF") continue;
        Report report;
        report.Data = std::string(Trim(rest.size() > 9 ? rest.substr(9, 16) : std::string_view{}));
        if (report.Data.size() >= 16) report.Chars = Data_To_Chars(report.Data);
        if (!visit(report)) break;
    }
    return seen;
}

std::string_view Whole_Lines(std::string_view text)
{
    std::size_t end = text.find_last_of("\r\n");
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

Verdict Identify_Verdict(std::string_view text)
{
    std::size_t first = text.find("PR=");
    if (first == std::string_view::npos) return Verdict::Undecided;
    std::size_t second = text.find("PR=", first + 3);
    if (second == std::string_view::npos) return Verdict::Undecided;
    std::string_view rest = text.substr(second + 3);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest.size() < 8) return Verdict::Undecided;
    return rest.substr(0, 8) == "220559FF" ? Verdict::Yes : Verdict::No;
}

Verdict Read_Verdict(std::string_view text, int length, std::uint8_t* out)
{
    // Every frame from the boot loader is counted, also those after the expected ones: a frame
    // too many means that frames of another answer are mixed in, and none of them can be trusted.
    bool bad = false;
    int j = 0;
    Scan_Reports(text, [&](const Report& r) {
        if (!r.Chars || j >= length) {
            bad = true;
            return false;
        }
        const Frame_Chars& c = *r.Chars;
        for (int b = 0; b < 4; ++b) {
            int hi = Hex_Value(c[static_cast<std::size_t>(2 * b)]);
            int lo = Hex_Value(c[static_cast<std::size_t>(2 * b + 1)]);
            if (hi < 0 || lo < 0) {
                bad = true;
                return false;
            }
            if (j + b < length) out[j + b] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
        j += 4;
        return true;
    });
    if (bad) return Verdict::No;
    return j >= length ? Verdict::Yes : Verdict::Undecided;
}

Verdict Ack_Verdict(std::string_view text)
{
    Verdict verdict = Verdict::Undecided;
    Scan_Reports(text, [&](const Report& r) {
        if (!r.Chars) {
            verdict = Verdict::No;
            return false;
        }
        if (std::string_view(r.Chars->data(), 8).find("O.K.") != std::string_view::npos) {
            verdict = Verdict::Yes;
            return false;
        }
        return true;
    });
    return verdict;
}
