/*
 * Holds what both platform readers share: the File_Read_Error that names the file, and a read loop
 * that stops one byte past the limit.
 */
#include "Regular_File_Read.h"

#include "Path_Text.h"

#include <algorithm>

namespace {

std::string Too_Large_Text(std::uintmax_t size, std::uintmax_t limit)
{
    return "it holds " + std::to_string(size) + " bytes, more than the " + std::to_string(limit) +
           " bytes such a file can hold";
}

} // namespace

File_Read_Error Regular_File_Error(File_Read_Error::Reason reason, const std::filesystem::path& path,
                                   const std::string& why, std::uintmax_t size)
{
    return File_Read_Error(reason, size, Text_Of(path), why);
}

std::string Read_Within_Limit(const std::filesystem::path& path, std::uintmax_t size, std::uintmax_t limit,
                              const std::function<std::size_t(char*, std::size_t)>& read_some)
{
    using Reason = File_Read_Error::Reason;
    // A size already past the limit is refused before any buffer is allocated.
    if (size > limit) throw Regular_File_Error(Reason::Too_Large, path, Too_Large_Text(size, limit), size);
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t have = 0;
    while (true) {
        // When the buffer is full, a buffer already past the limit ends the reading. Otherwise it
        // grows by 4096 bytes, capped at limit+1, so a file that grew is read on. For example,
        // limit 10000 and size 8000: full at 8000, then it grows to 10001.
        if (have == bytes.size()) {
            if (bytes.size() > limit) break;
            bytes.resize(std::min<std::uintmax_t>(bytes.size() + 4096, limit + 1));
        }
        const std::size_t n = read_some(bytes.data() + have, bytes.size() - have);
        if (n == 0) break;
        have += n;
    }
    // Holding limit+1 bytes is enough to know the file is too large; the size reported is the
    // count read, not the true size.
    if (have > limit) throw Regular_File_Error(Reason::Too_Large, path, Too_Large_Text(have, limit), have);
    bytes.resize(have);
    return bytes;
}
