#include "Test_Support.h"

#include <cstdlib>

void Set_Environment(const char* name, const std::string& value)
{
    ::_putenv_s(name, value.c_str());
}

// An empty value removes the variable.
void Unset_Environment(const char* name)
{
    ::_putenv_s(name, "");
}

bool Make_Fifo(const std::filesystem::path&)
{
    return false;
}
