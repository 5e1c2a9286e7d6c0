/*
 * Carries out the request window's decisions on one Request_Editor. Show reloads table_ from the
 * file and takes the file's stamp. The row buttons go through the grid helpers, with do_copy_
 * deciding whether a paste may happen. Check_And_Save runs the check, compares the stamp, lets
 * backup_ keep the old file, writes the file and takes a new stamp, so Show must come before the
 * first Check_And_Save. The free functions build the texts of the window's boxes, either from
 * catalogue entries or from fixed English text naming the file and its backup path.
 */
#include "Request_Editor.h"

#include "Blank_Trim.h"
#include "Path_Text.h"

Request_Load_Result Request_Editor::Show(const std::filesystem::path& file)
{
    // Cleared before anything can throw, so a copy from an earlier showing is never pasted, even
    // after a failed load.
    do_copy_ = false;
    // Taken before the file is read: a write in between is then seen as a change.
    stamp_ = File_Stamp::Of(file);
    // Marked as partly loaded before the read: if Load_Request_File throws, the mark stays and a
    // backup is kept before the first save. Only a read with no row left out and no cell cut
    // clears it.
    backup_.Loaded_Partly();
    const Request_Load_Result result = Load_Request_File(file, table_);
    if (result.rows_left_out == 0 && result.cells_cut == 0) backup_.Loaded_Whole();
    return result;
}

void Request_Editor::Copy_Row(int row)
{
    Grid_Copy_Row(table_, row);
    // Set only after Grid_Copy_Row returns, so a copy that throws leaves the flag as it was.
    do_copy_ = true;
}

Paste_Outcome Request_Editor::Paste_Row(int row, const std::function<bool(int entry)>& confirm_overwrite)
{
    const Paste_Outcome outcome = Grid_Paste_Row(table_, row, do_copy_, confirm_overwrite);
    do_copy_ = false;
    return outcome;
}

Request_Editor::Save_Result Request_Editor::Check_And_Save(const std::filesystem::path& file, bool overwrite_changes)
{
    Save_Result result;
    result.failure = Check();
    if (result.failure) return result;
    // A stamp differing from the one taken at Show means the file was written since; nothing is
    // written, and the caller may ask and call again with overwrite_changes.
    if (!overwrite_changes && File_Stamp::Of(file) != stamp_) {
        result.changed_on_disk = true;
        return result;
    }
    result.backup = backup_.Before_Save(file);
    Save_Request_File(file, table_);
    backup_.Saved();
    // The stamp of our own write, so a second OK in the same showing is not taken as another
    // writer's change.
    stamp_ = File_Stamp::Of(file);
    return result;
}

std::string Request_Check_Text(Request_Kind kind, const Request_Check_Failure& failure,
                               const std::function<std::string(int entry)>& catalogue)
{
    std::string text = catalogue(Request_Window_Entries(kind).error_in_row) + std::to_string(failure.row) +
                       catalogue(failure.entry);
    // The title is added only for a column from 1 to the kind's count; a failure whose column is 0
    // or out of range gets none.
    if (Rule_Names_Column(failure.entry) && failure.column >= 1 && failure.column <= Request_Column_Count(kind))
        text += Trim_Blanks(catalogue(Request_Columns(kind)[static_cast<std::size_t>(failure.column - 1)].header_entry));
    return text;
}

std::string Load_Error_Text(const std::string& error, const std::filesystem::path& file)
{
    return error + "\n\nOnly what was read before the error is shown. OK first keeps the file as \"" +
           Text_Of(File_Backup::Backup_Path(file)) + "\", then saves over it.";
}

std::string Too_Many_Rows_Text(const std::filesystem::path& file, const Request_Load_Result& result)
{
    return "The file \"" + Text_Of(file) + "\" holds " +
           std::to_string(result.rows_loaded + result.rows_left_out) + " rows; only the first " +
           std::to_string(result.rows_loaded) + " are shown. OK keeps only these rows, after keeping the whole file as \"" +
           Text_Of(File_Backup::Backup_Path(file)) + "\".";
}

std::string Rows_Not_Saved_Question(const std::string& entry_text, const Rows_Not_Saved& rows)
{
    std::string text;
    for (std::size_t i = 0; i < entry_text.size(); ++i) {
        // Only "%1" and "%2" are replaced; any other '%' (a lone one at the end, or "%3") is
        // copied as is. Example: "Rows %1 from %2" with count 3 and first 12 gives "Rows 3 from
        // 12".
        if (entry_text[i] == '%' && i + 1 < entry_text.size() && (entry_text[i + 1] == '1' || entry_text[i + 1] == '2')) {
            text += std::to_string(entry_text[i + 1] == '1' ? rows.count : rows.first);
            ++i;
        } else {
            text += entry_text[i];
        }
    }
    return text;
}
