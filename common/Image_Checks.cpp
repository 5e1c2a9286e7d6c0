/*
 * Turns the limits of the device areas and images into error texts: each check returns one message
 * naming the file, its size and the broken limit, or nothing. Check_Image_Size builds on
 * Check_Fits_Area. The checksum and request-count checks fall back to the size message when the
 * parameter image has the wrong length, so they only read its stored fields inside a whole image.
 * Check_Project_Images runs the checks in a fixed order and stops at the first message.
 */
#include "Image_Checks.h"

#include <algorithm>
#include <cstdio>

namespace {
std::string Hex(std::uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return text;
}

std::string Hex8(std::uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

std::string Bytes(std::uint64_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }
}

std::optional<std::string> Check_Fits_Area(Device_Image image, const std::string& file, std::uint64_t size)
{
    // For the firmware area, 0x8000 to 0x50000 is 294912 bytes, so Largest_File is 294911. That
    // file takes 4608 blocks, exactly the area, while 294912 bytes would need a 4609th block.
    if (size <= Largest_File(image)) return std::nullopt;
    const Device_Area a = Area_Of(image);
    return file + ": " + Bytes(size) + " do not fit the " + a.Name + " (" + Hex(a.Start) + " to " + Hex(a.End) +
           "): sent in 64-byte blocks with the last one padded, a file there may have at most " +
           Bytes(Largest_File(image));
}

std::optional<std::string> Check_Image_Size(Device_Image image, const std::string& file, std::uint64_t size)
{
    // The area check comes first, so an oversized file reports that even when it also breaks the
    // rule of its kind.
    if (auto problem = Check_Fits_Area(image, file, size)) return problem;
    switch (image) {
    case Device_Image::Firmware:
        if (size == 0) return file + ": the firmware file is empty (0 bytes; it needs at least 1 byte)";
        break;
    case Device_Image::Parameters:
        if (size != Parameter_Image_Bytes)
            return file + ": " + Bytes(size) + ", but a parameter image is exactly " + Bytes(Parameter_Image_Bytes);
        break;
    case Device_Image::Requests:
        // An empty request image passes both tests: 0 is whole records, and 0 records is within
        // the limit.
        if (size % Request_Record_Bytes != 0)
            return file + ": " + Bytes(size) + " is not a whole number of " + std::to_string(Request_Record_Bytes) +
                   "-byte request records";
        if (size / Request_Record_Bytes > Max_Request_Records)
            return file + ": " + Bytes(size) + " is " + std::to_string(size / Request_Record_Bytes) +
                   " request records; the device holds at most " + std::to_string(Max_Request_Records) + " (" +
                   Bytes(Max_Request_Records * Request_Record_Bytes) + ")";
        break;
    }
    return std::nullopt;
}

std::uint32_t Parameter_Image_Sum(std::span<const std::uint8_t> image)
{
    // The min keeps first() inside a short span; for a whole image it sums the bytes at offsets
    // below Parameter_Checksum_Offset.
    return Byte_Sum(image.first(std::min(image.size(), Parameter_Checksum_Offset)));
}

std::uint32_t Stored_Checksum(std::span<const std::uint8_t> image) { return Get_Le32(image, Parameter_Checksum_Offset); }

std::uint32_t Stored_Request_Count(std::span<const std::uint8_t> image) { return Get_Le32(image, Request_Count_Offset); }

std::optional<std::string> Check_Parameter_Checksum(const std::string& file, std::span<const std::uint8_t> image)
{
    // A wrong length gets the size message instead, so the stored checksum is never read past the
    // end.
    if (image.size() != Parameter_Image_Bytes) return Check_Image_Size(Device_Image::Parameters, file, image.size());
    const std::uint32_t stored = Stored_Checksum(image), sum = Parameter_Image_Sum(image);
    if (stored == sum) return std::nullopt;
    return file + ": wrong checksum: " + Hex8(stored) + " stored at offset " + std::to_string(Parameter_Checksum_Offset) +
           ", but the bytes before it add up to " + Hex8(sum) + " (the file is damaged or not a parameter image)";
}

std::optional<std::string> Check_Request_Count(const std::string& pg_file, std::span<const std::uint8_t> pg_image,
                                               const std::string& polls_file, std::uint64_t polls_size)
{
    if (pg_image.size() != Parameter_Image_Bytes) return Check_Image_Size(Device_Image::Parameters, pg_file, pg_image.size());
    // Integer division drops a partial record here; Check_Project_Images rejects such a size
    // before calling.
    const std::uint64_t records = polls_size / Request_Record_Bytes, count = Stored_Request_Count(pg_image);
    if (records == count) return std::nullopt;
    return polls_file + ": " + Bytes(polls_size) + " is " + std::to_string(records) + " request records, but " +
           pg_file + " gives a request count of " + std::to_string(count) + " (" +
           Bytes(count * Request_Record_Bytes) + "); the two images do not belong together";
}

std::optional<std::string> Check_Project_Images(const std::string& pg_file, std::span<const std::uint8_t> pg_image,
                                                const std::string& polls_file,
                                                std::span<const std::uint8_t> polls_image)
{
    // The parameter size comes before its checksum, and both images' sizes come before their
    // counts are compared.
    if (auto p = Check_Image_Size(Device_Image::Parameters, pg_file, pg_image.size())) return p;
    if (auto p = Check_Parameter_Checksum(pg_file, pg_image)) return p;
    if (auto p = Check_Image_Size(Device_Image::Requests, polls_file, polls_image.size())) return p;
    return Check_Request_Count(pg_file, pg_image, polls_file, polls_image.size());
}
