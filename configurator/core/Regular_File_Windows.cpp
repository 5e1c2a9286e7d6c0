// Reading a file from outside on Windows: only a file on a disk is read (not a device such as
// NUL or COM1, not a pipe), and never more than its limit.
#include "Regular_File_Read.h"

#include "Path_Text.h"
#include "Wide_Text.h"

#include <algorithm>

#include <windows.h>

std::string Read_Regular_File(const std::filesystem::path& path, std::uintmax_t limit)
{
    // Backup semantics open a folder too, so that it can be named as such.
    const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw Regular_File_Error(File_Read_Error::Reason::Cannot_Open, path, System_Error_Text(::GetLastError()));
    struct Closer {
        HANDLE h;
        ~Closer() { ::CloseHandle(h); }
    } closer{h};

    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h, &info))
        throw Regular_File_Error(File_Read_Error::Reason::Not_Regular, path, "it is not a regular file");
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        throw Regular_File_Error(File_Read_Error::Reason::Not_Regular, path, "it is a folder, not a file");
    const std::uintmax_t size = (static_cast<std::uintmax_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return Read_Within_Limit(path, size, limit, [&](char* at, std::size_t room) -> std::size_t {
        DWORD n = 0;
        if (!::ReadFile(h, at, static_cast<DWORD>(std::min<std::size_t>(room, MAXDWORD)), &n, nullptr))
            throw Regular_File_Error(File_Read_Error::Reason::Read_Failed, path, System_Error_Text(::GetLastError()));
        return n;
    });
}
