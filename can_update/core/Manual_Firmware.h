#pragma once
// "Write Firmware" of the tool's window: the firmware in the workspace, its record, and the
// optional read-back, reported as the texts of the window's progress line, and logged.
#include "Manual_Result.h"
#include "Run_Host.h"
#include "Update_Log.h"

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

// Runs the update; Shown is the last text shown ("Update Done", "Error after read", ...). Unless
// `force_write`, the device is first compared with the firmware ("Compare Firmware"): a device
// that holds it already gets nothing written ("Update Done (already on the device)").
Manual_Result Manual_Firmware_Update(TUSB_CAN& worker, Firmware_Host& host, const std::string& program_dir,
                                     bool read_back, bool force_write, const Log_Target& log);
