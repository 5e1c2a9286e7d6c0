/*
 * POSIX forms of the support calls; setenv replaces an existing value, and FIFOs get owner-only
 * access.
 */
#include "Test_Support.h"

#include <cstdlib>

#include <sys/stat.h>

void Set_Environment(const char* name, const std::string& value)
{
    ::setenv(name, value.c_str(), 1);
}

void Unset_Environment(const char* name)
{
    ::unsetenv(name);
}

bool Make_Fifo(const std::filesystem::path& path)
{
    return ::mkfifo(path.c_str(), 0600) == 0;
}
