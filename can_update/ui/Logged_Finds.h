#pragma once
// What the update log says of earlier device searches, for the bit-rate scan to try the rate
// that last answered first. Read with Qt's JSON reader: the log is text that anyone may edit.
#include "Rate_Candidates.h"
#include "Update_Log.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The lines of the log at `path` that name an adapter and the rate at which a device answered,
// oldest first. Only the log's last Logged_Finds_Tail bytes are read, and only from a regular
// file; a line that is not a JSON object (one left broken, one edited by hand) is passed over; a
// missing log, or one that is a FIFO or a device, gives none.
inline constexpr long long Logged_Finds_Tail = 4 * 1024 * 1024;
std::vector<Logged_Find> Read_Logged_Finds(const std::string& path);

// The rate at which the adapter on `port` last found a device, as the log of `target` says;
// nothing without a log (--no-log) or without such a line.
std::optional<std::uint32_t> Remembered_Rate(const Log_Target& target, const std::string& port);
