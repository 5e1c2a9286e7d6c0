#include "Atomic_File.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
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

TEST(Atomic_File, Replaces_Only_On_Commit_And_Leaves_No_Temporary)
{
    const fs::path dir = Fresh_Dir("commit");
    const fs::path target = dir / "a.bin";
    Write_File_Atomic(target, "old");
    {
        Atomic_File f(target);
        f.Write("new");
        EXPECT_EQ(Read(target), "old");
        // Destroyed without Commit: the old file stays and the temporary goes.
    }
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    Atomic_File g(target);
    g.Write(std::string("\0x", 2));
    g.Commit();
    EXPECT_EQ(Read(target), std::string("\0x", 2));
    fs::remove_all(dir);
}

TEST(Atomic_File, Failure_Names_The_File)
{
    const fs::path target = Fresh_Dir("fail") / "missing_folder" / "b.xml";
    try {
        Write_File_Atomic(target, "x");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
    }
}
