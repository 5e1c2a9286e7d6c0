/*
 * Builds the maker's web addresses from one site and decides whether the version service's answer
 * names a newer program. Both the answer and this program's own version go through Conv_Version,
 * and any text it cannot read counts as not newer.
 */
#include "Version_Check.h"

#include "Blank_Trim.h"

#include <cstdlib>

std::string Maker_Site()
{
    // An empty STRUTTOR_SITE counts as unset, so the built-in site is used.
    const char* site = std::getenv("STRUTTOR_SITE");
    return (site && *site) ? std::string(site) : std::string(Default_Site);
}

std::string Version_Query_Address()
{
    return Maker_Site() + Version_Query_Path + Version_SW_Code;
}

std::string Download_Page_Address()
{
    return Maker_Site() + Download_Page_Path;
}

std::string Home_Page_Address()
{
    return Maker_Site() + Home_Page_Path;
}

int Conv_Version(std::string_view Ver_str)
{
    const std::size_t blank = Ver_str.find(' ');
    // Without a blank the whole text is read: "2.000" trims to itself and gives 2000.
    const std::string_view v = Trim_Blanks(blank == std::string_view::npos ? Ver_str : Ver_str.substr(blank + 1));
    if (v.size() < 5)
        return -1;
    // The character at v[1], the point, is not checked.
    const char digits[4] = {v[0], v[2], v[3], v[4]};
    int value = 0;
    for (char d : digits) {
        if (d < '0' || d > '9')
            return -1;
        value = value * 10 + (d - '0');
    }
    return value;
}

bool Is_Newer_Version(std::string_view answer)
{
    const std::string_view trimmed = Trim_Blanks(answer);
    std::string upper(trimmed);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    // The comparison happens after upper-casing, so "ver. 0.000" is also the service's "no
    // version" answer.
    if (upper.empty() || upper == No_Version_Answer)
        return false;
    const int local = Conv_Version(Program_Version);
    // The trimmed text keeps its case, which Conv_Version does not look at.
    const int remote = Conv_Version(trimmed);
    if (local < 0 || remote < 0)
        return false;
    return remote > local;
}
