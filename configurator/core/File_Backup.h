#pragma once
// Keeping a configuration file that was not read whole (not well-formed, a bad row, more
// rows than the table holds) as <name>.bak before the editor first saves over it, so OK
// never silently destroys what could not be shown.
#include <filesystem>
#include <optional>

class File_Backup {
public:
    static std::filesystem::path Backup_Path(const std::filesystem::path& file);

    // The file was loaded whole / only in part.
    void Loaded_Whole() { pending_ = false; }
    void Loaded_Partly() { pending_ = true; }
    bool Pending() const { return pending_; }

    // Before the save over `file`: when pending and the file exists, copies it to its
    // backup path (replacing an older backup) and returns that path. Errors throw
    // std::runtime_error naming the file, and the save must then not go on.
    std::optional<std::filesystem::path> Before_Save(const std::filesystem::path& file) const;
    // After a successful save the file on disk is the editor's again.
    void Saved() { pending_ = false; }

private:
    bool pending_ = false;
};
