#pragma once
// The automatic run: find the device, write (and verify) the firmware, write (and verify) the
// two project images, start the application. One sequence for the window and for batch mode;
// it reports through the host.
#include "Run_Host.h"
#include "Update_Args.h"

#include <cstdint>
#include <optional>

// What the caller adds to the eight arguments.
struct Update_Options {
    // Write every image, also one the device already holds. Without it, each image is first
    // compared with the device (Compare_Before_Write) and written only when it differs.
    bool Force_Write = false;
    // The rate at which this adapter last found a device (from the log): a scan tries it first,
    // then the CAN bit rate of bank_PG.bin when the project is written.
    std::optional<std::uint32_t> Last_Found;
};

// Every file is checked before the port is opened: a file that fails leaves its line at
// "Error" and the device untouched. The application is started again only when the firmware
// step was not requested, found no file, or ended "OK" (and the project step allows it), or
// when a stop came before anything was written. Read-back copies go to the temporary folder.
// A port that does not open or an adapter that fails ends the run with Outcome Link_Failed and
// the reason in Error.
[[nodiscard]] Auto_Run_Result RunAutomatic(const UpdateArgs& args, TUSB_CAN& worker, Auto_Run_Host& host,
                                           const Update_Options& options = {});
