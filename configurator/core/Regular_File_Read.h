#pragma once
// What both platforms' Read_Regular_File share once the file is open and known to be regular:
// the error that names the file, and the read that never takes more than the limit.
#include "Regular_File.h"

#include <cstddef>
#include <functional>

File_Read_Error Regular_File_Error(File_Read_Error::Reason reason, const std::filesystem::path& path,
                                   const std::string& why, std::uintmax_t size = 0);

// Reads a file of `size` bytes through `read_some` (the bytes it put at the pointer, 0 at the
// end; it throws on a failure). The file may grow while it is read: past `limit` it is refused.
std::string Read_Within_Limit(const std::filesystem::path& path, std::uintmax_t size, std::uintmax_t limit,
                              const std::function<std::size_t(char*, std::size_t)>& read_some);
