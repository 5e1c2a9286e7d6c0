// The serial link on POSIX systems: termios, flock for exclusive use, poll for waiting.
#include "SerialLink.h"

#include "Open_Retry.h"
#include "Port_Access.h"

#include <cerrno>
#include <cstring>
#include <chrono>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {
// The write deadline shared with the link's other implementations; one call to Write spends at
// most this long across all its partial writes and waits.
constexpr int Write_Timeout_Ms = Link_Write_Timeout_Ms;

// Who owns the device and whether this account is listed in its group, for the fix to name.
Port_Access_Facts Access_Facts(const std::string& device)
{
    // A field whose lookup fails keeps its default, so the permission text is built from whatever
    // could be learned.
    Port_Access_Facts facts;
    const passwd* pw = ::getpwuid(::geteuid());
    if (pw && pw->pw_name) facts.User = pw->pw_name;
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0) return facts;
    // Counted only for a group other than gid 0 that has both read and write permission on the
    // device.
    facts.Group_May_Use = st.st_gid != 0 && (st.st_mode & S_IRGRP) && (st.st_mode & S_IWGRP);
    const group* gr = ::getgrgid(st.st_gid);
    if (!gr || !gr->gr_name) return facts;
    facts.Group = gr->gr_name;
    // Membership is judged from the account database: first the primary group in passwd, then the
    // group's member list, stopping at the first match.
    facts.Listed_In_Group = pw && pw->pw_gid == st.st_gid;
    for (char** member = gr->gr_mem; member && *member && !facts.Listed_In_Group; ++member)
        facts.Listed_In_Group = facts.User == *member;
    return facts;
}

// Maps the errno of a failed open to a short reason; only permission errors look up the device's
// owner and group.
std::string Open_Error(const std::string& device, int code)
{
    std::string text = "Cannot open serial port " + device + ": ";
    switch (code) {
    case EACCES:
    case EPERM: return text + Permission_Denied_Text(Access_Facts(device));
    case ENOENT:
    case ENODEV:
    case ENXIO: return text + "no such device";
    case EBUSY:
    case EWOULDBLOCK: return text + "the port is in use by another program";
    default: return text + std::strerror(code);
    }
}
}

struct SerialLink::Native {
    std::mutex Lock;
    int Fd = -1;
};

SerialLink::SerialLink() : Port(std::make_unique<Native>()) {}

SerialLink::~SerialLink() { Close(); }

void SerialLink::Open(const std::string& device)
{
    std::lock_guard guard(Port->Lock);
    // Opening again replaces a port already open, so a second Open never leaves the earlier
    // descriptor behind.
    if (Port->Fd >= 0) {
        ::close(Port->Fd);
        Port->Fd = -1;
    }
    const Open_Result opened = Open_Retrying_Denied(
        [&] {
            // O_NONBLOCK keeps the open from waiting on modem lines and makes later reads and
            // writes return EAGAIN instead of blocking; O_NOCTTY keeps the port from becoming the
            // controlling terminal. errno is taken at once, before another call can change it.
            const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            return Open_Result{fd, fd < 0 ? errno : 0};
        },
        [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
    if (opened.Fd < 0) throw std::runtime_error(Open_Error(device, opened.Error));
    const int fd = opened.Fd;
    // Closes the new descriptor and throws; Port->Fd is set only at the very end, so any failure
    // leaves the link closed.
    auto fail = [&](const std::string& why) {
        ::close(fd);
        throw std::runtime_error("Cannot open serial port " + device + ": " + why);
    };
    if (!::isatty(fd)) fail("not a serial device");
    // Exclusive use: another program holding the port keeps us out, and we keep it out. An
    // advisory lock ends with the process however it ends; the terminal's exclusive flag
    // (TIOCEXCL) would outlive a killed tool while anyone else holds the line open, and lock
    // the port against the next run.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) fail("the port is in use by another program");

    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) fail(std::string("settings refused: ") + std::strerror(errno));
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS | CSIZE);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With VMIN and VTIME both zero a read returns at once with whatever has arrived, possibly
    // nothing.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
#ifdef B3000000
    if (::cfsetispeed(&tio, B3000000) != 0 || ::cfsetospeed(&tio, B3000000) != 0)
        fail("the bit rate 3000000 is refused");
#else
#error "No 3000000 bit/s constant on this platform"
#endif
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) fail(std::string("settings refused: ") + std::strerror(errno));
    // DTR and RTS stay low; a pseudo-terminal has no modem lines and refuses the call.
    int lines = TIOCM_DTR | TIOCM_RTS;
    (void)::ioctl(fd, TIOCMBIC, &lines);
    ::tcflush(fd, TCIOFLUSH);
    Port->Fd = fd;
}

