/*
 * Checks the rules a file must meet before it is written to the device. These cover where each
 * memory area begins and ends, how many bytes a file occupies once padded into 64-byte blocks, the
 * size limits for each image kind, the parameter checksum, and whether the request count matches
 * the request image. The local helpers build a parameter image whose checksum is correct, so each
 * test only changes what it means to break.
 */
#include "Image_Checks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using Bytes = std::vector<std::uint8_t>;

// Stores `v` little-endian, with its lowest byte at `at`.
void Put_Le32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A parameter image with `requests` at offset 36 and its checksum, added up here.
Bytes Parameter_Image(std::uint32_t requests)
{
    // A parameter image is always 2048 bytes. The last 4 bytes hold the sum of the first 2044, so
    // the request count written at offset 36 is part of that sum.
    Bytes b(2048);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 13 + 5);
    Put_Le32(b, 36, requests);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < 2044; ++i) sum += b[i];
    Put_Le32(b, 2044, sum);
    return b;
}

// A passing check prints as "(passes)", so a missing problem fails every expected text search
// below.
std::string Problem_Text(const std::optional<std::string>& p) { return p ? *p : "(passes)"; }
}

TEST(ImageChecks, AreasEndWhereTheNextThingBeginsAndTheLastPaddedBlockMustFit)
{
    struct Row {
        Device_Image Image;
        std::uint32_t Start, End;
        std::uint64_t Largest;
    };
    for (const Row& r : {Row{Device_Image::Firmware, 0x8000, 0x50000, 0x47FFF},
                         Row{Device_Image::Requests, 0x50000, 0x68000, 0x17FFF},
                         Row{Device_Image::Parameters, 0x68000, 0x78100, 0x100FF}}) {
        SCOPED_TRACE(Area_Of(r.Image).Name);
        EXPECT_EQ(Area_Of(r.Image).Start, r.Start);
        EXPECT_EQ(Area_Of(r.Image).End, r.End);
        EXPECT_EQ(Largest_File(r.Image), r.Largest);
        // Firmware example: 0x47FFF is not a multiple of 64, so it rounds up to 0x48000, and
        // 0x8000 + 0x48000 is exactly 0x50000. One byte more, 0x48000, is a multiple and gains a
        // whole extra block, giving 0x48040 and crossing the border.
        EXPECT_EQ(r.Start + Written_Bytes(r.Largest), r.End);       // the last block ends at the border
        EXPECT_GT(r.Start + Written_Bytes(r.Largest + 1), r.End);   // one byte more crosses it
    }
    // A multiple of 64 is followed by a whole block of zeros.
    EXPECT_EQ(Written_Bytes(0), 64u);
    // 100 rounds up to 128. 128 is already a multiple, so it gains a block and becomes 192; 0
    // likewise becomes 64.
    EXPECT_EQ(Written_Bytes(100), 128u);
    EXPECT_EQ(Written_Bytes(128), 192u);
}

