// Atomic replacement on Windows: the bytes go to a new file of a unique name beside the
// target, flushed to the disk, which then takes the target's place in one move.
#include "Atomic_File.h"

#include "Path_Text.h"
#include "Wide_Text.h"

#include <random>
#include <stdexcept>

#include <windows.h>

namespace {

// The message ends in the system's text for the Windows error code.
std::runtime_error File_Error(const std::string& what, const std::filesystem::path& path, DWORD err)
{
    return std::runtime_error(what + " \"" + Text_Of(path) + "\": " + System_Error_Text(err));
}

// A name beside the target that nobody uses, created here and now: an existing file or link
// of that name is never written through.
HANDLE Create_Unique(const std::filesystem::path& target, std::filesystem::path& temp)
{
    // Seeded once for each call; the attempts then draw from one sequence.
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target;
        // The suffix is a number below one billion, for example "cfg.xml.tmp~123456789".
        temp += L".tmp~" + std::to_wstring(random() % 1000000000ull);
        // CREATE_NEW fails when anything already has the name, and a share mode of 0 keeps others
        // out while the handle is open.
        const HANDLE h = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        // The loop returns on success or on any failure other than a taken name, and GetLastError
        // still holds that failure for the caller.
        if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return h;
    }
    ::SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

} // namespace

// Nothing is checked here; a problem shows first in Write or Commit.
Atomic_File::Atomic_File(std::filesystem::path target) : target_(std::move(target)) {}

Atomic_File::~Atomic_File()
{
    // written_ is true only while an uncommitted temporary file exists.
    if (written_) ::DeleteFileW(temp_.c_str());
}

void Atomic_File::Write(std::string_view bytes)
{
    // Each Write starts a new temporary file and drops the one an earlier call made, so only the
    // last call's bytes are committed.
    if (written_) {
        ::DeleteFileW(temp_.c_str());
        written_ = false;
    }
    const HANDLE h = Create_Unique(target_, temp_);
    if (h == INVALID_HANDLE_VALUE) throw File_Error("Cannot write file", target_, ::GetLastError());
    written_ = true;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        DWORD n = 0;
        // WriteFile takes a DWORD count, so at most 1 GiB goes per call: 3 GiB takes three calls.
        // The pointer advances by the n bytes actually written.
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        if (!::WriteFile(h, p, chunk, &n, nullptr)) {
            const DWORD err = ::GetLastError();
            ::CloseHandle(h);
            throw File_Error("Cannot write file", target_, err);
        }
        p += n;
        left -= n;
    }
    // The close runs even after a failed flush; the flush error is the one reported.
    const DWORD flush_err = ::FlushFileBuffers(h) ? 0 : ::GetLastError();
    const DWORD close_err = ::CloseHandle(h) ? 0 : ::GetLastError();
    if (flush_err || close_err) throw File_Error("Cannot write file", target_, flush_err ? flush_err : close_err);
}

void Atomic_File::Commit()
{
    if (!written_) throw std::logic_error("Atomic_File::Commit before Write");
    // MOVEFILE_WRITE_THROUGH returns only once the move is on the disk.
    if (!::MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw File_Error("Cannot replace file", target_, ::GetLastError());
    // The temporary file is now the target, so the destructor must not delete it.
    written_ = false;
}

bool Is_Read_Only(const std::filesystem::path& target)
{
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    // A folder with the read-only attribute does not count.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (attributes & FILE_ATTRIBUTE_READONLY);
}

void Refuse_Read_Only(const std::filesystem::path& target)
{
    if (Is_Read_Only(target)) throw File_Error("Cannot write file", target, ERROR_ACCESS_DENIED);
}

void Write_File_Atomic(const std::filesystem::path& target, std::string_view bytes)
{
    Atomic_File file(target);
    file.Write(bytes);
    file.Commit();
}
