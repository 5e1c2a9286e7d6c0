#pragma once
// The 16-byte project header at the start of the parameter area, as the tool's "Write Project" /
// "Read Project" buttons show and write it.
#include "Byte_Layout.h"

#include <optional>
#include <string>

// The texts of "Baudrate CAN 0 ", "Baudrate CAN 1" and "ID Board" as header bytes;
// nullopt when one of them is not an integer (decimal, or hexadecimal after "$" or "0x").
std::optional<Header_Bytes> Encode_Project_Header(const std::string& can0, const std::string& can1,
                                                  const std::string& board_id);

struct Project_Header_View {
    int Can0_Item = -1;        // item of the bit-rate lists (Project_Rate_Items), -1 when the rate is not in them
    int Can1_Item = -1;
    std::string Board_Id;      // "0x" + upper-case hexadecimal, at least two digits
    std::string Result;        // "Project readed correctly" or "Project error - " + what
};
Project_Header_View Decode_Project_Header(const std::uint8_t* header16);
