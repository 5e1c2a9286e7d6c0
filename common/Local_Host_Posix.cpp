/*
 * Implements Local_Host.h on POSIX systems, using localtime_r's tm_gmtoff and gethostname.
 */
#include "Local_Host.h"

#include <unistd.h>

Local_Time Local_Time_Of(std::time_t t)
{
    Local_Time local;
    localtime_r(&t, &local.Fields);
    local.Utc_Offset_Minutes = local.Fields.tm_gmtoff / 60;
    return local;
}

std::string Host_Name()
{
    char name[256] = {};
    // Passing one byte less keeps the zeroed last byte as a terminator, even when the name is cut
    // short.
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}
