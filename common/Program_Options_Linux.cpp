// Where the program is and whether it can show a window, on Linux.
#include "Program_Options.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

std::string Program_Folder()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path(ec).string();
    return exe.parent_path().string();
}

std::string Executable_Name(const std::string& base)
{
    return base;
}

bool Display_Available()
{
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    const char* platforms = std::getenv("QT_QPA_PLATFORM");
    if (!platforms || !*platforms)
        return set("DISPLAY") || set("WAYLAND_DISPLAY");
    // A list such as "wayland;xcb" is tried in order; a platform without a display server
    // (offscreen, vnc, eglfs, ...) always works.
    const std::string list = platforms;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        const std::string platform = list.substr(start, end - start);
        if (platform.rfind("xcb", 0) == 0) {
            if (set("DISPLAY"))
                return true;
        } else if (platform.rfind("wayland", 0) == 0) {
            if (set("WAYLAND_DISPLAY"))
                return true;
        } else if (!platform.empty()) {
            return true;
        }
        start = end + 1;
    }
    return false;
}
