/*
 * Reads a named file whole into a string, but only an existing regular file within the caller's
 * byte limit; every failure throws std::runtime_error whose text begins with the quoted file name.
 */
#include "Input_File.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

std::string Read_Input_File(const std::filesystem::path& path, std::size_t max_bytes)
{
    const std::string name = "\"" + path.string() + "\"";
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        throw std::runtime_error("Cannot read file " + name + ": it does not exist");
    if (!std::filesystem::is_regular_file(status))
        throw std::runtime_error("Cannot read file " + name + ": it is not a file");
    // When the size cannot be learned, ec stays set, the early size check is skipped and nothing
    // is reserved; the read loop alone then keeps the limit.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > max_bytes)
        throw std::runtime_error("Cannot read file " + name + ": " + std::to_string(size) +
                                 " bytes, more than the " + std::to_string(max_bytes) + " it may hold");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot read file " + name + ": " + std::strerror(errno));
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(ec ? 0 : size));
    // The size is judged again while reading, for a file that grows meanwhile.
    char buffer[65536];
    // The last read stops short at end of file and returns false, but gcount still holds what it
    // got, so the tail is appended before the loop ends.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > max_bytes)
            throw std::runtime_error("Cannot read file " + name + ": more than the " +
                                     std::to_string(max_bytes) + " bytes it may hold");
    }
    if (in.bad()) throw std::runtime_error("Cannot read file " + name + ": read error");
    return bytes;
}
