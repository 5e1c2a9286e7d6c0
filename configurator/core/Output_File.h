#pragma once
// The few file operations whose system calls differ between systems, for the writers of the
// configurator (Atomic_File): a file created exclusively, a stream opened on a device or a
// pipe, a rename over a target, a scratch folder. Errors throw std::runtime_error naming the
// file and the system's reason.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class Output_File {
public:
    // A new file at `path`, open for writing; nothing when something (a file, a link, a
    // folder) is already there. A link at `path` is never followed.
    static std::optional<Output_File> Create_New(const std::filesystem::path& path);
    // A device or a pipe, written as a stream. With `wait_for_reader` false, a pipe that no
    // program reads from is an error instead of a wait.
    static Output_File Open_Stream(const std::filesystem::path& path, bool wait_for_reader);

    Output_File(Output_File&& other) noexcept;
    Output_File& operator=(Output_File&&) = delete;
    Output_File(const Output_File&) = delete;
    ~Output_File();

    void Write(std::string_view bytes);
    // The permissions of the regular file `model` (and its owner and group where this user
    // may set them), so that a replaced file keeps what its owner gave it.
    void Keep_Access_Of(const std::filesystem::path& model);
    // Closes the file; a regular file's bytes are on the disk when it returns.
    void Close();

private:
    Output_File(std::intptr_t handle, std::filesystem::path path, bool regular);
    std::intptr_t handle_;
    std::filesystem::path path_;
    bool regular_;
};

// Renames `from` over `to` in one step: a reader sees the old file or the new one.
void Replace_File(const std::filesystem::path& from, const std::filesystem::path& to);

// A new folder with a unique name under the system's temporary folder, only this user's.
std::filesystem::path Create_Temp_Folder(const std::string& prefix);
