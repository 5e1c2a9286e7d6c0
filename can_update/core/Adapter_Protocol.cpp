/*
 * Builds the adapter's command lines and reads its "PR=" reports back as frames. Read_Reports cuts
 * each report at its line end and reads 8 upper-case identifier digits, then 16 data digits after
 * a one-character separator. Whole_Lines drops a trailing partial line, so only whole reports are
 * judged.
 */
#include "Adapter_Protocol.h"

#include "Hex_Digits.h"

namespace {
// Every byte at or below space counts, so CR, LF and tabs are trimmed along with blanks.
bool Is_Trim_Char(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && Is_Trim_Char(s.front())) s.remove_prefix(1);
    while (!s.empty() && Is_Trim_Char(s.back())) s.remove_suffix(1);
    return s;
}

// The adapter writes identifiers in upper case: "220559ff" is not the boot loader's.
bool Read_Id(std::string_view digits, std::uint32_t& id)
{
    if (digits.size() != 8) return false;
    id = 0;
    for (char c : digits) {
        const int v = Hex_Value(c);
        // Lower-case letters are refused whatever Hex_Value returns for them.
        if (v < 0 || (c >= 'a' && c <= 'f')) return false;
        id = id << 4 | static_cast<std::uint32_t>(v);
    }
    return true;
}

bool Read_Data(std::string_view digits, std::array<std::uint8_t, 8>& data)
{
    // Only the first 16 digits are read. A shorter run fails the whole data field.
    if (digits.size() < 16) return false;
    for (std::size_t b = 0; b < 8; ++b) {
        const int hi = Hex_Value(digits[2 * b]), lo = Hex_Value(digits[2 * b + 1]);
        if (hi < 0 || lo < 0) return false;
        data[b] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return true;
}
}

std::string Baud_Rate_Command(std::uint32_t rate) { return "BAUDRATE_CAN=" + Hex_Digits(rate, 8); }

std::string Mappa29_Command()
{
    // The result is "MAPPA29=" followed by 512 hex digits, 520 characters in all. MAPPA11 below
    // has the same length.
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

std::vector<std::string> Set_Up_Commands(std::uint32_t rate)
{
    return {"DISABLE BIN MODE", "DISABLE INFO MESSAGE", Baud_Rate_Command(rate), "ENABLE CAN RXTX", Mappa29_Command(),
            Mappa11_Command()};
}

std::string Send_Packet_Command(const Can_Frame& frame)
{
    std::string s = "SEND_PACKET=" + Hex_Digits(frame.Id, 8);
    for (std::uint8_t b : frame.Data) s += Hex_Digits(b, 2);
    return s + Hex_Digits(frame.Length, 2);
}

std::vector<Received_Frame> Read_Reports(std::string_view text)
{
    std::vector<Received_Frame> frames;
    for (std::size_t pos = text.find("PR="); pos != std::string_view::npos; pos = text.find("PR=", pos + 3)) {
        std::string_view rest = text.substr(pos + 3);
        rest = Trim(rest.substr(0, rest.find_first_of("\r\n")));
        Received_Frame f;
        f.Id_Read = Read_Id(Trim(rest.substr(0, 8)), f.Frame.Id);
        // Bytes 0..7 hold the identifier and byte 8 the separator. The size check keeps substr(9)
        // from throwing on a short report.
        f.Data_Read = Read_Data(Trim(rest.size() > 9 ? rest.substr(9, 16) : std::string_view{}), f.Frame.Data);
        frames.push_back(f);
    }
    return frames;
}

std::string_view Whole_Lines(std::string_view text)
{
    // In "PR=1\r\nPR=2", the text ends after the LF. With no line end at all, the result is empty.
    std::size_t end = text.find_last_of("\r\n");
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}
