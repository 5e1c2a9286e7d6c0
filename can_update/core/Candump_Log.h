#pragma once
// The wire trace as CAN frames, in the log format of the usual CAN command-line tools: one line
// per frame, "(SECONDS.MICROSECONDS) IFACE ID#DATA", e.g. "(1700000000.123456) can0 181#0102".
// An 11-bit identifier has 3 hexadecimal digits, a 29-bit one 8; the data bytes are upper-case
// hexadecimal pairs. Sent and received frames look alike, as on a bus.
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// How --trace writes: the lines and chunks of the adapter's link, or the CAN frames.
enum class Trace_Format { Text, Candump };

// The interface name written on every line: the name most tools take by default, so that a
// trace replays with the usual "can0" mapping.
inline constexpr std::string_view Candump_Interface = "can0";

std::string Candump_Line(std::chrono::system_clock::time_point when, std::string_view iface, std::uint32_t id,
                         bool extended, std::span<const std::uint8_t> data);
