#pragma once
// The programs keep names as UTF-8 text. A std::filesystem::path made from a std::string, or
// read back with string(), goes through the ANSI code page on Windows and garbles (or throws
// on) a name outside it, such as "试验"; these two always go through UTF-8. Elsewhere they
// change nothing.
#include <filesystem>
#include <string>
#include <string_view>

inline std::filesystem::path Path_Of(std::string_view utf8)
{
    return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

inline std::string Text_Of(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}
