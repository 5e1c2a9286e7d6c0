#include "File_Backup.h"

#include "Atomic_File.h"

#include <fstream>
#include <iterator>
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
    if (!pending_ || !std::filesystem::exists(file)) return std::nullopt;
    if (!std::filesystem::is_regular_file(file))
        throw std::runtime_error("Cannot keep a copy of \"" + file.string() + "\": it is not a file");
    std::string bytes;
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open it");
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) throw std::runtime_error("read error");
    } catch (const std::exception& e) {
        throw std::runtime_error("Cannot read file \"" + file.string() + "\" to keep a copy of it: " + e.what());
    }
    const std::filesystem::path backup = Backup_Path(file);
    Write_File_Atomic(backup, bytes);
    return backup;
}
