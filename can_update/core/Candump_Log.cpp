/*
 * Formats one frame as a candump log line: the time is split into whole seconds and six-digit
 * microseconds, so 1700000000123456 µs gives "(1700000000.123456) ", then come the interface, the
 * identifier masked to 29 or 11 bits, and the data as hex pairs.
 */
#include "Candump_Log.h"

#include <cstdio>

std::string Candump_Line(std::chrono::system_clock::time_point when, std::string_view iface, std::uint32_t id,
                         bool extended, std::span<const std::uint8_t> data)
{
    const long long us = std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch()).count();
    char head[64];
    std::snprintf(head, sizeof head, "(%lld.%06lld) ", us / 1000000, us % 1000000);
    char ident[16];
    if (extended) std::snprintf(ident, sizeof ident, "%08X#", static_cast<unsigned>(id & 0x1FFFFFFF));
    else std::snprintf(ident, sizeof ident, "%03X#", static_cast<unsigned>(id & 0x7FF));
    std::string line = head;
    line.append(iface).append(" ").append(ident);
    static const char digits[] = "0123456789ABCDEF";
    // At most eight data bytes are written, however long the span is.
    for (std::size_t i = 0; i < data.size() && i < 8; ++i) {
        line += digits[data[i] >> 4];
        line += digits[data[i] & 0xF];
    }
    return line;
}
