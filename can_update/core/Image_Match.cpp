/*
 * Builds what a write would leave in an area and compares the device's bytes with it.
 * Written_Image pads a file with zeros and Firmware_Record_For derives the record a firmware write
 * leaves. Area_Match takes each block read, in order, and compares it through First_Difference
 * until a byte differs or every byte is compared. It keeps its figures for the messages.
 */
#include "Image_Match.h"

#include "Image_Checks.h"

#include <algorithm>

std::vector<std::uint8_t> Written_Image(std::span<const std::uint8_t> file)
{
    // Written_Bytes gives the padded length; filling with zeros first and copying the file over it
    // leaves the zeros after the file.
    std::vector<std::uint8_t> image(Written_Bytes(file.size()), 0);
    std::copy(file.begin(), file.end(), image.begin());
    return image;
}

std::array<std::uint8_t, 12> Firmware_Record_For(std::span<const std::uint8_t> file)
{
    std::uint32_t sum = 0;
    // The sum is kept in 32 unsigned bits and wraps on overflow.
    for (std::uint8_t b : file) sum += b;
    const std::uint32_t fields[3] = {Firmware_Area_Start,
                                     Firmware_Area_Start + static_cast<std::uint32_t>(file.size()), sum};
    std::array<std::uint8_t, 12> record{};
    for (int f = 0; f < 3; ++f)
        for (int i = 0; i < 4; ++i) record[4 * f + i] = static_cast<std::uint8_t>(fields[f] >> (8 * i));
    return record;
}

std::optional<std::size_t> First_Difference(std::span<const std::uint8_t> expected,
                                            std::span<const std::uint8_t> device)
{
    const std::size_t common = std::min(expected.size(), device.size());
    const auto at = std::mismatch(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(common),
                                  device.begin());
    if (at.first != expected.begin() + static_cast<std::ptrdiff_t>(common))
        return static_cast<std::size_t>(at.first - expected.begin());
    // Every common byte was equal, so a shorter device read differs where it ends: 3 bytes read
    // against 5 expected gives 3.
    if (device.size() < expected.size()) return device.size();
    return std::nullopt;
}

Area_Match::Area_Match(std::vector<std::uint8_t> expected) : Expected(std::move(expected))
{
    Figures.Size = Expected.size();
}

bool Area_Match::Take(std::uint64_t offset, std::span<const std::uint8_t> block)
{
    if (Done()) return false;
    // An empty block would never advance Compared, so it also counts as a difference;
    // Expected[Compared] is in range because Done() was false.
    if (offset != Figures.Compared || block.empty()) {
        // Out of order: whatever it holds, it proves nothing about the bytes skipped.
        Figures.Difference = Figures.Compared;
        Figures.Expected_Byte = Expected[Figures.Compared];
        return false;
    }
    const std::size_t count = std::min<std::size_t>(block.size(), Expected.size() - Figures.Compared);
    const std::span<const std::uint8_t> expected(Expected.data() + Figures.Compared, count);
    if (const auto at = First_Difference(expected, block.first(count))) {
        Figures.Difference = Figures.Compared + *at;
        Figures.Expected_Byte = expected[*at];
        Figures.Device_Byte = block[*at];
        // Compared counts the differing byte too, so it stays the number of bytes examined.
        Figures.Compared += *at + 1;
        return false;
    }
    Figures.Compared += count;
    return !Done();
}
