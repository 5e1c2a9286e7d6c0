#pragma once
// --list-ports: the serial ports as the window lists them, for a person (one aligned line per
// port: name, adapter, stable path) or for a script (one JSON object per line and port).
#include "Ports.h"

#include <string>
#include <vector>

// The text for standard output; empty when there is no port.
std::string Port_Listing(const std::vector<Port_Entry>& ports, bool json);

// What a person is told on standard error when there is no port (a script reads nothing).
extern const char* const No_Ports_Text;
