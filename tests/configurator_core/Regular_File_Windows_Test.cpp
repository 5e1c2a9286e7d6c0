#include "Path_Text.h"
#include "Regular_File.h"
#include "Xml_File.h"

#include "Temp_Dir.h"

#include <gtest/gtest.h>

#include <optional>

namespace fs = std::filesystem;

// Whatever stands at the path, the read returns at once: the bytes of a file on a disk within
// the limit, else an error that names the file and says why. A device name such as NUL or
// COM1 opens a device anywhere on Windows, and is never read as a file.
TEST(Read_Regular_File, Reads_Only_Files_On_A_Disk_Within_The_Limit)
{
    Temp_Dir dir;
    Write_Bytes(dir.path / "small", "abc");
    Write_Bytes(dir.path / "exact", std::string(100, 'x'));
    Write_Bytes(dir.path / "empty", "");
    Write_Bytes(dir.path / "huge", "");
    fs::resize_file(dir.path / "huge", 1u << 30);
    fs::create_directory(dir.path / "folder");
    Write_Bytes(Path_Of(Text_Of(dir.path) + "\\Pr\xC3\xBC" "fstand \xE8\xAF\x95.xml"), "<a/>");

    using Reason = File_Read_Error::Reason;
    const struct {
        std::string path;
        std::optional<std::string> bytes;
        Reason reason;
        const char* why;
    } cases[] = {
        {Text_Of(dir.path / "small"), "abc", {}, ""},
        {Text_Of(dir.path / "exact"), std::string(100, 'x'), {}, ""},
        {Text_Of(dir.path / "empty"), "", {}, ""},
        {Text_Of(dir.path) + "\\Pr\xC3\xBC" "fstand \xE8\xAF\x95.xml", "<a/>", {}, ""},
        {Text_Of(dir.path / "huge"), std::nullopt, Reason::Too_Large, "1073741824 bytes, more than the 100 bytes"},
        {"NUL", std::nullopt, Reason::Not_Regular, "it is not a regular file"},
        {Text_Of(dir.path / "folder"), std::nullopt, Reason::Not_Regular, "it is a folder"},
        {Text_Of(dir.path / "missing"), std::nullopt, Reason::Cannot_Open, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            const std::string bytes = Read_Regular_File(Path_Of(c.path), 100);
            EXPECT_EQ(std::optional<std::string>(bytes), c.bytes);
        } catch (const File_Read_Error& e) {
            EXPECT_FALSE(c.bytes);
            EXPECT_EQ(e.Why(), c.reason);
            const std::string text = e.what();
            EXPECT_NE(text.find("\"" + c.path + "\""), std::string::npos) << text;
            EXPECT_NE(text.find(c.why), std::string::npos) << text;
        }
    }

    // The XML reader goes the same way: a device in a configuration file's place is an error.
    pugi::xml_document doc;
    const std::optional<std::string> error = Load_Xml_File_Partly("NUL", doc);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("not a regular file"), std::string::npos) << *error;
}
