#pragma once
// What a request-table window decides, without the window: its table, its Do_Copy flag,
// loading on each showing, the row buttons, checking and saving.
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
    // is reloaded from the file (errors throw as Load_Request_File does).
    Request_Load_Result Show(const std::filesystem::path& file);

    void Delete_Row(int row) { Grid_Delete_Row(row, table_); }
    void Insert_Row(int row) { Grid_Insert_Row(row, table_); }
    void Copy_Row(int row);
    // Do_Copy is cleared whatever the outcome: a copy is pasted once.
    Paste_Outcome Paste_Row(int row, const std::function<bool(int entry)>& confirm_overwrite);

    std::optional<Request_Check_Failure> Check() const { return Controllo_dati(table_); }
    // OK: the check first; the file is written only when it passes.
    std::optional<Request_Check_Failure> Check_And_Save(const std::filesystem::path& file) const;

private:
    Request_Table table_;
    bool do_copy_ = false;
};

// The text of a failed check's error box: the lead entry ("Error in row "), the row number
// and the rule's entry, joined without separators. `catalogue` gives an entry's text.
std::string Request_Check_Text(Request_Kind kind, const Request_Check_Failure& failure,
                               const std::function<std::string(int entry)>& catalogue);
