/*
 * Parses a signed decimal, or hexadecimal after "$" or "0x", into a 32-bit integer, returning
 * nothing for empty, malformed or out-of-range text. The sign is read first, then the base prefix,
 * so "-$10" and "+0x10" are accepted.
 */
#include "Tool_Integer.h"

std::optional<std::int32_t> Tool_Integer(std::string_view s)
{
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return std::nullopt;
    std::uint64_t value = 0;
    int significant = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return std::nullopt;
        // Leading zeros are not counted, so "0x0000FFFFFFFF" passes; a ninth significant
        // hexadecimal digit is refused before the value can pass 32 bits.
        if (value || d) ++significant;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        if (base == 16 && significant > 8) return std::nullopt;
        // Checking per digit keeps the value far from uint64 overflow; 2147483648 is still let
        // through because "-2147483648" is the lowest int32.
        if (base == 10 && value > 2147483648ull) return std::nullopt;
    }
    if (base == 10) {
        if (!negative && value > 2147483647ull) return std::nullopt;
        return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value));
    }
    auto bits = static_cast<std::uint32_t>(value);
    // Hexadecimal keeps its bit pattern and a minus negates it modulo 2^32: "0xFFFFFFFF" gives -1,
    // and "-$1" gives 0 - 1, also -1.
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}
