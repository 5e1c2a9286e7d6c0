#pragma once
// The configurator's trimming rule: leading and trailing characters up to and including
// the blank (control characters and spaces) are removed; bytes above 0x7F are kept.
#include <string_view>

inline bool Is_Blank_Char(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

std::string_view Trim_Blanks(std::string_view text);

inline bool Is_Blank_Text(std::string_view text)
{
    return Trim_Blanks(text).empty();
}
