#pragma once
// The programs keep every text as UTF-8; the Windows API speaks UTF-16. These two are the
// crossing, used only by the Windows files.
#include <string>
#include <string_view>

std::wstring Wide_Text(std::string_view utf8);
std::string Utf8_Text(std::wstring_view wide);

// The system's own text for an error code (FormatMessage), without its line end; the code
// in decimal when the system has none.
std::string System_Error_Text(unsigned long code);
