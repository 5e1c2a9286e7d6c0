#include "File_Names.h"

bool Name_Allowed_Here(std::string_view)
{
    return true;
}
