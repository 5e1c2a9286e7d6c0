// Bounded reads on Windows: only a file on a disk is read; a device (NUL, COM3, anything else in
// the device namespace) is never opened, and a pipe is refused once opened.
#include "Bounded_Read.h"

#include "File_Names.h"
#include "Path_Text.h"
#include "Wide_Text.h"

#include <algorithm>
#include <cstring>

#include <windows.h>

namespace {
const char* Not_Regular = "not a regular file";

std::optional<std::string> Refused(std::string* why, const std::string& reason)
{
    if (why) *why = reason;
    return std::nullopt;
}

bool Names_A_Device(const std::string& path)
{
    if (::_strnicmp(path.c_str(), "\\\\.\\", 4) == 0) return true;
    return Is_Device_Name(Text_Of(Path_Of(path).filename()));
}
}

std::optional<std::string> Read_Bounded_File(const std::string& path, std::uint64_t limit, File_Part part,
                                             std::string* why)
{
    if (Names_A_Device(path)) return Refused(why, Not_Regular);
    const HANDLE h = ::CreateFileW(Wide_Text(path).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Refused(why, System_Error_Text(::GetLastError()));
    struct Closer {
        HANDLE h;
        ~Closer() { ::CloseHandle(h); }
    } closer{h};
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return Refused(why, Not_Regular);
    const std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    LARGE_INTEGER from{};
    from.QuadPart = static_cast<LONGLONG>(part == File_Part::Tail && size > limit ? size - limit : 0);
    if (!::SetFilePointerEx(h, from, nullptr, FILE_BEGIN)) return Refused(why, System_Error_Text(::GetLastError()));
    std::string bytes;
    char buffer[65536];
    // Bounded by the limit, not by the size looked at: the file may grow meanwhile.
    while (bytes.size() < limit) {
        const DWORD room = static_cast<DWORD>(std::min<std::uint64_t>(sizeof buffer, limit - bytes.size()));
        DWORD n = 0;
        if (!::ReadFile(h, buffer, room, &n, nullptr)) return Refused(why, System_Error_Text(::GetLastError()));
        if (n == 0) break;
        bytes.append(buffer, n);
    }
    return bytes;
}
