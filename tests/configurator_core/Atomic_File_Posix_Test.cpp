// Links, FIFOs and devices around the files the configurator writes: Linux's own.
#include "Atomic_File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path Fresh_Dir(const char* name)
{
    const fs::path dir = fs::temp_directory_path() / (std::string("atomic_") + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

} // namespace

// What stands at the target or beside it never redirects the bytes: a link planted at the old
// fixed temporary name is left alone, a link at the target leads to its file (which keeps its
// permissions), and nothing but the target changes.
TEST(Atomic_File, Writes_The_Target_Whatever_Stands_Around_It)
{
    const fs::path dir = Fresh_Dir("around");
    std::ofstream(dir / "victim") << "victim";
    std::ofstream(dir / "real.xml") << "old";
    fs::permissions(dir / "real.xml", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(dir / "victim", dir / "a.xml.tmp~");
    fs::create_symlink("real.xml", dir / "link.xml");

    Write_File_Atomic(dir / "a.xml", "new a");
    Write_File_Atomic(dir / "link.xml", "through the link");

    EXPECT_EQ(Read(dir / "victim"), "victim");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "a.xml")));
    EXPECT_EQ(Read(dir / "a.xml"), "new a");
    EXPECT_TRUE(fs::is_symlink(dir / "link.xml"));
    EXPECT_EQ(Read(dir / "real.xml"), "through the link");
    EXPECT_EQ(fs::status(dir / "real.xml").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.xml", "a.xml.tmp~", "link.xml", "real.xml", "victim"}));
    fs::remove_all(dir);
}

// A caller of several files meets a refusal before it writes any: a folder, a pipe or a
// device at a target throws when the file is named, saying what stands there.
TEST(Atomic_File, Refuses_What_Is_Not_A_Regular_File_Before_Writing)
{
    const fs::path dir = Fresh_Dir("refuse");
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_symlink("/dev/null", dir / "device");
    fs::create_symlink("loop", dir / "loop");
    const std::pair<const char*, const char*> cases[] = {
        {"folder", "it is a folder"},
        {"fifo", "it is not a regular file"},
        {"device", "it is not a regular file"},
        {"loop", "Too many levels of symbolic links"},
    };
    for (const auto& [name, why] : cases) {
        SCOPED_TRACE(name);
        try {
            Atomic_File file(dir / name);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + (dir / name).string() + "\": " + why), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    fs::remove_all(dir);
}

// Output the user names: a device or a pipe is written as a stream and stays what it is; a
// pipe nobody reads is refused at once when waiting is not wanted.
TEST(Atomic_File, Output_To_Devices_And_Pipes_Is_A_Stream)
{
    const fs::path dir = Fresh_Dir("stream");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_symlink("/dev/null", dir / "null");

    // The reading end is open first, so that nothing waits on the other.
    const int reader = ::open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Write_Output_File(dir / "fifo", "a,b\r\n", true);
    char received[16] = {};
    EXPECT_EQ(::read(reader, received, sizeof received), 5);
    ::close(reader);
    EXPECT_EQ(std::string(received), "a,b\r\n");
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));

    Write_Output_File(dir / "null", "discarded", false);
    EXPECT_TRUE(fs::is_symlink(dir / "null"));
    EXPECT_TRUE(fs::is_character_file(dir / "null"));

    try {
        Write_Output_File(dir / "fifo", "nobody", false);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no program reads from this pipe"), std::string::npos) << e.what();
    }

    // A regular file is replaced as any file is, and a read-only one refused.
    Write_Output_File(dir / "out.csv", "x", false);
    EXPECT_EQ(Read(dir / "out.csv"), "x");
    fs::permissions(dir / "out.csv", fs::perms::owner_read);
    EXPECT_THROW(Write_Output_File(dir / "out.csv", "y", false), std::runtime_error);
    EXPECT_EQ(Read(dir / "out.csv"), "x");
    fs::remove_all(dir);
}
