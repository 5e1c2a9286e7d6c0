/*
 * Reads a file only after the opened descriptor proves to be a regular file, then leaves the
 * reading to Read_Within_Limit, using the size from fstat. Checking the descriptor rather than the
 * path means the object checked is the object read.
 */
#include "Regular_File_Read.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string Read_Regular_File(const std::filesystem::path& path, std::uintmax_t limit)
{
    // Opened without blocking: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw Regular_File_Error(File_Read_Error::Reason::Cannot_Open, path, std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat st {};
    if (::fstat(fd, &st) != 0) throw Regular_File_Error(File_Read_Error::Reason::Read_Failed, path, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) {
        // A folder gets its own text; every other non-regular kind gets the general one.
        const char* what = S_ISDIR(st.st_mode) ? "it is a folder, not a file" : "it is not a regular file";
        throw Regular_File_Error(File_Read_Error::Reason::Not_Regular, path, what);
    }
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    return Read_Within_Limit(path, size, limit, [&](char* at, std::size_t room) -> std::size_t {
        while (true) {
            const ssize_t n = ::read(fd, at, room);
            if (n >= 0) return static_cast<std::size_t>(n);
            // A read cut short by a signal is retried. Other failures throw, and 0 tells the loop
            // the end was reached.
            if (errno != EINTR) throw Regular_File_Error(File_Read_Error::Reason::Read_Failed, path, std::strerror(errno));
        }
    });
}