TEST(ImageChecks, SizeRules)
{
    struct Row {
        Device_Image Image;
        std::uint64_t Size;
        std::vector<std::string> Parts;  // empty: the size passes
    };
    // Empty firmware is refused, but an empty request image passes. Requests must come in 32-byte
    // records, at most 1024 of them. For 0x18000 bytes and for parameters of 0x10100 bytes, the
    // area overflow is reported rather than the record or exact-size rule.
    const Row rows[] = {
        {Device_Image::Firmware, 0, {"fw.sim", "empty", "0 bytes", "at least 1 byte"}},
        {Device_Image::Firmware, 1, {}},
        {Device_Image::Firmware, 0x47FFF, {}},
        {Device_Image::Firmware, 0x48000, {"fw.sim", "294912 bytes", "firmware area (0x8000 to 0x50000)", "at most 294911 bytes"}},
        {Device_Image::Firmware, 0x48000 + 100, {"295012 bytes", "at most 294911 bytes"}},
        {Device_Image::Parameters, 2048, {}},
        {Device_Image::Parameters, 0, {"fw.sim", "0 bytes", "exactly 2048 bytes"}},
        {Device_Image::Parameters, 100, {"100 bytes", "exactly 2048 bytes"}},
        {Device_Image::Parameters, 2049, {"2049 bytes", "exactly 2048 bytes"}},
        {Device_Image::Parameters, 0x10100, {"65792 bytes", "parameter area (0x68000 to 0x78100)", "at most 65791 bytes"}},
        {Device_Image::Requests, 0, {}},
        {Device_Image::Requests, 32, {}},
        {Device_Image::Requests, 1024 * 32, {}},
        {Device_Image::Requests, 100, {"100 bytes", "32-byte request records"}},
        {Device_Image::Requests, 1025 * 32, {"32800 bytes", "1025 request records", "at most 1024 (32768 bytes)"}},
        {Device_Image::Requests, 0x18000, {"98304 bytes", "request area (0x50000 to 0x68000)", "at most 98303 bytes"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(Area_Of(r.Image).Name) + " " + std::to_string(r.Size));
        auto problem = Check_Image_Size(r.Image, "/x/fw.sim", r.Size);
        // The presence of a problem must match the row, and every listed part must appear in its
        // text.
        EXPECT_EQ(problem.has_value(), !r.Parts.empty()) << Problem_Text(problem);
        for (const std::string& part : r.Parts) EXPECT_NE(Problem_Text(problem).find(part), std::string::npos) << part;
    }
}

TEST(ImageChecks, ParameterChecksum)
{
    Bytes good = Parameter_Image(3);
    EXPECT_FALSE(Check_Parameter_Checksum("pg.bin", good));
    EXPECT_EQ(Parameter_Image_Sum(good), Stored_Checksum(good));

    Bytes data_changed = good;
    // Byte 2043 is the last one summed and byte 2044 is the first checksum byte. Changing either
    // must be reported as a wrong checksum.
    ++data_changed[2043];
    Bytes sum_changed = good;
    ++sum_changed[2044];
    for (const Bytes& bad : {data_changed, sum_changed}) {
        auto problem = Check_Parameter_Checksum("pg.bin", bad);
        ASSERT_TRUE(problem);
        EXPECT_NE(problem->find("pg.bin: wrong checksum"), std::string::npos) << *problem;
    }
    // A wrong size is reported as such, not as a checksum.
    auto short_image = Check_Parameter_Checksum("pg.bin", Bytes(100));
    ASSERT_TRUE(short_image);
    EXPECT_NE(short_image->find("exactly 2048 bytes"), std::string::npos) << *short_image;
}

TEST(ImageChecks, RequestCountMustMatchTheRequestImage)
{
    // A count of 3 matches 96 bytes (3 × 32), and 0 matches an empty image. The loop's pairs each
    // disagree, including a count of 1 against 0 bytes.
    EXPECT_FALSE(Check_Request_Count("pg.bin", Parameter_Image(3), "polls.bin", 96));
    EXPECT_FALSE(Check_Request_Count("pg.bin", Parameter_Image(0), "polls.bin", 0));
    for (auto [count, size] : {std::pair{2u, 96u}, std::pair{4u, 96u}, std::pair{1u, 0u}}) {
        auto problem = Check_Request_Count("pg.bin", Parameter_Image(count), "polls.bin", size);
        ASSERT_TRUE(problem) << count;
        EXPECT_NE(problem->find("polls.bin: " + std::to_string(size) + " bytes"), std::string::npos) << *problem;
        EXPECT_NE(problem->find("pg.bin gives a request count of " + std::to_string(count)), std::string::npos)
            << *problem;
    }
}

TEST(ImageChecks, ProjectImagesGiveTheFirstProblemInOrder)
{
    const Bytes pg = Parameter_Image(2), polls(64, 0xAB);
    EXPECT_FALSE(Check_Project_Images("pg.bin", pg, "polls.bin", polls));
    Bytes bad_sum = pg;
    ++bad_sum[0];
    struct Row {
        Bytes Pg, Polls;
        const char* Expected;
    };
    // Each row breaks one rule further along the order: parameter size, then parameter checksum,
    // then a request image that is not whole records, then a record count that differs from the
    // image's count of 2. The rfind at 0 checks that the message begins with the expected text.
    for (const Row& r : {Row{Bytes(10), Bytes(3), "pg.bin: 10 bytes"}, Row{bad_sum, Bytes(3), "pg.bin: wrong checksum"},
                         Row{pg, Bytes(3), "polls.bin: 3 bytes is not a whole number"},
                         Row{pg, Bytes(96), "polls.bin: 96 bytes is 3 request records"}}) {
        auto problem = Check_Project_Images("pg.bin", r.Pg, "polls.bin", r.Polls);
        EXPECT_EQ(Problem_Text(problem).rfind(r.Expected, 0), 0u) << Problem_Text(problem);
    }
}
