#pragma once
// Files of the tool's own: read-back copies in the temporary folder, made under a unique name
// and gone when the step that made them ends, and files saved whole into a folder. Each
// platform has its file (Temporary_File_Posix.cpp, Temporary_File_Windows.cpp).
#include <string>
#include <utility>
#include <vector>

// A new, empty file of this user's in the temporary folder, created exclusively (never through
// a link) as prefix + a unique part + suffix, and removed when this object ends, however the
// step that uses it ends (a comparison, a failed read, a link that dropped, a stop).
class Temporary_File {
public:
    Temporary_File(const std::string& prefix, const std::string& suffix);
    ~Temporary_File();
    Temporary_File(const Temporary_File&) = delete;
    Temporary_File& operator=(const Temporary_File&) = delete;

    // Empty when no file could be made; Error then says why, naming the folder.
    const std::string& Path() const { return File; }
    const std::string& Error() const { return Why; }

private:
    std::string File, Why;
};

// Writes each (path, bytes) whole: every file goes to a new file of a unique name beside it,
// and only when all of them are complete do they replace the targets, one after another (a
// rename in one folder, which fails only when the folder itself fails). On failure no new file
// is left beside the targets; gives the reason, naming the file.
std::string Save_Files_Whole(const std::vector<std::pair<std::string, std::string>>& files);
