// Record files on POSIX systems: O_NONBLOCK so that opening a FIFO without a reader fails at once
// (ENXIO) instead of waiting for one, and poll for a pipe that is full.
#include "Record_File.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char* Not_A_File = "not a regular file or a pipe";
}

Record_File::~Record_File() { Close(); }

std::string Record_File::Open(const std::string& path, Mode mode)
{
    Close();
    // A device is never opened: opening one can have effects of its own (a tape rewinds).
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) return Not_A_File;
    const int flags = O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (mode == Mode::Append ? O_APPEND : 0);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) return errno == ENXIO ? "no process reads the pipe" : std::strerror(errno);
    if (::fstat(fd, &st) != 0 || (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode))) {
        ::close(fd);
        return Not_A_File;
    }
    // Emptied only now that it is known to be a file of ours to replace.
    if (mode == Mode::Replace && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        return std::strerror(error);
    }
    Fd = fd;
    // A regular file appended to is opened for reading too, for Ends_Line; a pipe never is, as
    // that would make it look read.
    if (mode == Mode::Append && S_ISREG(st.st_mode)) {
        const int rw = ::open(path.c_str(), O_RDWR | O_APPEND | O_NOCTTY | O_CLOEXEC);
        struct stat again{};
        if (rw >= 0 && ::fstat(rw, &again) == 0 && again.st_dev == st.st_dev && again.st_ino == st.st_ino) {
            ::close(Fd);
            Fd = rw;
        } else if (rw >= 0) {
            ::close(rw);
        }
    }
    return {};
}

std::string Record_File::Write(std::string_view bytes)
{
    if (Fd < 0) return std::strerror(EBADF);
    while (!bytes.empty()) {
        const ssize_t n = ::write(Fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return std::strerror(errno);
        pollfd p{Fd, POLLOUT, 0};
        const int r = ::poll(&p, 1, Stalled_Pipe_Ms);
        if (r == 0) return "the process that reads the pipe has not read for " + std::to_string(Stalled_Pipe_Ms) + " ms";
        if (r < 0 && errno != EINTR) return std::strerror(errno);
    }
    return {};
}

bool Record_File::Ends_Line() const
{
    struct stat st{};
    if (Fd < 0 || ::fstat(Fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return true;
    char last = '\n';
    return ::pread(Fd, &last, 1, st.st_size - 1) != 1 || last == '\n';
}

std::string Record_File::Close()
{
    if (Fd < 0) return {};
    const int fd = Fd;
    Fd = -1;
    return ::close(fd) == 0 ? std::string() : std::strerror(errno);
}
