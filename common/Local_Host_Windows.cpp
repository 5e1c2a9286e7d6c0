#include "Local_Host.h"

#include "Wide_Text.h"

#include <windows.h>

Local_Time Local_Time_Of(std::time_t t)
{
    Local_Time local;
    const __time64_t t64 = t;
    if (::_localtime64_s(&local.Fields, &t64) != 0) return local;
    // The local fields read as if they were UTC differ from the moment by the offset; the C
    // library has no tm_gmtoff here, and this way the offset also follows TZ when it is set.
    std::tm fields = local.Fields;
    const __time64_t as_utc = ::_mkgmtime64(&fields);
    if (as_utc != -1) local.Utc_Offset_Minutes = static_cast<long>((as_utc - t64) / 60);
    return local;
}

std::string Host_Name()
{
    wchar_t name[256] = {};
    DWORD size = static_cast<DWORD>(std::size(name));
    if (!::GetComputerNameExW(ComputerNameDnsHostname, name, &size)) return {};
    return Utf8_Text(std::wstring_view(name, size));
}
