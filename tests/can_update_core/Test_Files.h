#pragma once
// A temporary folder per test, and small file helpers.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

struct Temp_Dir {
    std::filesystem::path Path;
    Temp_Dir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "canupd_XXXXXX").string();
        Path = ::mkdtemp(pattern.data());
    }
    ~Temp_Dir() { std::filesystem::remove_all(Path); }
    std::string operator/(const std::string& name) const { return (Path / name).string(); }
};

inline std::string Pattern_Bytes(std::size_t n, unsigned seed = 7)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + seed * 17 + i / 7) & 0xFF);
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
