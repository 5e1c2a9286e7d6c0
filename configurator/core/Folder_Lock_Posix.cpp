// flock on the folder itself: no lock file is left in it.
#include "Folder_Lock.h"

#include "Path_Text.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

Folder_Lock::Folder_Lock(const std::filesystem::path& folder, std::chrono::milliseconds patience)
    : handle_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    const int fd = static_cast<int>(handle_);
    // A failed open throws from the constructor, so the destructor never runs on the invalid
    // handle.
    if (fd < 0)
        throw std::runtime_error("Cannot open folder \"" + Text_Of(folder) + "\": " + std::strerror(errno));
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // LOCK_NB makes each try return at once, and the loop polls every 5 ms until the deadline; a
    // patience of zero tries exactly once.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        // A signal that interrupts the call retries at once.
        if (error == EINTR) continue;
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            throw std::runtime_error("Cannot write in folder \"" + Text_Of(folder) + "\": " +
                                     (error == EWOULDBLOCK ? std::string("another program is writing there") : std::strerror(error)));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Closing the descriptor releases the flock.
Folder_Lock::~Folder_Lock()
{
    ::close(static_cast<int>(handle_));
}
