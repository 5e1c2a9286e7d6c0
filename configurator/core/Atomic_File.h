#pragma once
// Every file the configurator writes is complete or absent: the bytes go to a temporary
// file beside the target, which then replaces the target by a rename.
#include <filesystem>
#include <string>
#include <string_view>

// Writes `bytes` to a temporary file beside `target` at construction of Write(); Commit()
// renames it over the target. A file never committed is removed by the destructor, so a
// caller can prepare several files and commit them only once all were written.
// Errors throw std::runtime_error whose text names the file.
class Atomic_File {
public:
    explicit Atomic_File(std::filesystem::path target);
    Atomic_File(const Atomic_File&) = delete;
    Atomic_File& operator=(const Atomic_File&) = delete;
    ~Atomic_File();

    void Write(std::string_view bytes);
    void Commit();
    const std::filesystem::path& Target() const { return target_; }

private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    bool written_ = false;
};

// Write and commit in one step.
void Write_File_Atomic(const std::filesystem::path& target, std::string_view bytes);

// A regular file without owner write permission.
bool Is_Read_Only(const std::filesystem::path& target);

// The rename of Commit() replaces a file whatever its permissions. Callers whose files a
// user may protect call this first: a file without owner write permission throws, as
// writing into it in place would fail.
void Refuse_Read_Only(const std::filesystem::path& target);
