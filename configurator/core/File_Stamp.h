#pragma once
// What a file held when an editor read it, so that its save can tell whether another window or
// program has written the file since: two writers never lose each other's work silently.
#include <cstdint>
#include <filesystem>

class File_Stamp {
public:
    File_Stamp() = default;
    static File_Stamp Of(const std::filesystem::path& path);
    bool operator==(const File_Stamp&) const = default;

private:
    enum class State { Missing, Read, Unreadable };
    State state_ = State::Missing;
    std::uintmax_t size_ = 0;
    std::uint64_t digest_ = 0;   // of the bytes read; of the size and time for a file not read
};
