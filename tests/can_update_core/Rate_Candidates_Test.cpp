// The order of a bit-rate scan: the rate remembered for the adapter, then the image's, then the rest.
#include "Rate_Candidates.h"
#include "Test_Files.h"

#include <gtest/gtest.h>

namespace {
const std::vector<int> Scan = {3, 4, 5, 6, 7, 8, 9, 10, 11};  // 20000 .. 1000000 bit/s

std::string Order(const std::vector<Rate_Candidate>& order)
{
    std::string text;
    for (const Rate_Candidate& c : order) text += std::to_string(c.Index) + Rate_Source_Name(c.Source)[0] + " ";
    return text;
}
}

TEST(RateCandidates, LogThenImageThenTheRestInScanOrder)
{
    struct Case {
        std::optional<std::uint32_t> log, image;
        const char* order;
    } cases[] = {
        {std::nullopt, std::nullopt, "3s 4s 5s 6s 7s 8s 9s 10s 11s "},
        {250000, std::nullopt, "8l 3s 4s 5s 6s 7s 9s 10s 11s "},
        {std::nullopt, 125000, "7i 3s 4s 5s 6s 8s 9s 10s 11s "},
        {250000, 125000, "8l 7i 3s 4s 5s 6s 9s 10s 11s "},
        // The same rate from both is tried once, as the log's.
        {500000, 500000, "9l 3s 4s 5s 6s 7s 8s 10s 11s "},
        // Rates the scan never tries are not put first: 5000 and 10000 (the adapter would run at
        // 250000), and a number that is no rate of the list.
        {5000, 10000, "3s 4s 5s 6s 7s 8s 9s 10s 11s "},
        {123456, 1000000, "11i 3s 4s 5s 6s 7s 8s 9s 10s "},
    };
    for (const Case& c : cases) {
        const std::vector<Rate_Candidate> order = Search_Candidates(Scan, c.log, c.image);
        EXPECT_EQ(Order(order), c.order);
        EXPECT_EQ(order.size(), Scan.size());  // every rate once: the worst case stays as it was
    }
}

TEST(RateCandidates, LastFindOfTheSameAdapterCounts)
{
    const std::vector<Logged_Find> log = {
        {"/dev/serial/by-id/usb-A", 125000},
        {"/dev/serial/by-id/usb-B", 50000},
        {"/dev/serial/by-id/usb-A", 250000},
        {"/dev/serial/by-id/usb-A", 0},  // a run that found nothing does not forget the rate
    };
    EXPECT_EQ(Last_Found_Rate(log, "/dev/serial/by-id/usb-A"), 250000u);
    EXPECT_EQ(Last_Found_Rate(log, "/dev/serial/by-id/usb-B"), 50000u);
    EXPECT_EQ(Last_Found_Rate(log, "/dev/serial/by-id/usb-C"), std::nullopt);
    EXPECT_EQ(Last_Found_Rate({}, "/dev/serial/by-id/usb-A"), std::nullopt);
}

TEST(RateCandidates, ImageRateIsTheFirstFieldOfAParameterImage)
{
    Temp_Dir dir;
    std::string image = Parameter_Image(3);
    image[0] = '\x90', image[1] = '\xD0', image[2] = '\x03', image[3] = '\x00';  // 250000
    Write_Bytes(dir / "bank_PG.bin", image);
    EXPECT_EQ(Image_Bit_Rate(dir / "bank_PG.bin"), 250000u);
    Write_Bytes(dir / "short.bin", image.substr(0, 2047));
    EXPECT_EQ(Image_Bit_Rate(dir / "short.bin"), std::nullopt);
    Write_Bytes(dir / "long.bin", image + "x");
    EXPECT_EQ(Image_Bit_Rate(dir / "long.bin"), std::nullopt);
    EXPECT_EQ(Image_Bit_Rate(dir / "missing.bin"), std::nullopt);
}
