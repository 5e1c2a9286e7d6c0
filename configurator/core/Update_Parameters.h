#pragma once
// The parameter string the update window hands to the update tools.
#include <string>
#include <vector>

enum class Update_Variant { USB = 2, CAN = 3 };

struct Update_Choice {
    Update_Variant variant = Update_Variant::CAN;
    std::string port;            // selected item of the port list ("ttyUSB0" or a path); may be empty
    int can_baud_index = 0;      // CAN variant only: 0 = search, 1..11 = 5000..1000000 bit/s
    int update_option = 0;       // 0 firmware + configuration, 1 firmware, 2 configuration, else none
    bool read_back = true;
    std::string master_dir;      // folder of the firmware file, without trailing separator
    std::string conf_dir;        // folder of the active configuration, without trailing separator
};

// Appends the four operation words ("FW FR PW PR ", ...), each followed by a blank;
// nothing for an option outside 0..2.
std::string Update_Options(std::string parameter, int update_option, bool read_back);

// The whole string: port piece, bit-rate index (CAN), operation words, the quoted firmware
// file and the quoted image folder, which ends with a separator right before its quote.
std::string Build_Update_Parameters(const Update_Choice& choice);

// The files the chosen operations need that are not there (not a regular file), firmware
// first, then the two images: the tool would otherwise search the device for minutes and then
// end without naming them. Empty when everything is in place.
std::vector<std::string> Missing_Update_Files(const Update_Choice& choice);

// Whether the update tool at `path` is there to be started: a regular file that may be run.
bool Update_Tool_Present(const std::string& path);

// Names of the two tools beside the configurator (Executable_Name gives their file names).
inline constexpr const char* CAN_Update_Tool = "CAN_20958_Update";
inline constexpr const char* USB_Update_Tool = "USB_20958_Update";
inline constexpr const char* Firmware_File_Name = "zer20958.sim";
