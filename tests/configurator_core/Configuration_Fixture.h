#pragma once
// A temporary configuration folder for tests of the configuration files and the compiler.
#include "Test_Support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace config_test {

class Temp_Folder {
public:
    Temp_Folder() : path_(New_Temp_Folder("struttor-conf-")) {}
    ~Temp_Folder() { Remove_Temp_Folder(path_); }
    Temp_Folder(const Temp_Folder&) = delete;
    Temp_Folder& operator=(const Temp_Folder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline void Write_Text(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string Read_Text(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> Read_Bytes(const std::filesystem::path& path)
{
    const std::string text = Read_Text(path);
    return {text.begin(), text.end()};
}

// `text` with the first `from` replaced by `to`; a fixture without `from` is a fault of the test.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::logic_error("no \"" + from + "\" in the fixture");
    return text.replace(at, from.size(), to);
}

// A var.xml / var2.xml document holding the given <row .../> elements.
inline std::string Request_Xml(const std::string& rows)
{
    return "<COB_Request>" + rows + "</COB_Request><!--SW_VERSION = 2.000-->";
}

} // namespace config_test
