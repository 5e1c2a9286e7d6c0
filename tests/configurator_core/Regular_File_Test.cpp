#include "Regular_File.h"
#include "Xml_File.h"

#include "Temp_Dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;

// Whatever stands at the path, the read returns at once: the bytes of a regular file within
// the limit, else an error that names the file and says why.
TEST(Read_Regular_File, Reads_Only_Regular_Files_Within_The_Limit)
{
    Temp_Dir dir;
    Write_Bytes(dir.path / "small", "abc");
    Write_Bytes(dir.path / "exact", std::string(100, 'x'));
    Write_Bytes(dir.path / "empty", "");
    Write_Bytes(dir.path / "huge", "");
    fs::resize_file(dir.path / "huge", 1u << 30);   // sparse: never read
    ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir.path / "zero");
    fs::create_symlink(dir.path / "small", dir.path / "link");
    fs::create_directory(dir.path / "folder");

    using Reason = File_Read_Error::Reason;
    const struct {
        const char* name;
        std::optional<std::string> bytes;
        Reason reason;
        const char* why;
    } cases[] = {
        {"small", "abc", {}, ""},
        {"exact", std::string(100, 'x'), {}, ""},
        {"empty", "", {}, ""},
        {"link", "abc", {}, ""},
        {"huge", std::nullopt, Reason::Too_Large, "1073741824 bytes, more than the 100 bytes"},
        {"fifo", std::nullopt, Reason::Not_Regular, "it is not a regular file"},
        {"zero", std::nullopt, Reason::Not_Regular, "it is not a regular file"},
        {"folder", std::nullopt, Reason::Not_Regular, "it is a folder"},
        {"missing", std::nullopt, Reason::Cannot_Open, "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir.path / c.name;
        try {
            const std::string bytes = Read_Regular_File(path, 100);
            EXPECT_EQ(std::optional<std::string>(bytes), c.bytes);
        } catch (const File_Read_Error& e) {
            EXPECT_FALSE(c.bytes);
            EXPECT_EQ(e.Why(), c.reason);
            EXPECT_EQ(e.Size(), c.reason == Reason::Too_Large ? 1u << 30 : 0u);
            const std::string text = e.what();
            EXPECT_NE(text.find("\"" + path.string() + "\""), std::string::npos) << text;
            EXPECT_NE(text.find(c.why), std::string::npos) << text;
        }
    }

    // The XML reader goes the same way: a FIFO in a configuration file's place is an error.
    pugi::xml_document doc;
    const std::optional<std::string> error = Load_Xml_File_Partly(dir.path / "fifo", doc);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("not a regular file"), std::string::npos) << *error;
    EXPECT_FALSE(doc.first_child());
}
