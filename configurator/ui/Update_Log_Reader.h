#pragma once
// Reads the update tool's log (one JSON object per line) for the update window.
#include "Update_History.h"

#include <string>
#include <vector>

// The lines of the log at `path`, oldest first; at most its last Update_Log_Tail bytes are
// read, and lines that are not a JSON object are skipped. A missing or unreadable log gives none.
inline constexpr long long Update_Log_Tail = 8 * 1024 * 1024;
std::vector<Logged_Update> Read_Update_Log(const std::string& path);
