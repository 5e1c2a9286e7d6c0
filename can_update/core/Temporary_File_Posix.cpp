// Temporary and saved files on POSIX systems: mkstemps for exclusive creation under a unique
// name, rename for the replacement.
#include "Temporary_File.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
bool Write_All(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}
}

Temporary_File::Temporary_File(const std::string& prefix, const std::string& suffix)
{
    std::error_code ec;
    // The folder comes from std::filesystem, which looks at TMPDIR first on POSIX systems.
    const fs::path folder = fs::temp_directory_path(ec);
    if (ec) {
        Why = "No temporary folder: " + ec.message();
        return;
    }
    std::string pattern = (folder / (prefix + "XXXXXX" + suffix)).string();
    // mkstemps replaces the six X's in place and keeps the last suffix.size() characters, so
    // pattern ends up holding the name it created exclusively.
    const int fd = ::mkstemps(pattern.data(), static_cast<int>(suffix.size()));
    if (fd < 0) {
        Why = "Cannot create a temporary file in " + folder.string() + ": " + std::strerror(errno);
        return;
    }
    ::close(fd);
    File = pattern;
}

Temporary_File::~Temporary_File()
{
    if (!File.empty()) ::unlink(File.c_str());
}

std::string Save_Files_Whole(const std::vector<std::pair<std::string, std::string>>& files)
{
    std::vector<std::string> parts;
    // Removes every part file still listed and passes the reason through, so each failure can
    // return give_up(...) directly.
    auto give_up = [&](const std::string& why) {
        for (const std::string& part : parts) ::unlink(part.c_str());
        return why;
    };
    for (const auto& [path, bytes] : files) {
        std::string pattern = path + ".XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) return give_up("Cannot write the file " + path + ": " + std::strerror(errno));
        parts.push_back(pattern);
        ::fchmod(fd, 0644);  // mkstemp makes it private; a saved image is an ordinary file
        const bool written = Write_All(fd, bytes) && ::fsync(fd) == 0;
        // errno is saved before close, which may change it; when only close fails, its own errno
        // is reported.
        const int write_errno = errno;
        if (::close(fd) != 0 || !written)
            return give_up("Cannot write the file " + path + ": " + std::strerror(written ? errno : write_errno));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (::rename(parts[i].c_str(), files[i].first.c_str()) == 0) continue;
        const std::string why = "Cannot write the file " + files[i].first + ": " + std::strerror(errno);
        // Parts before index i have already become their targets and are dropped from the list, so
        // only the unrenamed ones are deleted: with three files and the third rename failing, the
        // first two stay as the new targets.
        parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(i));
        return give_up(why);
    }
    // An empty reason means every file was replaced.
    return {};
}
