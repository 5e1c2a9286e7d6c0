#include "Request_Editor.h"

Request_Load_Result Request_Editor::Show(const std::filesystem::path& file)
{
    do_copy_ = false;
    return Load_Request_File(file, table_);
}

void Request_Editor::Copy_Row(int row)
{
    Grid_Copy_Row(table_, row);
    do_copy_ = true;
}

Paste_Outcome Request_Editor::Paste_Row(int row, const std::function<bool(int entry)>& confirm_overwrite)
{
    const Paste_Outcome outcome = Grid_Paste_Row(table_, row, do_copy_, confirm_overwrite);
    do_copy_ = false;
    return outcome;
}

std::optional<Request_Check_Failure> Request_Editor::Check_And_Save(const std::filesystem::path& file) const
{
    if (auto failure = Check()) return failure;
    Save_Request_File(file, table_);
    return std::nullopt;
}

std::string Request_Check_Text(Request_Kind kind, const Request_Check_Failure& failure,
                               const std::function<std::string(int entry)>& catalogue)
{
    return catalogue(Request_Window_Entries(kind).error_in_row) + std::to_string(failure.row) +
           catalogue(failure.entry);
}
