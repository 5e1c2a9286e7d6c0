#include "File_Stamp.h"

#include "Regular_File.h"

#include <string_view>

namespace {

// FNV-1a: the stamps compare one file with itself a little later, so a 64-bit digest of
// its bytes tells any real change.
std::uint64_t Digest(std::string_view bytes)
{
    std::uint64_t h = 0xcbf29ce484222325u;
    for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    return h;
}

} // namespace

File_Stamp File_Stamp::Of(const std::filesystem::path& path)
{
    File_Stamp stamp;
    std::error_code ec;
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) return stamp;
    try {
        const std::string bytes = Read_Regular_File(path, Xml_File_Limit);
        stamp.state_ = State::Read;
        stamp.size_ = bytes.size();
        stamp.digest_ = Digest(bytes);
    } catch (const File_Read_Error& e) {
        // Too large, not a file, not readable: its size and time still show a change.
        stamp.state_ = State::Unreadable;
        stamp.size_ = e.Size();
        const auto time = std::filesystem::last_write_time(path, ec);
        stamp.digest_ = ec ? 0 : static_cast<std::uint64_t>(time.time_since_epoch().count());
    }
    return stamp;
}
