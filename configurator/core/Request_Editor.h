#pragma once
// What a request-table window decides, without the window: its table, its Do_Copy flag,
// loading on each showing, the row buttons, checking and saving.
#include "File_Backup.h"
#include "File_Stamp.h"
#include "Request_File.h"
#include "Request_Table.h"
#include "UComon.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class Request_Editor {
public:
    explicit Request_Editor(Request_Kind kind) : table_(kind) {}

    Request_Table& Table() { return table_; }
    const Request_Table& Table() const { return table_; }
    bool Do_Copy() const { return do_copy_; }

    // Each showing: a copy made in an earlier showing can no longer be pasted; the table
    // is reloaded from the file (errors throw as Load_Request_File does, the rows read
    // before the error staying in the table). A file not read whole is kept as
    // <name>.bak before the first save over it.
    Request_Load_Result Show(const std::filesystem::path& file);
    bool Backup_Pending() const { return backup_.Pending(); }

    void Delete_Row(int row) { Grid_Delete_Row(row, table_); }
    void Insert_Row(int row) { Grid_Insert_Row(row, table_); }
    void Copy_Row(int row);
    // Do_Copy is cleared whatever the outcome: a copy is pasted once.
    Paste_Outcome Paste_Row(int row, const std::function<bool(int entry)>& confirm_overwrite);

    std::optional<Request_Check_Failure> Check() const { return Controllo_dati(table_); }
    struct Save_Result {
        std::optional<Request_Check_Failure> failure;   // the check failed: nothing written
        bool changed_on_disk = false;                   // another writer changed the file: nothing written
        std::optional<std::filesystem::path> backup;    // the old file was kept here first
    };
    // OK: the check first; the file is written only when it passes, and, unless
    // `overwrite_changes`, only when nobody wrote it since Show read it. Save errors throw
    // with the path in the text.
    Save_Result Check_And_Save(const std::filesystem::path& file, bool overwrite_changes = false);

private:
    Request_Table table_;
    bool do_copy_ = false;
    File_Backup backup_;
    File_Stamp stamp_;
};

// The box shown when a file could not be read whole: the reader's error, then what the
// window shows and what OK will do with the file.
std::string Load_Error_Text(const std::string& error, const std::filesystem::path& file);
std::string Too_Many_Rows_Text(const std::filesystem::path& file, const Request_Load_Result& result);

// The question asked on OK when rows with data would not be saved: entry 803 with "%1"
// standing for their count and "%2" for the first of them.
inline constexpr int Rows_Not_Saved_Entry = 803;
std::string Rows_Not_Saved_Question(const std::string& entry_text, const Rows_Not_Saved& rows);

// The text of a failed check's error box: the lead entry ("Error in row "), the row number
// and the rule's entry, joined without separators, then the column's title for a rule that
// names its column. `catalogue` gives an entry's text.
std::string Request_Check_Text(Request_Kind kind, const Request_Check_Failure& failure,
                               const std::function<std::string(int entry)>& catalogue);
