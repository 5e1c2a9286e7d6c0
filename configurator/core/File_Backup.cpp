#include "File_Backup.h"
#include "Path_Text.h"

#include <stdexcept>
#include <string>

std::filesystem::path File_Backup::Backup_Path(const std::filesystem::path& file)
{
    std::filesystem::path backup = file;
    backup += ".bak";
    return backup;
}

std::optional<std::filesystem::path> File_Backup::Before_Save(const std::filesystem::path& file) const
{
    namespace fs = std::filesystem;
    if (!pending_ || !fs::exists(file)) return std::nullopt;
    if (!fs::is_regular_file(file))
        throw std::runtime_error("Cannot keep a copy of \"" + Text_Of(file) + "\": it is not a file");
    // Copied by the file system rather than read into memory: the file may be one that was
    // too large to read. The copy replaces an older backup only once it is complete.
    const fs::path backup = Backup_Path(file);
    fs::path temp = backup;
    temp += ".tmp~";
    std::error_code ec;
    fs::copy_file(file, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(temp, backup, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw std::runtime_error("Cannot keep a copy of \"" + Text_Of(file) + "\" as \"" + Text_Of(backup) +
                                 "\": " + ec.message());
    }
    return backup;
}