void SerialLink::Close()
{
    std::lock_guard guard(Port->Lock);
    if (Port->Fd >= 0) ::close(Port->Fd);
    Port->Fd = -1;
}

bool SerialLink::Is_Open() const
{
    std::lock_guard guard(Port->Lock);
    return Port->Fd >= 0;
}

int SerialLink::Write(const char* data, std::size_t count)
{
    std::lock_guard guard(Port->Lock);
    if (Port->Fd < 0) throw LinkError::Write(EBADF);
    // The deadline covers the whole buffer, not each chunk; when it passes the call returns -1
    // even if part of the buffer already went out.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Write_Timeout_Ms);
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(Port->Fd, data + done, count - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN (the output queue is full) and a write of zero bytes fall through to wait for
        // room.
        if (n < 0 && errno != EAGAIN) throw LinkError::Write(errno);
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return -1;
        pollfd p{Port->Fd, POLLOUT, 0};
        // An interrupted poll simply goes round the loop again with the time left recomputed.
        int r = ::poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno != EINTR) throw LinkError::Write(errno);
        // An error or hang-up on the descriptor is reported as an I/O error, since no more bytes
        // can be sent.
        if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) throw LinkError::Write(EIO);
    }
    return static_cast<int>(done);
}

int SerialLink::Pending()
{
    std::lock_guard guard(Port->Lock);
    // Unlike Read and Write, a closed link answers -1 here instead of throwing.
    if (Port->Fd < 0) return -1;
    int n = 0;
    if (::ioctl(Port->Fd, FIONREAD, &n) != 0) throw LinkError::Read(errno);
    return n;
}

int SerialLink::Read(char* buffer, std::size_t count)
{
    std::lock_guard guard(Port->Lock);
    if (Port->Fd < 0) throw LinkError::Read(EBADF);
    while (true) {
        ssize_t n = ::read(Port->Fd, buffer, count);
        if (n >= 0) return static_cast<int>(n);
        if (errno == EINTR) continue;
        // An empty input queue shows up as EAGAIN because of O_NONBLOCK, and is reported like an
        // empty read: 0 bytes.
        if (errno == EAGAIN) return 0;
        throw LinkError::Read(errno);
    }
}

bool SerialLink::Wait_Input(int ms)
{
    int fd;
    {
        // The descriptor is copied under the lock and the poll runs without it, so a Read or Write
        // on another thread is not held up for the whole wait.
        std::lock_guard guard(Port->Lock);
        if (Port->Fd < 0) throw LinkError::Read(EBADF);
        fd = Port->Fd;
    }
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, ms);
    if (r < 0) {
        // A signal cuts the wait short and is reported as no input, letting the caller look at its
        // stop flag.
        if (errno == EINTR) return false;
        throw LinkError::Read(errno);
    }
    if (r == 0) return false;
    if (!(p.revents & (POLLHUP | POLLERR | POLLNVAL))) return (p.revents & POLLIN) != 0;
    // Hang-up: what is still queued may be read; after that the adapter is gone.
    int n = 0;
    if (::ioctl(fd, FIONREAD, &n) == 0 && n > 0) return true;
    throw LinkError::Read(EIO);
}

void SerialLink::Purge_Input()
{
    std::lock_guard guard(Port->Lock);
    // Does nothing when the link is closed, as Purge_Output does.
    if (Port->Fd >= 0) ::tcflush(Port->Fd, TCIFLUSH);
}

void SerialLink::Purge_Output()
{
    std::lock_guard guard(Port->Lock);
    if (Port->Fd >= 0) ::tcflush(Port->Fd, TCOFLUSH);
}
