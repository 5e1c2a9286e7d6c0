#pragma once
// The heartbeat data text: hexadecimal byte tokens without a prefix, separated by blanks
// (runs of blanks count as one). The communication window checks it and the compiler
// reads it with the same rules, so a file written by the window always compiles.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Tokens of the trimmed text, split at the space character only; each token trimmed.
std::vector<std::string_view> Split_HB_Tokens(std::string_view text);

// A token's byte value: the token read as hexadecimal digits after "0x", 0..255.
std::optional<std::uint8_t> HB_Token_Byte(std::string_view token);
