#pragma once
// What the communication window decides, without the window: loading on each showing
// (a damaged file opens with the values read before the damage, the defaults elsewhere,
// and is kept as ParGen.xml.bak before the first save over it), checking and saving on OK.
#include "File_Backup.h"
#include "File_Stamp.h"
#include "ParGen_File.h"

#include <filesystem>
#include <optional>
#include <string>

class ParGen_Editor {
public:
    ParGen_Values& Values() { return values_; }
    const ParGen_Values& Values() const { return values_; }

    // Nothing when the file was read (or is missing); otherwise the text of the box to show.
    std::optional<std::string> Show(const std::filesystem::path& file);

    struct Save_Result {
        std::optional<int> failure;                     // catalogue entry of the failed check
        bool changed_on_disk = false;                   // another writer changed the file: nothing written
        std::optional<std::filesystem::path> backup;    // the old file was kept here first
    };
    // The file is written only when the check passes and, unless `overwrite_changes`, nobody
    // wrote it since Show read it. Save errors throw with the path in the text.
    Save_Result Check_And_Save(const std::filesystem::path& file, bool overwrite_changes = false);

private:
    ParGen_Values values_;
    File_Backup backup_;
    File_Stamp stamp_;
};
