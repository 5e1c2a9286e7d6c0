// The comparison that decides whether an image is already on the device.
#include "Image_Comparison.h"
#include "Image_Match.h"

#include <gtest/gtest.h>

namespace {
// Fills n bytes with i * 37 + seed, cut to a byte, so neighbouring bytes differ: seed 5 gives 5,
// 42, 79 and so on.
std::vector<std::uint8_t> Bytes(std::size_t n, unsigned seed = 5)
{
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 37 + seed);
    return v;
}

// Feeds the device's bytes to a match in blocks of 64, as the worker reads them.
Match_Figures Compare(const std::vector<std::uint8_t>& file, const std::vector<std::uint8_t>& device)
{
    // Next gives the offset the match wants read next. A device shorter than that offset ends the
    // loop with the match still undone, and a match left undone is never Equal.
    Area_Match match(Written_Image(file));
    while (!match.Done()) {
        const std::uint64_t at = match.Next();
        if (at >= device.size()) break;
        // The last read may be short: at offset 256, a 320-byte device gives 64 bytes and a
        // 300-byte one gives 44.
        const std::size_t n = std::min<std::size_t>(64, device.size() - at);
        match.Take(at, std::span(device).subspan(at, n));
    }
    return match.Result();
}
}

TEST(ImageMatch, WrittenImageIsPaddedToTheBlockAfterTheLastByte)
{
    // A whole block of zeros is added even when the size is a multiple of 64. So 0 gives 64, 63
    // gives 64, 64 gives 128 and 100 gives 128.
    for (std::size_t size : {0u, 1u, 63u, 64u, 100u, 128u, 2048u}) {
        const std::vector<std::uint8_t> image = Written_Image(Bytes(size));
        EXPECT_EQ(image.size(), (size / 64 + 1) * 64) << size;
        EXPECT_TRUE(std::equal(image.begin(), image.begin() + size, Bytes(size).begin()));
        EXPECT_TRUE(std::all_of(image.begin() + size, image.end(), [](std::uint8_t b) { return b == 0; })) << size;
    }
}

TEST(ImageMatch, FirmwareRecordHoldsStartEndAndByteSum)
{
    std::vector<std::uint8_t> file(70000, 0);
    file[0] = 0xFF, file[69999] = 0x01;
    // Each field is stored low byte first. The start is 0x8000. The end is 0x8000 + 70000 =
    // 0x19170, giving 70 91 01 00. The sum is 0xFF + 0x01 = 0x100, giving 00 01 00 00.
    const std::array<std::uint8_t, 12> expected = {0x00, 0x80, 0, 0, 0x70, 0x91, 0x01, 0, 0x00, 0x01, 0, 0};
    EXPECT_EQ(Firmware_Record_For(file), expected);
}

TEST(ImageMatch, OnlyEveryByteEqualIsAMatch)
{
    const std::vector<std::uint8_t> file = Bytes(300);  // 5 blocks, the last holds 44 bytes and 20 zeros
    const std::vector<std::uint8_t> same = Written_Image(file);
    const Match_Figures equal = Compare(file, same);
    EXPECT_TRUE(equal.Equal());
    // Both Compared and Size count the padded 320 bytes, not the file's 300.
    EXPECT_EQ(equal.Compared, 320u);
    EXPECT_EQ(equal.Size, 320u);

    // The first, a middle and the last byte of the file, and a byte of the padding of its last block.
    for (std::size_t at : {0u, 150u, 299u, 300u, 319u}) {
        std::vector<std::uint8_t> device = same;
        // XOR with 0x10 changes the byte whatever its value, so exactly one byte differs.
        device[at] ^= 0x10;
        const Match_Figures f = Compare(file, device);
        EXPECT_FALSE(f.Equal()) << at;
        EXPECT_EQ(f.Difference, at);
        EXPECT_EQ(f.Expected_Byte, same[at]);
        EXPECT_EQ(f.Device_Byte, device[at]);
        // It stops there: nothing after the differing byte is counted as compared.
        EXPECT_EQ(f.Compared, at + 1);
    }
}

