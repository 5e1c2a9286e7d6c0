#pragma once
// Decoding the device images for people and scripts: every named field of bank_PG.bin
// with its checksum checked, one line per record of bank_Polls.bin.
#include <cstdint>
#include <optional>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

enum class Image_Kind { Parameters, Requests, Unknown };

// By file name (bank_PG.bin, bank_Polls.bin, any letter case), else by size: 2048 bytes
// is a parameter image, another multiple of 32 a request image.
Image_Kind Guess_Image_Kind(std::string_view file_name, std::size_t size);

// The size rules of the two images: the error text, or nothing for a good size.
std::optional<std::string> PG_Size_Error(std::size_t size);
std::optional<std::string> Polls_Size_Error(std::size_t size);

// A COB-ID as an image holds it: "0x701 (11-bit)", "0x18FF0001 (29-bit)"; bits outside the
// identifier are shown raw.
std::string COB_Text(std::uint32_t cob);

// The Modbus name of a request's function code ("Read Holding Registers"), or "none".
std::string_view Modbus_Function_Name(int code);

struct Image_Report {
    bool ok = true;      // false: wrong size, wrong checksum or unknown kind
    std::string text;    // lines for a person, each ending in '\n'
    std::string json;    // one JSON object
};

Image_Report Dump_Image(std::string_view file_name, std::span<const std::uint8_t> bytes);

// The largest file that can be a device image: a request image of 1024 records.
inline constexpr std::size_t Max_Image_File_Size = 1024 * 32;

// Reads and decodes one file. A file larger than any image is judged by its size and not
// read; one that cannot be read (missing, not a regular file) is reported with the reason,
// which also goes to `read_error` for the caller's error stream.
Image_Report Dump_Image_File(const std::filesystem::path& path, std::string* read_error = nullptr);

