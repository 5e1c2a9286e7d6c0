#pragma once
// The last update of a configuration, as the update tool's log (LOG/updates.jsonl in the
// workspace) records it, for the update window to show.
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One line of the log, as far as the update window uses it.
struct Logged_Update {
    std::string Start;       // "2026-05-17T14:03:09.042+02:00"
    std::string Operation;   // "update", "verify", "read", "write firmware", ...
    std::string Port;
    long long Bit_Rate = 0;  // 0: no device answered
    int Exit_Code = -1;
    std::vector<std::pair<std::string, std::string>> Steps;  // step ("init", "firmware", "project"), status
    std::vector<std::pair<std::string, std::string>> Files;  // role ("bank_PG.bin", ...), absolute path
};

// <workspace>/LOG/updates.jsonl
std::string Update_Log_File(const std::string& workspace_dir);

// The last of `lines` (oldest first) that updated the configuration in `conf_dir`: an update
// run that sent that configuration's bin/bank_PG.bin.
std::optional<Logged_Update> Last_Update_Of(const std::vector<Logged_Update>& lines, const std::string& conf_dir);

// "2026-05-17 14:03, 250000 bit/s: INIT OK, FIRMWARE Not Used, PROJECT OK", after the
// caller's lead-in; the bit rate is left out when no device answered.
std::string Last_Update_Text(const Logged_Update& update);
