/*
 * Runs the communication window's load, check and save cycle on ParGen.xml. Show must come first:
 * it fills values_ and sets the stamp_ and backup_ state that Check_And_Save relies on to spot
 * outside writes and to keep the old file.
 */
#include "ParGen_Editor.h"

#include "Request_Editor.h"

std::optional<std::string> ParGen_Editor::Show(const std::filesystem::path& file)
{
    // Taken before the file is read: a write in between is then seen as a change.
    stamp_ = File_Stamp::Of(file);
    ParGen_Load load = Read_ParGen_File(file);
    values_ = load.values;
    if (!load.error) {
        backup_.Loaded_Whole();
        return std::nullopt;
    }
    backup_.Loaded_Partly();
    return Load_Error_Text(*load.error, file);
}

ParGen_Editor::Save_Result ParGen_Editor::Check_And_Save(const std::filesystem::path& file, bool overwrite_changes)
{
    Save_Result result;
    result.failure = Controllo_Dati(values_);
    if (result.failure) return result;
    // A stamp that differs from the one Show took means someone else wrote the file, so nothing is
    // written and the caller decides.
    if (!overwrite_changes && File_Stamp::Of(file) != stamp_) {
        result.changed_on_disk = true;
        return result;
    }
    result.backup = backup_.Before_Save(file);
    Save_ParGen_File(file, values_);
    backup_.Saved();
    // The file is stamped again after the save, so a second OK with no outside write in between is
    // not taken as a change.
    stamp_ = File_Stamp::Of(file);
    return result;
}
