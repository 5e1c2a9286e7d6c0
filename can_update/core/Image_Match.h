#pragma once
// Whether the device already holds what a write would put there. The device holds whole
// blocks: a write of a file leaves the file and then zeros up to the end of its last block, so
// the comparison covers those zeros too. Only an area read whole, every byte equal, is a match.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The bytes a write of `file` leaves in its area: the file, then zeros to the end of the block
// that follows its last byte (a file of a multiple of 64 bytes gets a whole block of zeros).
std::vector<std::uint8_t> Written_Image(std::span<const std::uint8_t> file);

// The 12-byte firmware record that a write of `file` into the firmware area leaves: start, end
// and byte sum, each least significant byte first.
std::array<std::uint8_t, 12> Firmware_Record_For(std::span<const std::uint8_t> file);

// The first position at which the two differ, comparing as many bytes as `expected` holds; a
// `device` that ends sooner differs where it ends.
std::optional<std::size_t> First_Difference(std::span<const std::uint8_t> expected,
                                            std::span<const std::uint8_t> device);

// What a comparison found, for the log and the messages.
struct Match_Figures {
    std::uint64_t Size = 0;      // bytes the write would put into the device, padding included
    std::uint64_t Compared = 0;  // bytes read and compared
    std::optional<std::uint64_t> Difference;  // offset of the first byte that differs
    int Expected_Byte = -1, Device_Byte = -1; // the two bytes there; -1 when there is none
    bool Equal() const { return !Difference && Compared == Size; }
};

// An area compared block by block, in order from its start. It stops at the first difference;
// it is a match only once every byte has been compared and found equal.
class Area_Match {
public:
    explicit Area_Match(std::vector<std::uint8_t> expected);
    // The bytes read at `offset` from the area's start; a block that does not follow the last one
    // counts as a difference. False once the comparison has ended (a difference, or all compared).
    bool Take(std::uint64_t offset, std::span<const std::uint8_t> block);
    bool Done() const { return Figures.Difference || Figures.Compared >= Figures.Size; }
    // The offset of the next block to read.
    std::uint64_t Next() const { return Figures.Compared; }
    const Match_Figures& Result() const { return Figures; }

private:
    std::vector<std::uint8_t> Expected;
    Match_Figures Figures;
};
