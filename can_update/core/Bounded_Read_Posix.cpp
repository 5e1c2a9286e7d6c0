// Bounded reads on POSIX systems: looked at before it is opened, so that a device is never opened,
// then opened with O_NONBLOCK, so that a FIFO put there in the meantime cannot hold the open,
// and looked at again through the descriptor.
#include "Bounded_Read.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char* Not_Regular = "not a regular file";

std::optional<std::string> Refused(std::string* why, const std::string& reason)
{
    if (why) *why = reason;
    return std::nullopt;
}
}

std::optional<std::string> Read_Bounded_File(const std::string& path, std::uint64_t limit, File_Part part,
                                             std::string* why)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return Refused(why, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return Refused(why, Not_Regular);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Refused(why, std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0) return Refused(why, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return Refused(why, Not_Regular);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t from = part == File_Part::Tail && size > limit ? size - limit : 0;
    std::string bytes;
    char buffer[65536];
    // Bounded by the limit, not by the size looked at: the file may grow meanwhile.
    while (bytes.size() < limit) {
        const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, limit - bytes.size()));
        const ssize_t n = ::pread(fd, buffer, room, static_cast<off_t>(from + bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Refused(why, std::strerror(errno));
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}
