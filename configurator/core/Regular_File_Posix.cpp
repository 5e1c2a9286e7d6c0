#include "Regular_File.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

File_Read_Error Error(File_Read_Error::Reason reason, const std::filesystem::path& path, const std::string& why,
                      std::uintmax_t size = 0)
{
    return File_Read_Error(reason, size, path.string(), why);
}

std::string Too_Large_Text(std::uintmax_t size, std::uintmax_t limit)
{
    return "it holds " + std::to_string(size) + " bytes, more than the " + std::to_string(limit) +
           " bytes such a file can hold";
}

} // namespace

std::string Read_Regular_File(const std::filesystem::path& path, std::uintmax_t limit)
{
    // Opened without blocking: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw Error(File_Read_Error::Reason::Cannot_Open, path, std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat st {};
    if (::fstat(fd, &st) != 0) throw Error(File_Read_Error::Reason::Read_Failed, path, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) {
        const char* what = S_ISDIR(st.st_mode) ? "it is a folder, not a file" : "it is not a regular file";
        throw Error(File_Read_Error::Reason::Not_Regular, path, what);
    }
    const auto size = static_cast<std::uintmax_t>(st.st_size);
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
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw Error(File_Read_Error::Reason::Read_Failed, path, std::strerror(errno));
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    if (have > limit) throw Error(File_Read_Error::Reason::Too_Large, path, Too_Large_Text(have, limit), have);
    bytes.resize(have);
    return bytes;
}