TEST(ImageMatch, AnAreaNotReadWholeOrInOrderIsNoMatch)
{
    const std::vector<std::uint8_t> file = Bytes(100);
    const std::vector<std::uint8_t> image = Written_Image(file);

    // Only the first of the two blocks is taken, so the match is neither Done nor Equal.
    Area_Match cut(image);
    cut.Take(0, std::span(image).first(64));
    EXPECT_FALSE(cut.Result().Equal());  // half read: not a match
    EXPECT_FALSE(cut.Done());

    Area_Match skipped(image);
    // A block that does not start where the match stands is refused. Difference then points at 0,
    // the first byte not yet read.
    EXPECT_FALSE(skipped.Take(64, std::span(image).subspan(64)));
    EXPECT_FALSE(skipped.Result().Equal());
    EXPECT_EQ(skipped.Result().Difference, 0u);

    Area_Match twice(image);
    twice.Take(0, std::span(image).first(64));
    EXPECT_FALSE(twice.Take(0, std::span(image).first(64)));  // the same block again is not the next
    EXPECT_FALSE(twice.Result().Equal());

    Area_Match empty(image);
    // An empty block is refused even at the right offset.
    EXPECT_FALSE(empty.Take(0, {}));
    EXPECT_FALSE(empty.Result().Equal());
}

TEST(ImageMatch, FirstDifferenceOfAShorterDeviceIsWhereItEnds)
{
    const std::vector<std::uint8_t> a = Bytes(12);
    // Equal spans give nullopt. A second span that is shorter differs where it ends, here at 7.
    EXPECT_EQ(First_Difference(a, a), std::nullopt);
    EXPECT_EQ(First_Difference(a, std::span(a).first(7)), 7u);
    std::vector<std::uint8_t> b = a;
    b[11] ^= 1;
    EXPECT_EQ(First_Difference(a, b), 11u);
}

TEST(ImageMatch, WhatTheComparisonFoundIsSaidAndLogged)
{
    // Going by the outputs, the fields are name, path, equal, record differs, figures and error
    // text. The figures are size, compared, first difference, file byte and device byte, with
    // nullopt and -1 where nothing was found.
    Image_Comparison c{"bank_Polls.bin", "/p/bin/bank_Polls.bin", true, false, {128, 128, std::nullopt, -1, -1}, {}};
    EXPECT_EQ(Comparison_Text(c), "bank_Polls.bin is already on the device (128 bytes compared, all equal): not written");
    EXPECT_EQ(Comparison_Json(c), R"({"image":"bank_Polls.bin","path":"/p/bin/bank_Polls.bin","result":"skipped, equal",)"
                                  R"("bytes":128,"compared":128})");

    // The offset is shown as four hex digits, so 16 becomes 0x0010. The JSON gives the bytes as
    // hex strings and leaves out fields that were not found.
    c = {"firmware", "/m/zer20958.sim", false, false, {70016, 17, 16, 0x9A, 0x65}, {}};
    EXPECT_EQ(Comparison_Text(c), "zer20958.sim differs from the device at offset 0x0010 (file 0x9A, device 0x65): writing it");
    EXPECT_EQ(Comparison_Json(c), R"({"image":"firmware","path":"/m/zer20958.sim","result":"written","bytes":70016,)"
                                  R"("compared":17,"first_difference":16,"file_byte":"0x9A","device_byte":"0x65"})");

    c = {"firmware", "/m/zer20958.sim", false, true, {70016, 0, std::nullopt, -1, -1}, {}};
    EXPECT_EQ(Comparison_Text(c), "zer20958.sim differs from the device's firmware record: writing it");
    EXPECT_NE(Comparison_Json(c).find(R"("record":"differs")"), std::string::npos);

    // An error text still ends in writing the image, and the text goes into both the sentence and
    // the JSON.
    c = {"bank_PG.bin", "/p/bin/bank_PG.bin", false, false, {2112, 64, std::nullopt, -1, -1}, "no valid answer at 0x068040"};
    EXPECT_EQ(Comparison_Text(c), "bank_PG.bin could not be compared with the device (no valid answer at 0x068040): writing it");
    EXPECT_NE(Comparison_Json(c).find(R"("error":"no valid answer at 0x068040")"), std::string::npos);
}
