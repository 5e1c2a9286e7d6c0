#include "Atomic_File.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

std::runtime_error File_Error(const std::string& what, const std::filesystem::path& path, int err)
{
    return std::runtime_error(what + " \"" + path.string() + "\": " + std::strerror(err));
}

} // namespace

Atomic_File::Atomic_File(std::filesystem::path target) : target_(std::move(target))
{
    temp_ = target_;
    temp_ += ".tmp~";
}

Atomic_File::~Atomic_File()
{
    if (written_) {
        std::error_code ec;
        std::filesystem::remove(temp_, ec);
    }
}

void Atomic_File::Write(std::string_view bytes)
{
    const int fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw File_Error("Cannot write file", target_, errno);
    written_ = true;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            throw File_Error("Cannot write file", target_, err);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    const int sync_err = ::fsync(fd) != 0 ? errno : 0;
    const int close_err = ::close(fd) != 0 ? errno : 0;
    if (sync_err || close_err) throw File_Error("Cannot write file", target_, sync_err ? sync_err : close_err);
}

void Atomic_File::Commit()
{
    if (!written_) throw std::logic_error("Atomic_File::Commit before Write");
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        throw File_Error("Cannot replace file", target_, errno);
    written_ = false;
}

bool Is_Read_Only(const std::filesystem::path& target)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(target, ec);
    return !ec && std::filesystem::is_regular_file(status) &&
           (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

void Refuse_Read_Only(const std::filesystem::path& target)
{
    if (Is_Read_Only(target)) throw File_Error("Cannot write file", target, EACCES);
}

void Write_File_Atomic(const std::filesystem::path& target, std::string_view bytes)
{
    Atomic_File file(target);
    file.Write(bytes);
    file.Commit();
}
