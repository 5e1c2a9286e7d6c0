#pragma once
// The boot loader's language on CAN, as pure functions: the identifiers, the texts of its
// messages, a message cut into frames, and what an answer's frames say. No port involved.
#include "Can_Frame.h"
#include "Can_Port.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::uint32_t Id_Data_Frame = 0x22055000;   // + 8 k for data frame k of a message
inline constexpr std::uint32_t Id_End_Frame = 0x220559FE;
inline constexpr std::uint32_t Id_Boot_Loader = 0x220559FF;  // the boot request, and every answer
inline constexpr std::uint32_t Id_Wake = 0x2FFFFFFF;
inline constexpr std::uint32_t Boot_Loader_Rate = 1000000;

// Command codes of the boot loader's messages.
enum class Boot_Command : int {
    Write_Data = 0x02,    // file blocks and the project header
    Read_Data = 0x03,
    Write_Record = 0x0B,  // the firmware record
    Start_Application = 0x41,
    Identify = 0x50,
};

// The message texts: node, address, code and length as upper-case hexadecimal digits; a write
// adds its data bytes and their XOR.
std::string Read_Message(int node, std::uint32_t address, int length);
std::string Write_Message(int node, std::uint32_t address, Boot_Command code, const std::uint8_t* data, int length);
std::string Bare_Message(Boot_Command code);  // identify, start application: no address, no length

// Each frame carries 8 characters c1..c8 of a message as the data bytes c4 c3 c2 c1 c8 c7 c6 c5.
using Frame_Chars = std::array<char, 8>;
std::array<std::uint8_t, 8> Chars_To_Data(const Frame_Chars& chars);
Frame_Chars Data_To_Chars(const std::array<std::uint8_t, 8>& data);

// Data frame k for each started group of 8 characters (the last filled with '0').
std::vector<Can_Frame> Message_Frames(std::string_view message);
// The end frame of a message of n characters: hundreds, tens and units of n, then five '0'.
Can_Frame End_Frame(int n);
// Three of these and then the boot request make the application restart into its boot loader.
Can_Frame Wake_Frame();
Can_Frame Boot_Request_Frame();  // BOOT BOOT

// Identify: the second frame from the boot loader, after the interface's report of the frame it
// sent; or the first, from an interface that does not report what it sends.
Verdict Identify_Verdict(std::span<const Received_Frame> frames);
// Read of L bytes: exactly L / 4 readable frames from the boot loader, each 8 hexadecimal
// characters; one that is not, or one more than L / 4, is No. The bytes go to `out`.
Verdict Read_Verdict(std::span<const Received_Frame> frames, int length, std::uint8_t* out);
// Write: a frame from the boot loader carrying "O.K." anywhere; an unreadable one is No.
Verdict Ack_Verdict(std::span<const Received_Frame> frames);
