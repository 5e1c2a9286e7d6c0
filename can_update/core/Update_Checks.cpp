/*
 * Checks the firmware file and the two project images before a run, and returns the first error
 * for the user or nothing. Each file's size comes from the filesystem and is checked against its
 * device area before any byte is read. A path that is not a regular file makes its check pass
 * without reading. The project images are passed or refused together: both must be present, both
 * must fit, and then both are read and handed to Check_Project_Images as a pair.
 */
#include "Update_Checks.h"

#include "Image_Checks.h"
#include "Path_Text.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {
// A filesystem error counts as "not a file", so the caller treats that path like a missing one.
bool Is_File(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(Path_Of(path), ec);
}

struct File_Bytes {
    std::vector<std::uint8_t> Bytes;
    std::optional<std::string> Error;
};

std::optional<std::string> Size_Of(const std::string& path, std::uint64_t& size)
{
    std::error_code ec;
    size = fs::file_size(Path_Of(path), ec);
    if (ec) return path + ": cannot be read: " + ec.message();
    return std::nullopt;
}

// An open failure gives the system's reason; a failure partway through the read gives a message
// without one.
File_Bytes Read_File(const std::string& path)
{
    File_Bytes f;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        f.Error = path + ": cannot be read: " + std::strerror(errno);
        return f;
    }
    f.Bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) f.Error = path + ": cannot be read";
    return f;
}
}

std::optional<std::string> Check_Firmware_File(const std::string& path)
{
    // The size check comes before the open test, so a file too large for the firmware area is
    // refused on its size alone.
    if (!Is_File(path)) return std::nullopt;
    std::uint64_t size = 0;
    if (auto e = Size_Of(path, size)) return e;
    if (auto p = Check_Image_Size(Device_Image::Firmware, path, size)) return p;
    if (!std::ifstream(path, std::ios::binary)) return path + ": cannot be read: " + std::strerror(errno);
    return std::nullopt;
}

std::optional<std::string> Check_Project_Files(const std::string& folder)
{
    const std::string pg = folder + "bank_PG.bin", polls = folder + "bank_Polls.bin";
    // If either image is missing, the pair passes here and neither file is read.
    if (!Is_File(pg) || !Is_File(polls)) return std::nullopt;
    // A file too large for its area is refused on its size, before anything is read.
    for (auto [path, image] : {std::pair{pg, Device_Image::Parameters}, std::pair{polls, Device_Image::Requests}}) {
        std::uint64_t size = 0;
        if (auto e = Size_Of(path, size)) return e;
        if (auto p = Check_Fits_Area(image, path, size)) return p;
    }
    // Both files are read before either error is looked at; when both fail, the bank_PG.bin error
    // is the one returned.
    File_Bytes pg_file = Read_File(pg), polls_file = Read_File(polls);
    if (pg_file.Error) return pg_file.Error;
    if (polls_file.Error) return polls_file.Error;
    return Check_Project_Images(pg, pg_file.Bytes, polls, polls_file.Bytes);
}
