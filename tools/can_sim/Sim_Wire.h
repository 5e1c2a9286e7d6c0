#pragma once
// The simulator's own reading of what crosses the line: the adapter's command lines and the
// device's boot-loader messages, and the texts it sends back. Written from the device's side
// and sharing no code with the update tool, so that an encoding fault in the tool cannot be
// mirrored here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Sim_Wire {

inline constexpr std::uint32_t Data_Frame_Id = 0x22055000;  // + 8 k for frame k of a message
inline constexpr std::uint32_t End_Frame_Id = 0x220559FE;
inline constexpr std::uint32_t Boot_Loader_Id = 0x220559FF;  // BOOT BOOT, and every answer
inline constexpr std::uint32_t Wake_Id = 0x2FFFFFFF;
inline constexpr std::uint32_t Boot_Loader_Rate = 1000000;
inline constexpr std::size_t Max_Message_Frames = 41;  // 321 characters

// Upper-case hexadecimal digits only, as the adapter and the boot loader take them.
std::optional<std::uint32_t> Hex_Value(std::string_view digits);
std::string Hex(std::uint32_t value, int width);

// One command line of the adapter, without its CR LF.
struct Command {
    enum class Kind { Unknown, Disable_Bin_Mode, Disable_Info_Message, Enable_Rx_Tx, Map29, Map11, Bit_Rate, Packet };
    Kind What = Kind::Unknown;
    std::uint32_t Value = 0;  // the bit rate, or the frame's identifier
    std::string Data;         // a frame's 16 data digits
};
// Exactly the syntax the adapter takes: anything else is Unknown.
Command Read_Command(std::string_view line);

// The 8 characters that a frame's 16 data digits carry: the bytes B1..B8 stand for the
// characters B4 B3 B2 B1 B8 B7 B6 B5. Nothing when a digit is not upper-case hexadecimal.
std::optional<std::string> Frame_Characters(std::string_view digits);
// The inverse, for the frames the device sends.
std::string Frame_Digits(std::string_view characters);
// The length an end frame announces (three digits, then five '0'), or nothing.
std::optional<std::size_t> End_Frame_Length(std::string_view characters);

// A boot-loader message: node, address, code and length, and for the write codes 02 and 0B
// the data bytes and their XOR.
struct Message {
    enum class Fault { None, Head, Length, Digit, Check };
    Fault Problem = Fault::None;
    std::uint32_t Node = 0, Address = 0, Code = 0, Length = 0;
    std::vector<std::uint8_t> Data;
};
Message Read_Message(std::string_view text);

// "PR=" + identifier + " " + data digits + " 08" and CR LF: how the adapter reports a frame.
std::string Report_Line(std::uint32_t id, std::string_view data_digits);

}  // namespace Sim_Wire
