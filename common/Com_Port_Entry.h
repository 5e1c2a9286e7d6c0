#pragma once
// A COM port of a Windows system as the port lists show it: "COM3", and for a USB adapter
// what the system's device information says of it. Plain text work, so it is tested anywhere.
#include "Ports.h"

#include <string>
#include <string_view>

struct Com_Device_Info {
    std::string friendly_name;  // "USB Serial Port (COM3)"
    std::string product;        // what the device reports of itself: "FT232R USB UART"
    std::string maker;          // "FTDI"
    std::string usb_instance;   // the USB device's instance id: "USB\VID_0403&PID_6001\A50285BI"
};

// The serial number at the end of a USB instance id; empty when the device has none and
// Windows made the last part up (such a part holds '&').
std::string Usb_Serial_Number(std::string_view usb_instance);

// The entry of port COM`number`: opened as "\\.\COMn", shown as "COMn — product (serial)"
// for a USB adapter, and remembered by its USB instance id when that carries a serial number,
// so that a replug under another number finds it again. `info` is null for a port the system
// says nothing of.
Port_Entry Com_Port_Entry(int number, const Com_Device_Info* info);
