/*
 * Parses and builds the text that crosses the simulated line: adapter command lines, a frame's 16
 * data digits and the 8 characters they carry, and the boot-loader messages assembled from those
 * characters. Every number goes through Hex_Value, which accepts only upper-case digits, so
 * lower-case input fails at every layer. Read_Command recognises only exact command lines.
 * Frame_Characters and Frame_Digits convert in both directions using one shared position table.
 * Read_Message parses a message's header and, for the write codes, its data and XOR check.
 */
#include "Sim_Wire.h"

namespace Sim_Wire {
namespace {
// The acceptance maps the adapter takes, spelled out byte by byte.
std::string Repeat(std::string_view head, std::string_view fill, int times)
{
    std::string s(head);
    for (int i = 0; i < times; ++i) s += fill;
    return s;
}
// Built once at start-up; Read_Command compares whole lines against these, so any other map line
// is Unknown.
const std::string Map29_Line = Repeat("MAPPA29=01000000", "FF", 252);
const std::string Map11_Line = Repeat("MAPPA11=", "00", 256);

// substr clamps to the string's size, so a line shorter than head simply compares unequal.
bool Starts_With(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

// Where each of the 8 characters of a frame sits among its data bytes.
constexpr std::size_t Byte_Of_Character[8] = {3, 2, 1, 0, 7, 6, 5, 4};

bool Is_Write(std::uint32_t code) { return code == 0x02 || code == 0x0B; }
}  // namespace

std::optional<std::uint32_t> Hex_Value(std::string_view digits)
{
    // More than 8 digits would overflow 32 bits and is refused: "1A" gives 0x1A, while "1a" and ""
    // give nothing.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        std::uint32_t d;
        if (c >= '0' && c <= '9') d = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F') d = static_cast<std::uint32_t>(c - 'A' + 10);
        else return std::nullopt;
        value = value << 4 | d;
    }
    return value;
}

std::string Hex(std::uint32_t value, int width)
{
    std::string s(static_cast<std::size_t>(width), '0');
    // Fills from the right and stops at width, dropping higher digits: Hex(0x1234, 2) gives "34".
    for (std::size_t i = s.size(); i-- > 0; value >>= 4) s[i] = "0123456789ABCDEF"[value & 0xF];
    return s;
}

Command Read_Command(std::string_view line)
{
    using K = Command::Kind;
    const auto plain = [](K kind) { return Command{kind, 0, {}}; };
    if (line == "DISABLE BIN MODE") return plain(K::Disable_Bin_Mode);
    if (line == "DISABLE INFO MESSAGE") return plain(K::Disable_Info_Message);
    if (line == "ENABLE CAN RXTX") return plain(K::Enable_Rx_Tx);
    if (line == Map29_Line) return plain(K::Map29);
    if (line == Map11_Line) return plain(K::Map11);
    // The head must be followed by exactly 8 digits, giving 21 characters in all.
    if (Starts_With(line, "BAUDRATE_CAN=") && line.size() == 13 + 8) {
        if (auto rate = Hex_Value(line.substr(13))) return {K::Bit_Rate, *rate, {}};
        // A bad digit makes the whole line Unknown, so it is answered ERROR instead of being read
        // as some other command.
        return {};
    }
    // SEND_PACKET= identifier (8 digits), data (16 digits), length 08
    if (Starts_With(line, "SEND_PACKET=") && line.size() == 12 + 8 + 16 + 2 && line.substr(36) == "08") {
        auto id = Hex_Value(line.substr(12, 8));
        std::string_view data = line.substr(20, 16);
        // The data is checked in two 8-digit halves because Hex_Value takes at most 8 digits; it
        // is kept as text for the device.
        if (id && Hex_Value(data.substr(0, 8)) && Hex_Value(data.substr(8))) return {K::Packet, *id, std::string(data)};
    }
    return {};
}

std::optional<std::string> Frame_Characters(std::string_view digits)
{
    if (digits.size() != 16) return std::nullopt;
    std::string characters(8, '\0');
    for (std::size_t i = 0; i < 8; ++i) {
        // Character i comes from data byte Byte_Of_Character[i], that is, from the two digits at
        // twice that offset.
        auto byte = Hex_Value(digits.substr(2 * Byte_Of_Character[i], 2));
        if (!byte) return std::nullopt;
        characters[i] = static_cast<char>(*byte);
    }
    return characters;
}

std::string Frame_Digits(std::string_view characters)
{
    std::string bytes(8, '\0');
    // Characters past the eighth are ignored and missing ones leave zero bytes, so the result is
    // always 16 digits.
    for (std::size_t i = 0; i < 8 && i < characters.size(); ++i) bytes[Byte_Of_Character[i]] = characters[i];
    std::string digits;
    for (char b : bytes) digits += Hex(static_cast<unsigned char>(b), 2);
    return digits;
}

std::optional<std::size_t> End_Frame_Length(std::string_view characters)
{
    // "04500000" gives 45; "04A00000", or a text that is not 8 characters long, gives nothing.
    if (characters.size() != 8 || characters.substr(3) != "00000") return std::nullopt;
    std::size_t n = 0;
    for (char c : characters.substr(0, 3)) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    return n;
}

Message Read_Message(std::string_view text)
{
    Message m;
    m.Problem = Message::Fault::Head;
    // The header is 14 characters: node (2), address (6), code (2) and length (4). A shorter or
    // non-hex header is Fault::Head.
    if (text.size() < 14) return m;
    auto node = Hex_Value(text.substr(0, 2)), address = Hex_Value(text.substr(2, 6)),
         code = Hex_Value(text.substr(8, 2)), length = Hex_Value(text.substr(10, 4));
    if (!node || !address || !code || !length) return m;
    m.Problem = Message::Fault::None;
    m.Node = *node;
    m.Address = *address;
    m.Code = *code;
    m.Length = *length;
    // Other codes return after the header; anything following it is not examined.
    if (!Is_Write(m.Code)) return m;
    // Data digits, two per byte, then the XOR of the bytes.
    if (text.size() != 16 + 2 * static_cast<std::size_t>(m.Length)) {
        // For length 3 the message must be 14 header + 6 data + 2 check = 22 characters.
        m.Problem = Message::Fault::Length;
        return m;
    }
    std::uint8_t check = 0;
    // The loop runs one step past the data so that the last pair is read as the check byte; Data
    // keeps the bytes even when the check fails.
    for (std::size_t i = 0; i <= m.Length; ++i) {
        auto byte = Hex_Value(text.substr(14 + 2 * i, 2));
        if (!byte) {
            m.Problem = Message::Fault::Digit;
            return m;
        }
        if (i == m.Length) {
            if (*byte != check) m.Problem = Message::Fault::Check;
            return m;
        }
        m.Data.push_back(static_cast<std::uint8_t>(*byte));
        check ^= static_cast<std::uint8_t>(*byte);
    }
    return m;
}

std::string Report_Line(std::uint32_t id, std::string_view data_digits)
{
    return "PR=" + Hex(id, 8) + " " + std::string(data_digits) + " 08\r\n";
}

}  // namespace Sim_Wire
