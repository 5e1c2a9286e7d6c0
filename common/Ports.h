#pragma once
// Serial-port enumeration shared by the configurator's update window and the update tool;
// each platform implements it in its own file (Ports_Linux.cpp, Ports_Windows.cpp).
#include <filesystem>
#include <set>
#include <string>
#include <vector>

// Where Linux's ports are looked for (Windows probes its device namespace instead).
struct Port_Probe_Places {
    std::filesystem::path dev_dir = "/dev";
    std::filesystem::path sys_tty_dir = "/sys/class/tty";
    // Links named after the adapter (maker, product, serial number) that outlive a replug.
    std::filesystem::path by_id_dir = "/dev/serial/by-id";
    // Extra paths (virtual or simulated ports), listed after the probed ones; separated by
    // ':', on Windows by ';'.
    std::string extra_ports;
};

// The places of this machine, with CAN20958_EXTRA_PORTS from the environment.
Port_Probe_Places Default_Port_Places();

// One port of the port lists.
struct Port_Entry {
    std::string name;     // "ttyUSB0" ("COM3"), or an extra path as given
    std::string display;  // the list's text: the name, then for a USB adapter what the system knows of it
    std::string adapter;  // what the system knows of a USB adapter (product, serial number); else empty
    std::string path;     // what to open: "/dev/ttyUSB0" ("\\.\COM3"), an extra path as given
    std::string stable;   // the by-id link to the device (the adapter's USB instance id) when there is one, else `path`
    bool usb = false;     // a USB adapter
    bool extra = false;   // named in CAN20958_EXTRA_PORTS
};

// The serial ports present, in ascending order (by kind, then number), then the extra paths as
// given. A port counts as present when opening it succeeds or fails only because another
// program holds it or the user may not open it.
std::vector<Port_Entry> List_Ports(const Port_Probe_Places& places = Default_Port_Places());

// The names of List_Ports ("ttyUSB0", extra paths as given).
std::vector<std::string> EnumPorts(const Port_Probe_Places& places = Default_Port_Places());

// A port the system tells nothing more of: shown and passed on as given.
Port_Entry Plain_Port(const std::string& name_or_path);

// Appends the extra ports of `list` (paths separated by `separator`) that are not in `seen`
// yet, marked extra, in the order given.
void Append_Extra_Ports(std::vector<Port_Entry>& ports, std::set<std::string>& seen, const std::string& list,
                        char separator);

// How a port is named on the command line, for the programs' help: "ttyUSB0 (opened as
// /dev/ttyUSB0) or an absolute path", on Windows "COM3 (opened as \\.\COM3) or a device path".
extern const char Port_Name_Help[];
// A port as the help's examples name it: "ttyUSB0", on Windows "COM3".
extern const char Port_Example[];

// What to open for a listed port. Linux: an absolute path as given, a name under /dev; names
// given the Windows way ("\\.\ttyUSB0") lose that prefix first. Windows: a device name
// ("COM3") as "\\.\COM3", a path as given.
std::string Port_Device_Path(const std::string& name);

// The by-id path that links to the device of `path` (a name such as "ttyUSB0" or a path) when
// there is one, on Windows the USB instance id of its adapter when that carries a serial
// number; else `path` itself.
std::string Port_Stable_Name(const std::string& path, const Port_Probe_Places& places = Default_Port_Places());

// What the configurator hands to an update tool for a port. Linux: its by-id path when it has
// one, so that the tool still finds the adapter after a replug under another number; else the
// name. Windows: the name ("COM3"), which the tool opens as "\\.\COM3".
std::string Port_Argument(const Port_Entry& port);

// The entry a list selects after a refresh: the port `remembered` names (its stable path, its
// device path or its name); else the first USB adapter, else the first extra port, else the
// first port; -1 when there is none.
int Port_To_Select(const std::vector<Port_Entry>& ports, const std::string& remembered);
