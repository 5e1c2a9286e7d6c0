#pragma once
// Serial-port enumeration shared by the configurator's update window and the update tool;
// each platform implements it in its own file (Ports_Linux.cpp).
#include <filesystem>
#include <string>
#include <vector>

struct Port_Probe_Places {
    std::filesystem::path dev_dir = "/dev";
    std::filesystem::path sys_tty_dir = "/sys/class/tty";
    // Colon-separated extra paths (virtual or simulated ports), listed after the probed ones.
    std::string extra_ports;
};

// The places of this machine, with CAN20958_EXTRA_PORTS from the environment.
Port_Probe_Places Default_Port_Places();

// The serial ports present: names such as "ttyUSB0" in ascending order (by kind, then number),
// then the extra paths as given. A port counts as present when opening it succeeds or fails
// only because another program holds it or the user may not open it.
std::vector<std::string> EnumPorts(const Port_Probe_Places& places = Default_Port_Places());

// What to open for a listed port: an absolute path as given, a name under /dev. Names given
// the Windows way ("\\.\ttyUSB0") lose that prefix first.
std::string Port_Device_Path(const std::string& name);
