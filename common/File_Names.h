#pragma once
// What the system lets one file or folder name be, beyond the rules every platform shares (not
// empty, not "." or "..", no separator, no NUL). Each platform answers in its own file.
#include <string_view>

// Linux takes any other name. Windows refuses the characters < > : " | ? * and control
// characters, a name that ends with a dot or a blank (Windows would drop them and reach
// another entry), and the device names CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9,
// with or without an extension.
bool Name_Allowed_Here(std::string_view name);

// Whether `name` is one that opens a device wherever it stands: never on Linux; on Windows
// CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9, with or without an extension.
bool Is_Device_Name(std::string_view name);
