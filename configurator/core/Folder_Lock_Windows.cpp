// A lock file in the folder, opened without sharing and deleted when its handle closes (which
// Windows does for a program that ends in any way).
#include "Folder_Lock.h"

#include "Path_Text.h"
#include "Wide_Text.h"

#include <stdexcept>
#include <thread>

#include <windows.h>

Folder_Lock::Folder_Lock(const std::filesystem::path& folder, std::chrono::milliseconds patience)
    : handle_(-1)
{
    const std::filesystem::path lock = folder / ".lock";
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const HANDLE h = ::CreateFileW(lock.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                       FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            handle_ = reinterpret_cast<std::intptr_t>(h);
            return;
        }
        const DWORD error = ::GetLastError();
        // Held by another, or being deleted by the holder that just let go.
        const bool busy = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
        if (!busy || std::chrono::steady_clock::now() >= deadline)
            throw std::runtime_error("Cannot write in folder \"" + Text_Of(folder) + "\": " +
                                     (busy ? std::string("another program is writing there") : System_Error_Text(error)));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

Folder_Lock::~Folder_Lock()
{
    ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}
