#pragma once
// Before a run touches the port: every file it will send is read and held against the
// rules of its device area. A file that is missing passes here; the run reports it in its
// own words once the device was searched.
#include <optional>
#include <string>

// Nothing when the firmware file may be sent (or is missing), else the error for the user.
std::optional<std::string> Check_Firmware_File(const std::string& path);
// The same for bank_PG.bin and bank_Polls.bin in `folder` (which ends with its separator),
// checked together: the request image must hold as many records as the parameter image says.
std::optional<std::string> Check_Project_Files(const std::string& folder);
