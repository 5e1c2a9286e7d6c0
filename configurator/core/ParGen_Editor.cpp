#include "ParGen_Editor.h"

#include "Request_Editor.h"

#include <stdexcept>

std::optional<std::string> ParGen_Editor::Show(const std::filesystem::path& file)
{
    backup_.Loaded_Whole();
    try {
        values_ = Load_ParGen_File(file);
        return std::nullopt;
    } catch (const std::runtime_error& e) {
        values_ = ParGen_Values{};
        backup_.Loaded_Partly();
        return Load_Error_Text(e.what(), file);
    }
}

ParGen_Editor::Save_Result ParGen_Editor::Check_And_Save(const std::filesystem::path& file)
{
    Save_Result result;
    result.failure = Controllo_Dati(values_);
    if (result.failure) return result;
    result.backup = backup_.Before_Save(file);
    Save_ParGen_File(file, values_);
    backup_.Saved();
    return result;
}
