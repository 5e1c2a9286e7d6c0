#pragma once
// "Write Firmware" of the tool's window: the firmware in the workspace, its record,
// and the optional read-back, reported as the texts of the window's progress line.
#include "Auto_Run.h"

#include <optional>
#include <string>

class Firmware_Host : public virtual Run_Host {
public:
    virtual void Show_Firmware(const std::string& text) = 0;
};

// <program_dir>/master/Sim209xx.sim, where program_dir is the workspace the tool was given
std::string Manual_Firmware_File(const std::string& program_dir);

// Nothing when the firmware beside the tool may be sent (or is missing, which the update
// reports in its own words), else the error for the user.
std::optional<std::string> Manual_Firmware_Check(const std::string& program_dir);

// Runs the update; gives the last text shown ("Update Done", "Error after read", ...).
// Throws LinkError when the adapter fails.
std::string Manual_Firmware_Update(TUSB_CAN& worker, Firmware_Host& host, const std::string& program_dir,
                                   bool read_back);
