#pragma once
// Names read from files that a user may have edited or copied from elsewhere (the active
// configuration, the language) must stay inside their folder.
#include <string_view>

// True when `name` names one entry directly inside a folder: not empty, not "." or "..",
// no separator ("/" or "\") and no NUL, and a name the system allows (File_Names.h).
bool Is_Entry_Name(std::string_view name);
