#pragma once
// Verify without writing, and read back into files. Both reach the boot loader as an update
// does, read the device's memory, and start its application at the end; nothing is written
// to the device. They report on the same three lines as the automatic run.
#include "Run_Host.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Verify_Request {
    std::string Port;
    int Can_Index = -1;
    std::string Firmware_File;   // empty: the firmware is not compared ("-")
    std::string Project_Folder;  // empty: the project images are not compared ("-")
    std::optional<std::uint32_t> Last_Found;  // a scan tries it first (the log's rate for the adapter)
};

struct Read_Request {
    std::string Port;
    int Can_Index = -1;
    std::string Out_Folder;  // receives bank_PG.bin, bank_Polls.bin and firmware.bin
    std::optional<std::uint32_t> Last_Found;  // a scan tries it first (the log's rate for the adapter)
};

// PORT CAN_INDEX FIRMWARE_FILE|- PROJECT_FOLDER/|-; nothing, with the reason, when the
// arguments are not that (a wrong count, or "-" for both).
std::optional<Verify_Request> Parse_Verify_Args(const std::vector<std::string>& args, std::string& error);
// PORT CAN_INDEX OUT_FOLDER/
std::optional<Read_Request> Parse_Read_Args(const std::vector<std::string>& args, std::string& error);

// The files of OUT_FOLDER that a read writes.
std::string Read_Output_File(const Read_Request& request, const char* name);
inline constexpr const char* Firmware_Out_Name = "firmware.bin";
// What a read saves when the device's parameter image or firmware fails its check.
inline constexpr const char* Damaged_Parameters_Name = "bank_PG.damaged.bin";
inline constexpr const char* Damaged_Firmware_Name = "firmware.damaged.bin";

// The firmware is compared first with the device's firmware record (start, end, byte sum),
// and read back only when the record matches; the project images are read back whole. A
// record or block that differs is read again (Read_Back.h); a difference that two fresh reads
// confirm ends with Outcome Difference and the first differing byte in the step.
// Throws LinkError as the automatic run does.
Auto_Run_Result Run_Verify(const Verify_Request& request, TUSB_CAN& worker, Auto_Run_Host& host);

// bank_PG.bin (its checksum checked), bank_Polls.bin (as many records as bank_PG.bin's request
// count) and firmware.bin (as long as the firmware record says, its byte sum checked). With no
// file to compare with, every block and the record stand only when two reads of them agree. A
// record or count beyond its area is an error and nothing is read for it. Each file is
// written whole or not at all, the two images together; what fails its check is saved under
// its damaged name and the files of OUT_FOLDER stay as they were. OUT_FOLDER is made only when
// there is something to save.
Auto_Run_Result Run_Read(const Read_Request& request, TUSB_CAN& worker, Auto_Run_Host& host);
