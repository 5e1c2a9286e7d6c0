#pragma once
// The USB-to-CAN adapter's text language as pure functions: its set-up commands, the bit-rate
// command, a frame as a SEND_PACKET line, and the "PR=" reports of the frames it received read
// back as frames. Only the text adapter (Text_Adapter) uses them.
#include "Can_Frame.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

std::string Baud_Rate_Command(std::uint32_t rate);  // "BAUDRATE_CAN=0003D090"
std::string Mappa29_Command();
std::string Mappa11_Command();
// The set-up that every device search starts with, at `rate` bit/s, in the order sent.
std::vector<std::string> Set_Up_Commands(std::uint32_t rate);
// "SEND_PACKET=" + identifier (8 digits) + the 8 data bytes (16 digits) + the length (2 digits),
// without the line end.
std::string Send_Packet_Command(const Can_Frame& frame);

// Every "PR=" report of the adapter's output, in order, as the frame it reports. A report ends
// with its line: what follows a line end belongs to the next report. The identifier is its 8
// upper-case digits and the data the 16 digits after the separator; a report whose identifier
// or data cannot be read that way is still one, marked so.
std::vector<Received_Frame> Read_Reports(std::string_view text);
// The text up to and including the last line end: the reports that arrived whole.
std::string_view Whole_Lines(std::string_view text);
