/*
 * Builds the texts of link errors: the failing operation, then the port's error code, each text
 * ending in a space.
 */
#include "Link.h"

#include <cstdio>

namespace {
std::string Error_Text(const char* what, int code)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s (Error: %d) ", what, code);
    return text;
}
}

LinkError LinkError::Write(int code) { return LinkError(Error_Text("Write error", code)); }
LinkError LinkError::Read(int code) { return LinkError(Error_Text("Read error", code)); }
LinkError LinkError::Write_Timeout()
{
    return LinkError("Write error (the adapter took nothing for " + std::to_string(Link_Write_Timeout_Ms) + " ms) ");
}
