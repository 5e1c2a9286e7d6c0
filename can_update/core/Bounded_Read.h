#pragma once
// Files the tool reads that anyone may have put in their place (the log of the runs, read back
// for the rate that last answered; a parameter image looked into for its bit rate): only a
// regular file is read, never a FIFO (whose open would wait for a writer) or a device (which
// may never end, or act on being opened), and never more than a bound, whatever the file is.
// Each platform has its file (Bounded_Read_Posix.cpp, Bounded_Read_Windows.cpp).
#include <cstdint>
#include <optional>
#include <string>

enum class File_Part { Head, Tail };

// At most `limit` bytes of the file at `path`: its first (Head) or its last (Tail). Nothing when
// it is missing or is not a regular file (a link leads to its target), or cannot be read; `why`
// then says why, without the file's name.
std::optional<std::string> Read_Bounded_File(const std::string& path, std::uint64_t limit, File_Part part,
                                             std::string* why = nullptr);
