#pragma once
// Numbers as the adapter and the boot loader write them: upper-case hexadecimal digits,
// zero-padded to their width.
#include <cstdint>
#include <string>

inline std::string Hex_Digits(std::uint32_t value, int width)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s(static_cast<std::size_t>(width), '0');
    for (int i = width - 1; i >= 0 && value; --i, value >>= 4) s[static_cast<std::size_t>(i)] = digits[value & 15];
    return s;
}

// The value of a hexadecimal digit of either case; -1 for anything else.
inline int Hex_Value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
