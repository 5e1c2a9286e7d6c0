// What the tool reads back from files that anyone may have put in their place: only a regular
// file, never a FIFO (the open would wait for a writer) or a device, and never past a bound.
#include "Bounded_Read.h"
#include "Rate_Candidates.h"
#include "Test_Files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

TEST(Bounded_Read, OnlyARegularFileIsReadAndNeverPastTheBound)
{
    Temp_Dir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (dir / "zero_link").c_str()), 0);
    std::filesystem::create_directory(dir.Path / "folder");
    const struct {
        const char* Path;
        const char* Why;
    } refused[] = {
        {"fifo", "not a regular file"},  // nobody writes to it: an open that waited would never end
        {"/dev/zero", "not a regular file"},
        {"/dev/full", "not a regular file"},
        {"zero_link", "not a regular file"},
        {"folder", "not a regular file"},
        {"missing", "No such file or directory"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Path);
        const std::string path = c.Path[0] == '/' ? std::string(c.Path) : dir / c.Path;
        for (File_Part part : {File_Part::Head, File_Part::Tail}) {
            std::string why;
            EXPECT_FALSE(Read_Bounded_File(path, 4096, part, &why));
            EXPECT_EQ(why, c.Why);
        }
    }

    // So does the look into a parameter image for its bit rate, before the files are checked.
    EXPECT_EQ(Image_Bit_Rate(dir / "fifo"), std::nullopt);
    EXPECT_EQ(Image_Bit_Rate("/dev/zero"), std::nullopt);

    // A file far larger than the bound, most of it a hole: its last (or first) bytes only.
    const std::string big = dir / "big.jsonl";
    Write_Bytes(big, "first line\n");
    std::filesystem::resize_file(big, 64u << 20);
    {
        std::ofstream out(big, std::ios::binary | std::ios::app);
        out << "last line\n";
    }
    const std::optional<std::string> tail = Read_Bounded_File(big, 4u << 20, File_Part::Tail);
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->size(), 4u << 20);
    EXPECT_EQ(tail->substr(tail->size() - 10), "last line\n");
    const std::optional<std::string> head = Read_Bounded_File(big, 11, File_Part::Head);
    ASSERT_TRUE(head);
    EXPECT_EQ(*head, "first line\n");
    // A file within the bound is read whole, from either end.
    Write_Bytes(dir / "small", "abc");
    EXPECT_EQ(Read_Bounded_File(dir / "small", 100, File_Part::Tail), "abc");
    EXPECT_EQ(Read_Bounded_File(dir / "small", 100, File_Part::Head), "abc");
}
