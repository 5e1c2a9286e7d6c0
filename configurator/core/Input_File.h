#pragma once
// Reading a file the user names (a CSV table, a device image): only a regular file, and
// never more than the caller can use, judged before anything is read.
#include <cstddef>
#include <filesystem>
#include <string>

// The file's bytes. Throws std::runtime_error naming the file when it is not a regular
// file, is larger than `max_bytes`, or cannot be read.
std::string Read_Input_File(const std::filesystem::path& path, std::size_t max_bytes);
