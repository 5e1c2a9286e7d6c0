// Reading a file from outside on Windows: only a file on a disk is read (not a device such as
// NUL or COM1, not a pipe), and never more than its limit.
#include "Regular_File.h"

#include "Path_Text.h"
#include "Wide_Text.h"

#include <algorithm>

#include <windows.h>

namespace {

File_Read_Error Error(File_Read_Error::Reason reason, const std::filesystem::path& path, const std::string& why,
                      std::uintmax_t size = 0)
{
    return File_Read_Error(reason, size, Text_Of(path), why);
}

std::string Too_Large_Text(std::uintmax_t size, std::uintmax_t limit)
{
    return "it holds " + std::to_string(size) + " bytes, more than the " + std::to_string(limit) +
           " bytes such a file can hold";
}

} // namespace

std::string Read_Regular_File(const std::filesystem::path& path, std::uintmax_t limit)
{
    // Backup semantics open a folder too, so that it can be named as such.
    const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw Error(File_Read_Error::Reason::Cannot_Open, path, System_Error_Text(::GetLastError()));
    struct Closer {
        HANDLE h;
        ~Closer() { ::CloseHandle(h); }
    } closer{h};

    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h, &info))
        throw Error(File_Read_Error::Reason::Not_Regular, path, "it is not a regular file");
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        throw Error(File_Read_Error::Reason::Not_Regular, path, "it is a folder, not a file");
    const std::uintmax_t size = (static_cast<std::uintmax_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > limit) throw Error(File_Read_Error::Reason::Too_Large, path, Too_Large_Text(size, limit), size);

    // The file may grow while it is read: never more than the limit.
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t have = 0;
    while (true) {
        if (have == bytes.size()) {
            if (bytes.size() > limit) break;
            bytes.resize(std::min<std::uintmax_t>(bytes.size() + 4096, limit + 1));
        }
        DWORD n = 0;
        if (!::ReadFile(h, bytes.data() + have, static_cast<DWORD>(bytes.size() - have), &n, nullptr))
            throw Error(File_Read_Error::Reason::Read_Failed, path, System_Error_Text(::GetLastError()));
        if (n == 0) break;
        have += n;
    }
    if (have > limit) throw Error(File_Read_Error::Reason::Too_Large, path, Too_Large_Text(have, limit), have);
    bytes.resize(have);
    return bytes;
}
