// The configurator's file operations on Windows: CREATE_NEW for a file made only where nothing
// stands, ReplaceFileW for the replacement (the replaced file's attributes and access list go
// over to the new one), and a scratch folder under the user's temporary folder.
#include "Output_File.h"

#include "Wide_Text.h"

#include <algorithm>
#include <random>
#include <stdexcept>

#include <windows.h>

namespace {

[[noreturn]] void Throw_Error(DWORD code)
{
    throw std::runtime_error(System_Error_Text(code));
}

HANDLE Handle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

Output_File::Output_File(std::intptr_t handle, std::filesystem::path path, bool regular)
    : handle_(handle), path_(std::move(path)), regular_(regular)
{
}

Output_File::Output_File(Output_File&& other) noexcept
    : handle_(other.handle_), path_(std::move(other.path_)), regular_(other.regular_)
{
    other.handle_ = -1;
}

Output_File::~Output_File()
{
    if (handle_ != -1) ::CloseHandle(Handle(handle_));
}

std::optional<Output_File> Output_File::Create_New(const std::filesystem::path& path)
{
    // CREATE_NEW refuses any entry at the path, a link included, and never follows one.
    const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return std::nullopt;
        Throw_Error(error);
    }
    return Output_File(reinterpret_cast<std::intptr_t>(h), path, true);
}

Output_File Output_File::Open_Stream(const std::filesystem::path& path, bool wait_for_reader)
{
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    // A pipe whose one instance another writer holds frees up when that one is done.
    while (h == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_PIPE_BUSY && wait_for_reader &&
           ::WaitNamedPipeW(path.c_str(), NMPWAIT_WAIT_FOREVER))
        h = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_PIPE_BUSY && !wait_for_reader) throw std::runtime_error("no program reads from this pipe");
        Throw_Error(error);
    }
    Output_File file(reinterpret_cast<std::intptr_t>(h), path, false);
    // Checked on the open file: a regular file put there meanwhile is not written in place.
    if (::GetFileType(h) == FILE_TYPE_DISK) throw std::runtime_error("it was replaced while it was opened");
    return file;
}

void Output_File::Write(std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!::WriteFile(Handle(handle_), bytes.data(), chunk, &n, nullptr)) Throw_Error(::GetLastError());
        bytes.remove_prefix(n);
    }
}

// ReplaceFileW hands the replaced file's attributes and access list to the new one.
void Output_File::Keep_Access_Of(const std::filesystem::path&) {}

void Output_File::Close()
{
    const HANDLE h = Handle(handle_);
    handle_ = -1;
    const DWORD flush_error = regular_ && !::FlushFileBuffers(h) ? ::GetLastError() : 0;
    const DWORD close_error = ::CloseHandle(h) ? 0 : ::GetLastError();
    if (flush_error || close_error) Throw_Error(flush_error ? flush_error : close_error);
}

void Replace_File(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // Another writer replacing the same file at this moment (or a scanner reading it) holds it
    // briefly, which Windows answers with a sharing or access error: tried again for two seconds.
    constexpr int Attempts = 200;
    for (int attempt = 1;; ++attempt) {
        const DWORD attributes = ::GetFileAttributesW(to.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            ::ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                           REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr))
            return;
        // A new target, or one ReplaceFileW cannot take over (another volume's file system): a
        // plain move, on the disk when it returns.
        if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return;
        const DWORD error = ::GetLastError();
        const bool read_only = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
        const bool held = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
        if (!held || read_only || attempt == Attempts) Throw_Error(error);
        ::Sleep(10);
    }
}

std::filesystem::path Create_Temp_Folder(const std::string& prefix)
{
    wchar_t temp[MAX_PATH + 2] = {};
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH + 1) Throw_Error(::GetLastError());
    static const wchar_t letters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring folder = temp + Wide_Text(prefix);
        for (int i = 0; i < 8; ++i) folder += letters[seed() % 36];
        if (::CreateDirectoryW(folder.c_str(), nullptr)) return std::filesystem::path(folder);
        if (::GetLastError() != ERROR_ALREADY_EXISTS) Throw_Error(::GetLastError());
    }
    Throw_Error(ERROR_ALREADY_EXISTS);
}
