#pragma once
// Integers the update tool reads from its command line and its project fields:
// decimal with an optional sign, or hexadecimal after "$" or "0x"/"0X" (up to 8 digits).
#include <cstdint>
#include <optional>
#include <string_view>

std::optional<std::int32_t> Tool_Integer(std::string_view text);
