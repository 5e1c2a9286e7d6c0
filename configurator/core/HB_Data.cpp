/*
 * Splits heartbeat data text into tokens and turns each token into a byte.
 */
#include "HB_Data.h"

#include "Blank_Trim.h"
#include "Text_To_Int.h"

#include <string>

std::vector<std::string_view> Split_HB_Tokens(std::string_view text)
{
    std::vector<std::string_view> tokens;
    std::string_view rest = Trim_Blanks(text);
    while (!rest.empty()) {
        const std::size_t space = rest.find(' ');
        if (space == std::string_view::npos) {
            tokens.push_back(rest);
            break;
        }
        tokens.push_back(Trim_Blanks(rest.substr(0, space)));
        // Trimming the rest makes a run of blanks count as one separator: "1A  2B" gives "1A" and
        // "2B".
        rest = Trim_Blanks(rest.substr(space + 1));
    }
    return tokens;
}

std::optional<std::uint8_t> HB_Token_Byte(std::string_view token)
{
    // Any value outside 0..255 is refused, including the -1 passed to Text_To_Int: "FF" gives 255,
    // but "100" gives 256 and is refused.
    const std::int32_t value = Text_To_Int("0x" + std::string(token), -1);
    if (value < 0 || value > 255) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}
