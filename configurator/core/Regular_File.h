#pragma once
// Reading a file that comes from outside the program (settings, language files, the XML
// files of a configuration, images): only a regular file is read, since a FIFO would block
// and a device such as /dev/zero would never end, and only up to a size limit far above
// anything real, so a huge file is refused before it is read.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

inline constexpr std::uintmax_t Language_File_Limit = 4u << 20;  // a full catalogue is under 100 KB
inline constexpr std::uintmax_t Xml_File_Limit = 16u << 20;      // 500 rows are under 200 KB

class File_Read_Error : public std::runtime_error {
public:
    enum class Reason { Cannot_Open, Not_Regular, Too_Large, Read_Failed };
    File_Read_Error(Reason reason, std::uintmax_t size, const std::string& path, const std::string& why)
        : std::runtime_error("Cannot read \"" + path + "\": " + why), reason_(reason), size_(size), why_(why) {}
    Reason Why() const { return reason_; }
    const std::string& Why_Text() const { return why_; }   // the reason without the file's name
    std::uintmax_t Size() const { return size_; }   // the file's size for Too_Large, else 0

private:
    Reason reason_;
    std::uintmax_t size_;
    std::string why_;
};

// The whole file, or File_Read_Error whose text names the file and says why it was not
// read: "Cannot read "PATH": it is not a regular file" and the like.
std::string Read_Regular_File(const std::filesystem::path& path, std::uintmax_t limit);
