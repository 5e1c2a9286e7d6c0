// Temporary and saved files on Windows: CreateFileW with CREATE_NEW for exclusive creation
// under a unique name, MoveFileExW for the replacement. Names are UTF-8 text, converted whole.
#include "Temporary_File.h"

#include "Wide_Text.h"

#include <algorithm>
#include <random>

#include <windows.h>

namespace {
// Eight characters, each drawn from the 36 lowercase letters and digits by std::random_device
// modulo 36; a clash only costs Create_New another try.
std::wstring Unique_Part()
{
    static const wchar_t letters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::wstring part;
    for (int i = 0; i < 8; ++i) part += letters[seed() % 36];
    return part;
}

// A new file made exclusively at head + unique part + tail; its handle, and its name in `made`.
HANDLE Create_New(const std::wstring& head, const std::wstring& tail, std::wstring& made)
{
    // Up to 100 names are tried; only ERROR_FILE_EXISTS leads to another try, while any other
    // failure (no such folder, no access) returns at once with its error still set for the
    // caller's GetLastError.
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = head + Unique_Part() + tail;
        // CREATE_NEW fails when the name already exists, so two callers never get the same file;
        // share mode 0 keeps others out while the handle is open.
        const HANDLE h = ::CreateFileW(made.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return h;
    }
    ::SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

bool Write_All(HANDLE h, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD n = 0;
        // WriteFile takes a DWORD count, so at most 1 GiB (1 << 30) goes per call: a 3 GiB string
        // takes three calls. A short write only advances `done`, and a call that writes nothing
        // counts as a failure so the loop cannot spin.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        if (!::WriteFile(h, bytes.data() + done, chunk, &n, nullptr) || n == 0) return false;
        done += n;
    }
    return true;
}
}

Temporary_File::Temporary_File(const std::string& prefix, const std::string& suffix)
{
    wchar_t folder[MAX_PATH + 2] = {};
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, folder);
    // GetTempPathW returns 0 on failure, or the size it would need when the buffer is too small,
    // which is then above MAX_PATH + 1.
    if (n == 0 || n > MAX_PATH + 1) {
        Why = "No temporary folder: " + System_Error_Text(::GetLastError());
        return;
    }
    std::wstring made;
    const HANDLE h = Create_New(folder + Wide_Text(prefix), Wide_Text(suffix), made);
    if (h == INVALID_HANDLE_VALUE) {
        Why = "Cannot create a temporary file in " + Utf8_Text(folder) + ": " + System_Error_Text(::GetLastError());
        return;
    }
    ::CloseHandle(h);
    File = Utf8_Text(made);
}

Temporary_File::~Temporary_File()
{
    if (!File.empty()) ::DeleteFileW(Wide_Text(File).c_str());
}

std::string Save_Files_Whole(const std::vector<std::pair<std::string, std::string>>& files)
{
    std::vector<std::wstring> parts;
    auto give_up = [&](const std::string& why) {
        for (const std::wstring& part : parts) ::DeleteFileW(part.c_str());
        return why;
    };
    for (const auto& [path, bytes] : files) {
        std::wstring part;
        // Each part is made beside its target as path + "." + unique part, in the same folder and
        // so on the same volume as the later MoveFileExW.
        const HANDLE h = Create_New(Wide_Text(path) + L".", L"", part);
        if (h == INVALID_HANDLE_VALUE)
            return give_up("Cannot write the file " + path + ": " + System_Error_Text(::GetLastError()));
        parts.push_back(part);
        // FlushFileBuffers puts the bytes on disk before the name switches over to them.
        const bool written = Write_All(h, bytes) && ::FlushFileBuffers(h);
        // The write's error is taken before CloseHandle, which may overwrite GetLastError; when
        // only the close fails, its own error is reported.
        const DWORD error = written ? 0 : ::GetLastError();
        if (!::CloseHandle(h) || !written)
            return give_up("Cannot write the file " + path + ": " + System_Error_Text(written ? ::GetLastError() : error));
    }
    // Renames start only after every part is fully written, so a failed write leaves every target
    // as it was.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (::MoveFileExW(parts[i].c_str(), Wide_Text(files[i].first).c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            continue;
        const std::string why = "Cannot write the file " + files[i].first + ": " + System_Error_Text(::GetLastError());
        // Parts 0..i-1 are already their targets and keep their new content; only part i onward
        // remain to delete. With three files and the second move failing, i = 1: the first file is
        // replaced, the other two parts are removed.
        parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(i));
        return give_up(why);
    }
    return {};
}
