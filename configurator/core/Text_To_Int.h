#pragma once
// The configurator's one rule for numbers typed by the user or stored in its XML files:
// leading spaces, optional sign, then decimal digits or a hexadecimal number after
// "$", "x", "X", "0x" or "0X". Nothing may follow.
#include <cstdint>
#include <optional>
#include <string_view>

// Signed 32-bit result; decimal must fit the range, hexadecimal may have up to 8
// significant digits and wraps from 0x80000000 to negative values.
std::optional<std::int32_t> Text_To_Int_Strict(std::string_view text);
std::int32_t Text_To_Int(std::string_view text, std::int32_t fallback);
// A field check: the text is a number of this syntax between low and high inclusive.
bool Text_In_Range(std::string_view text, std::int32_t low, std::int32_t high);

// Plain decimal only, for the settings file and the language files' entry numbers: an
// optional sign and digits, nothing before or after, within the signed 32-bit range.
std::optional<std::int32_t> Decimal_To_Int_Strict(std::string_view text);

// The same syntax over 64 bits (up to 16 significant hexadecimal digits); the compiler
// keeps the low 32 bits of what it reads this way.
std::optional<std::int64_t> Text_To_Int64_Strict(std::string_view text);
std::int64_t Text_To_Int64(std::string_view text, std::int64_t fallback);
