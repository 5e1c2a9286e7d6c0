/*
 * Accepts only a name that stays inside its folder.
 */
#include "Entry_Name.h"

#include "File_Names.h"

#include <string>

bool Is_Entry_Name(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") return false;
    // Length 3 keeps the NUL in the set of characters searched.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos && Name_Allowed_Here(name);
}
