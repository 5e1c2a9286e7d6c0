#pragma once
// "Write Project" and "Read Project" of the tool's window: the 16-byte project header at the
// start of the parameter area, written from the window's three fields and read back into them,
// each logged.
#include "Manual_Result.h"
#include "Project_Header.h"
#include "Run_Host.h"
#include "Update_Log.h"

#include <optional>

// Shown is "Error on Write Project data" when the device did not take the header, else empty.
Manual_Result Manual_Project_Write(TUSB_CAN& worker, Run_Host& host, const Header_Bytes& header, const Log_Target& log);

struct Project_Read_Result {
    Manual_Result Result;  // Shown: "Error on Read Project data", or the view's result text
    std::optional<Project_Header_View> View;  // what the window's fields show; nothing when not read
};
Project_Read_Result Manual_Project_Read(TUSB_CAN& worker, Run_Host& host, const Log_Target& log);
