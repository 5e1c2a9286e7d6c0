#include "Atomic_File.h"
#include "Test_Support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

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
    return New_Temp_Folder(std::string("atomic_") + name + "_");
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

// Writers of one file at the same time each have a temporary file of their own: every write
// succeeds and the file holds one of them whole.
TEST(Atomic_File, Concurrent_Writers_Never_Mix)
{
    const fs::path dir = Fresh_Dir("concurrent");
    const fs::path target = dir / "var.xml";
    std::vector<std::string> contents;
    for (int i = 0; i < 8; ++i) contents.push_back(std::string(20000 + i * 1000, static_cast<char>('a' + i)));
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> failures{0};
        std::vector<std::thread> writers;
        for (const std::string& bytes : contents)
            writers.emplace_back([&, bytes] {
                try {
                    Write_File_Atomic(target, bytes);
                } catch (const std::exception&) {
                    ++failures;
                }
            });
        for (std::thread& t : writers) t.join();
        EXPECT_EQ(failures, 0);
        EXPECT_NE(std::find(contents.begin(), contents.end(), Read(target)), contents.end());
    }
    // No temporary of its own is left. (wine's ReplaceFileW leaves rf*.tmp files of its own
    // when writers collide; Windows' does not.)
    std::string left;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("var.xml", 0) == 0) left += " " + entry.path().filename().string();
    EXPECT_EQ(left, " var.xml");
    fs::remove_all(dir);
}
