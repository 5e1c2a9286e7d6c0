#pragma once
// The bit rate of the named command line (--bitrate 250000, 250k, auto) as the index of the
// "CAN Baudrate" list that the runs and the configurator's eight arguments speak.
#include <optional>
#include <string>

// 0 for "auto" (search the bit rate), else the index of the list item of that rate. Nothing,
// with the reason, for a text that is no rate, and for a rate that the list names but the
// adapter cannot be set to (5000 and 10000 would run at 250000).
std::optional<int> Can_Index_Of_Bit_Rate(const std::string& text, std::string& error);

// The rates that --bitrate takes, for messages and the help: "20000, 50000, ... 1000000".
std::string Settable_Bit_Rates();
