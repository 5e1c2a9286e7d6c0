#pragma once
// What an operation of the manual window ended with: the text the window shows, and a failure
// of the port or the adapter, which the window shows in an error box before it lets the port go.
#include <string>

struct [[nodiscard]] Manual_Result {
    std::string Shown;        // the window's result text; empty: the text stays as it is
    std::string Link_Error;   // the port or the adapter failed; empty when not
    std::string Log_Warning;  // the update log could not be written; empty when it was
};
