// Record files on Windows: a file on a disk is appended to or replaced, a named pipe is
// written with a time-out (overlapped), so that a reader that stopped reading never holds the
// tool; a device (NUL, COM3, anything else in the device namespace) is never opened, as
// opening one can have effects of its own.
#include "Record_File.h"

#include "File_Names.h"
#include "Path_Text.h"
#include "Wide_Text.h"

#include <algorithm>

#include <fcntl.h>
#include <io.h>

#include <windows.h>

namespace {
const char* Not_A_File = "not a regular file or a pipe";

bool Starts_With_No_Case(const std::string& text, const char* prefix)
{
    return ::_strnicmp(text.c_str(), prefix, std::char_traits<char>::length(prefix)) == 0;
}

// A device by its name: "\\.\COM3", or a reserved name such as NUL or COM1.txt in any folder.
bool Names_A_Device(const std::string& path)
{
    if (Starts_With_No_Case(path, "\\\\.\\pipe\\")) return false;
    if (Starts_With_No_Case(path, "\\\\.\\")) return true;
    return Is_Device_Name(Text_Of(Path_Of(path).filename()));
}

// A named pipe, here or on another computer: \\.\pipe\NAME, \\SERVER\pipe\NAME.
bool Names_A_Pipe(const std::string& path)
{
    if (!Starts_With_No_Case(path, "\\\\")) return false;
    const std::size_t server_end = path.find('\\', 2);
    return server_end != std::string::npos && Starts_With_No_Case(path.substr(server_end), "\\pipe\\");
}

HANDLE Handle_Of(int fd)
{
    return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}
}

Record_File::~Record_File() { Close(); }

std::string Record_File::Open(const std::string& path, Mode mode)
{
    Close();
    if (Names_A_Device(path)) return Not_A_File;
    const std::wstring name = Wide_Text(path);
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE h = INVALID_HANDLE_VALUE;
    if (Names_A_Pipe(path)) {
        // Writes to a pipe can be given up after a while.
        h = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            return error == ERROR_FILE_NOT_FOUND || error == ERROR_PIPE_BUSY ? "no process reads the pipe"
                                                                           : System_Error_Text(error);
        }
    } else {
        const DWORD attributes = ::GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return Not_A_File;
        // Appending: every write goes to the end, and reading tells whether the last line ended.
        const DWORD access = mode == Mode::Append ? FILE_APPEND_DATA | FILE_READ_DATA : GENERIC_WRITE;
        h = ::CreateFileW(name.c_str(), access, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return System_Error_Text(::GetLastError());
        if (::GetFileType(h) != FILE_TYPE_DISK) {
            ::CloseHandle(h);
            return Not_A_File;
        }
        // Emptied only now that it is known to be a file of ours to replace.
        if (mode == Mode::Replace && !::SetEndOfFile(h)) {
            const DWORD error = ::GetLastError();
            ::CloseHandle(h);
            return System_Error_Text(error);
        }
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(h);
        return "too many open files";
    }
    Fd = fd;
    return {};
}

std::string Record_File::Write(std::string_view bytes)
{
    const HANDLE h = Handle_Of(Fd);
    if (h == INVALID_HANDLE_VALUE) return System_Error_Text(ERROR_INVALID_HANDLE);
    const bool pipe = ::GetFileType(h) == FILE_TYPE_PIPE;
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        DWORD n = 0;
        if (!pipe) {
            if (!::WriteFile(h, bytes.data(), chunk, &n, nullptr)) return System_Error_Text(::GetLastError());
        } else {
            OVERLAPPED op{};
            op.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
            bool done = ::WriteFile(h, bytes.data(), chunk, &n, &op);
            DWORD error = done ? 0 : ::GetLastError();
            if (!done && error == ERROR_IO_PENDING) {
                if (::WaitForSingleObject(op.hEvent, Stalled_Pipe_Ms) != WAIT_OBJECT_0) {
                    ::CancelIoEx(h, &op);
                    ::GetOverlappedResult(h, &op, &n, TRUE);
                    ::CloseHandle(op.hEvent);
                    return "the process that reads the pipe has not read for " + std::to_string(Stalled_Pipe_Ms) +
                           " ms";
                }
                done = ::GetOverlappedResult(h, &op, &n, FALSE);
                error = done ? 0 : ::GetLastError();
            }
            ::CloseHandle(op.hEvent);
            if (!done) return System_Error_Text(error);
        }
        bytes.remove_prefix(n);
    }
    return {};
}

bool Record_File::Ends_Line() const
{
    const HANDLE h = Handle_Of(Fd);
    LARGE_INTEGER size{};
    if (h == INVALID_HANDLE_VALUE || ::GetFileType(h) != FILE_TYPE_DISK || !::GetFileSizeEx(h, &size) ||
        size.QuadPart == 0)
        return true;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>((size.QuadPart - 1) & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>((size.QuadPart - 1) >> 32);
    char last = '\n';
    DWORD n = 0;
    return !::ReadFile(h, &last, 1, &n, &at) || n != 1 || last == '\n';
}

std::string Record_File::Close()
{
    if (Fd < 0) return {};
    const int fd = Fd;
    Fd = -1;
    return ::_close(fd) == 0 ? std::string() : "the file could not be closed";
}
