#include "Output_File.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Throw_Errno(int err)
{
    throw std::system_error(err, std::generic_category());
}

// A reader that went away must fail the write with EPIPE, never end the program by SIGPIPE:
// the signal is held back in this thread while the write runs, and one it raised is taken.
class Sigpipe_Held {
public:
    Sigpipe_Held()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~Sigpipe_Held()
    {
        if (raised_ && !was_pending_) {
            const timespec no_wait{0, 0};
            while (sigtimedwait(&pipe_, nullptr, &no_wait) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    void Raised() { raised_ = true; }

private:
    sigset_t pipe_{}, old_{};
    bool was_pending_ = false;
    bool raised_ = false;
};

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
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

std::optional<Output_File> Output_File::Create_New(const std::filesystem::path& path)
{
    // O_EXCL with O_CREAT refuses any entry at the path, a link included, and never follows one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST) return std::nullopt;
        Throw_Errno(errno);
    }
    return Output_File(fd, path, true);
}

Output_File Output_File::Open_Stream(const std::filesystem::path& path, bool wait_for_reader)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (wait_for_reader ? 0 : O_NONBLOCK));
    if (fd < 0) {
        if (errno == ENXIO && !wait_for_reader) throw std::runtime_error("no program reads from this pipe");
        Throw_Errno(errno);
    }
    Output_File file(fd, path, false);
    struct stat st {};
    if (::fstat(fd, &st) != 0) Throw_Errno(errno);
    // Checked on the open file: a regular file put there meanwhile is not written in place.
    if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) throw std::runtime_error("it was replaced while it was opened");
    if (!wait_for_reader) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) Throw_Errno(errno);
    }
    return file;
}

void Output_File::Write(std::string_view bytes)
{
    const int fd = static_cast<int>(handle_);
    Sigpipe_Held held;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            if (err == EPIPE) held.Raised();
            Throw_Errno(err);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void Output_File::Keep_Access_Of(const std::filesystem::path& model)
{
    struct stat st {};
    if (::stat(model.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    const int fd = static_cast<int>(handle_);
    // Owner and group first: changing them may clear permission bits.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Another user's file: its group at least, when this user belongs to it.
        [[maybe_unused]] const int kept_group = ::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    }
    if (::fchmod(fd, st.st_mode & 0777) != 0) Throw_Errno(errno);
}

void Output_File::Close()
{
    const int fd = static_cast<int>(handle_);
    handle_ = -1;
    const int sync_err = regular_ && ::fsync(fd) != 0 ? errno : 0;
    const int close_err = ::close(fd) != 0 ? errno : 0;
    if (sync_err || close_err) Throw_Errno(sync_err ? sync_err : close_err);
}

void Replace_File(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0) Throw_Errno(errno);
    // The new name is on the disk too once the folder is: a crash then finds the new file.
    const std::filesystem::path folder = to.has_parent_path() ? to.parent_path() : std::filesystem::path(".");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        [[maybe_unused]] const int synced = ::fsync(dir);
        ::close(dir);
    }
}

std::filesystem::path Create_Temp_Folder(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) Throw_Errno(errno);
    return pattern;
}
