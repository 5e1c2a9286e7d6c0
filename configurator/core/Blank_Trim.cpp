/*
 * Trims blanks by narrowing the view from both ends, so the result points into the given text.
 */
#include "Blank_Trim.h"

std::string_view Trim_Blanks(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && Is_Blank_Char(text[begin])) ++begin;
    while (end > begin && Is_Blank_Char(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}
