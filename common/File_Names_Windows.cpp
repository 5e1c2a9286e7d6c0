/*
 * Applies the Windows limits on a single name; Name_Allowed_Here ends with the device-name test.
 */
#include "File_Names.h"

#include <string>

namespace {
char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
}

bool Is_Device_Name(std::string_view name)
{
    // Only the part before the first dot, less its trailing blanks, is matched, so "con .txt" and
    // "Nul.log" count as devices.
    std::string base(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (char& c : base) c = Upper(c);
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
    // Exactly four characters: "COM0" and "COM10" are not device names.
    return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' &&
           base[3] <= '9';
}

bool Name_Allowed_Here(std::string_view name)
{
    // "." and ".." are for the shared rules to judge.
    if (name == "." || name == "..") return true;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"|?*").find(c) != std::string_view::npos)
            return false;
    if (!name.empty() && (name.back() == '.' || name.back() == ' ')) return false;
    return !Is_Device_Name(name);
}
