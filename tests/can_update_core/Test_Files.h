#pragma once
// A temporary folder per test, and small file helpers.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "Test_Support.h"

struct Temp_Dir {
    std::filesystem::path Path;
    Temp_Dir() : Path(New_Temp_Folder("canupd_")) {}
    ~Temp_Dir() { Remove_Temp_Folder(Path); }
    std::string operator/(const std::string& name) const { return (Path / name).string(); }
};

// Points the temporary folder (TMPDIR, on Windows TMP) at `path` while it lives, so that a test
// sees what a run leaves there.
struct Scoped_Temp_Folder {
    explicit Scoped_Temp_Folder(const std::string& path)
    {
        if (const char* old = std::getenv(Variable)) Old = old;
        std::filesystem::create_directories(path);
        Set_Environment(Variable, path);
    }
    ~Scoped_Temp_Folder()
    {
        if (Old) Set_Environment(Variable, *Old);
        else Unset_Environment(Variable);
    }
    static constexpr const char* Variable = On_Windows ? "TMP" : "TMPDIR";
    Scoped_Temp_Folder(const Scoped_Temp_Folder&) = delete;
    Scoped_Temp_Folder& operator=(const Scoped_Temp_Folder&) = delete;
    std::optional<std::string> Old;
};

inline std::string Pattern_Bytes(std::size_t n, unsigned seed = 7)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + seed * 17 + i / 7) & 0xFF);
    return s;
}

// A parameter image the update tool takes: pattern bytes with `requests` at offset 36 and
// the sum of the first 2044 bytes in the last four, worked out here rather than borrowed.
inline std::string Parameter_Image(std::uint32_t requests, unsigned seed = 2)
{
    std::string s = Pattern_Bytes(2048, seed);
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (std::size_t i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
    };
    put(36, requests);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < 2044; ++i) sum += static_cast<unsigned char>(s[i]);
    put(2044, sum);
    return s;
}

inline void Write_Bytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string Read_Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
