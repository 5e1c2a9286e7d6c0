#pragma once
// The adapter's text language as pure functions: bit-rate table, frame commands,
// the end frame of a message, and the scan of "PR=" reports. No port involved.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

constexpr std::uint32_t Id_Data_Frame = 0x22055000;   // + 8 k for data frame k
constexpr std::uint32_t Id_End_Frame = 0x220559FE;
constexpr std::uint32_t Id_Boot_Loader = 0x220559FF;  // boot request, and every answer
constexpr std::uint32_t Id_Wake = 0x2FFFFFFF;
constexpr std::uint32_t Boot_Loader_Rate = 1000000;

// Rate sent with "BAUDRATE_CAN=" for an index of the "CAN Baudrate" list; 0 (scan),
// 1, 2 and anything unknown give 250000.
std::uint32_t Bit_Rate_Of(int index);
// "250 Kbit/s" and so on; empty for an index without a name.
std::string BitRateName(int index);

std::string Hex_Digits(std::uint32_t value, int width);   // upper case, zero-padded
std::string Baud_Rate_Command(std::uint32_t rate);        // "BAUDRATE_CAN=0003D090"
std::string Mappa29_Command();
std::string Mappa11_Command();
// "SEND_PACKET=" + id + data + "08" (data: 16 digits), without line end.
std::string Send_Packet_Command(std::uint32_t id, std::string_view data_digits);

using Frame_Chars = std::array<char, 8>;
// The 16 data digits that carry c1..c8 (sent as c4 c3 c2 c1 c8 c7 c6 c5).
std::string Chars_To_Data(const Frame_Chars& chars);
// The inverse: nullopt when a digit is not hexadecimal or fewer than 16 are given.
std::optional<Frame_Chars> Data_To_Chars(std::string_view digits);
// The 40 bytes of data frame k of a message, ending in CR LF.
std::string Data_Frame_Bytes(int k, const Frame_Chars& chars);
// The 40 bytes of the end frame of a message of n characters.
std::string End_Frame_Bytes(int n);

// One report from the boot loader's identifier, in the order found.
struct Report {
    std::string Data;                  // the data field, trimmed
    std::optional<Frame_Chars> Chars;  // nullopt when the data is short or not hexadecimal
};
// Walks the "PR=" reports of text; hands each report from 220559FF to visit, which
// returns false to end the scan. Gives the number of reports of any identifier seen.
int Scan_Reports(std::string_view text, const std::function<bool(const Report&)>& visit);
// The text up to and including the last line end: the reports that arrived whole.
std::string_view Whole_Lines(std::string_view text);

// What a reply tells so far.
enum class Verdict { Undecided, Yes, No };
// Identify: at least two reports, and the eight characters after the second "PR=" are 220559FF.
Verdict Identify_Verdict(std::string_view text);
// Read of L bytes: exactly L / 4 good frames from 220559FF; a short or non-hexadecimal one, or
// one more than L / 4, is No.
Verdict Read_Verdict(std::string_view text, int length, std::uint8_t* out);
// Write: a frame from 220559FF carrying "O.K." anywhere; non-hexadecimal digits are No.
Verdict Ack_Verdict(std::string_view text);
