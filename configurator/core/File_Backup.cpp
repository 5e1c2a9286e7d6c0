#include "File_Backup.h"

#include "Atomic_File.h"
#include "Path_Text.h"

#include <fstream>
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
    // Copied in pieces rather than read whole: the file may be one that was too large to
    // read. The copy replaces an older backup only once it is complete.
    const fs::path backup = Backup_Path(file);
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw std::runtime_error("it cannot be opened");
        // The backup is the program's own file: a link in its place is replaced, never followed.
        Atomic_File out(backup, Target_Link::Replace);
        std::string piece(1 << 16, '\0');
        while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)
            out.Write(std::string_view(piece.data(), static_cast<std::size_t>(in.gcount())));
        if (in.bad()) throw std::runtime_error("it cannot be read");
        out.Commit();
    } catch (const std::exception& e) {
        throw std::runtime_error("Cannot keep a copy of \"" + Text_Of(file) + "\" as \"" + Text_Of(backup) +
                                 "\": " + e.what());
    }
    return backup;
}
