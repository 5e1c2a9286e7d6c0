#pragma once
// The device's memory areas as its boot loader addresses them, and the rules an image
// file must meet before any of it is sent. The configurator's compiler and the update
// tool both apply them, so the two programs hold the same limits.
#include "Byte_Layout.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

enum class Device_Image { Firmware, Parameters, Requests };

inline constexpr std::uint32_t Firmware_Area_Start = 0x8000;
inline constexpr std::uint32_t Request_Area_Start = 0x50000;
inline constexpr std::uint32_t Parameter_Area_Start = 0x68000;
inline constexpr std::uint32_t Firmware_Record_Address = 0x78100;
// A transfer moves whole blocks: a file of S bytes takes S / 64 + 1 of them, the last
// one padded with zeros (so a multiple of 64 is followed by a block of zeros).
inline constexpr std::uint32_t Transfer_Block_Bytes = 64;

// bank_Polls.bin holds as many request records as the device holds at most.
inline constexpr std::size_t Max_Request_Records = 1024;

struct Device_Area {
    std::uint32_t Start;
    std::uint32_t End;  // the first address that no longer belongs to the area
    const char* Name;
};

// Each area ends where the next thing in the device begins.
constexpr Device_Area Area_Of(Device_Image image)
{
    switch (image) {
    case Device_Image::Firmware: return {Firmware_Area_Start, Request_Area_Start, "firmware area"};
    case Device_Image::Requests: return {Request_Area_Start, Parameter_Area_Start, "request area"};
    case Device_Image::Parameters: return {Parameter_Area_Start, Firmware_Record_Address, "parameter area"};
    }
    return {Firmware_Area_Start, Request_Area_Start, "firmware area"};
}

// The bytes a transfer of `size` bytes writes into the device, padding included.
constexpr std::uint64_t Written_Bytes(std::uint64_t size)
{
    return (size / Transfer_Block_Bytes + 1) * Transfer_Block_Bytes;
}

// The largest file whose last padded block still ends inside the area.
constexpr std::uint64_t Largest_File(Device_Image image)
{
    const Device_Area a = Area_Of(image);
    return (a.End - a.Start) / Transfer_Block_Bytes * Transfer_Block_Bytes - 1;
}

// Each check gives nothing when the file passes, else the error for the user: the file's
// name, its size and the limit it breaks.

// The padded size fits the area.
std::optional<std::string> Check_Fits_Area(Device_Image image, const std::string& file, std::uint64_t size);
// That, and: a firmware is not empty; a parameter image has exactly its
// size; a request image is whole records, at most Max_Request_Records of them.
std::optional<std::string> Check_Image_Size(Device_Image image, const std::string& file, std::uint64_t size);
// The stored checksum of a parameter image of the right size is the sum of the bytes before it.
std::optional<std::string> Check_Parameter_Checksum(const std::string& file, std::span<const std::uint8_t> image);
// A request image holds as many records as the parameter image's request count says.
std::optional<std::string> Check_Request_Count(const std::string& pg_file, std::span<const std::uint8_t> pg_image,
                                               const std::string& polls_file, std::uint64_t polls_size);
// All of the above for the two project images, in that order: the first problem found.
std::optional<std::string> Check_Project_Images(const std::string& pg_file, std::span<const std::uint8_t> pg_image,
                                                const std::string& polls_file,
                                                std::span<const std::uint8_t> polls_image);

// Sum of the bytes before the checksum, and the stored fields, of a parameter image of the right size.
std::uint32_t Parameter_Image_Sum(std::span<const std::uint8_t> image);
std::uint32_t Stored_Checksum(std::span<const std::uint8_t> image);
std::uint32_t Stored_Request_Count(std::span<const std::uint8_t> image);
