// Where the program is and whether it can show a window, on Windows.
#include "Program_Options.h"

#include "Wide_Text.h"

#include <filesystem>
#include <string>

#include <windows.h>

std::string Program_Folder()
{
    // A path may be longer than MAX_PATH; the buffer grows until the name fits.
    std::wstring exe(MAX_PATH, L'\0');
    while (true) {
        const DWORD n = ::GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (n == 0) {
            std::error_code ec;
            return Utf8_Text(std::filesystem::current_path(ec).native());
        }
        if (n < exe.size()) {
            exe.resize(n);
            break;
        }
        exe.resize(exe.size() * 2);
    }
    return Utf8_Text(std::filesystem::path(exe).parent_path().native());
}

std::string Executable_Name(const std::string& base)
{
    return base + ".exe";
}

// A Windows session always has its desktop.
bool Display_Available()
{
    return true;
}
