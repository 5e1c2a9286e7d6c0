/*
 * Linux refuses no name beyond the shared rules, and has no device names.
 */
#include "File_Names.h"

bool Name_Allowed_Here(std::string_view)
{
    return true;
}

bool Is_Device_Name(std::string_view)
{
    return false;
}
