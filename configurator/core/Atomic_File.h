#pragma once
// Every file the configurator writes is complete or absent: the bytes go to a temporary file
// beside the target, which then replaces the target by a rename. Each write has a temporary
// file of its own, under a name made for it and created only where nothing stands (a link
// planted there is never followed), so two writers of one file never mix their bytes: the
// last rename wins, whole. A signal that ends a program which asked for it (Temp_Files.h)
// removes the temporary file too.
#include "Output_File.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// What a link at the target stands for: the file it names (a user's own arrangement, which a
// save keeps), or nothing of worth (a file the program alone makes, such as a backup).
enum class Target_Link { Follow, Replace };

// Errors throw std::runtime_error whose text names the target. A file never committed is
// removed by the destructor, so a caller can prepare several files and commit them only once
// all were written.
class Atomic_File {
public:
    // Checks the target at once, so that a caller of several files meets every refusal before
    // it writes any: a link is followed to the file it names (that file is replaced, the link
    // stays) or itself replaced, as `link` says; a folder, a device or a pipe at the target
    // throws.
    explicit Atomic_File(std::filesystem::path target, Target_Link link = Target_Link::Follow);
    Atomic_File(const Atomic_File&) = delete;
    Atomic_File& operator=(const Atomic_File&) = delete;
    ~Atomic_File();

    // Appends to the temporary file, creating it at the first call.
    void Write(std::string_view bytes);
    // The temporary file replaces the target, with the permissions of the file it replaces:
    // Finish, then Replace.
    void Commit();
    // Everything of a commit that can fail but the rename: the file closed with its bytes on
    // the disk, the target checked again. A caller of several files finishes them all before
    // it replaces any.
    void Finish();
    // The rename of a finished file over its target.
    void Replace();
    const std::filesystem::path& Target() const { return target_; }

private:
    void Open();

    std::filesystem::path target_;        // as the caller named it
    std::filesystem::path destination_;   // the entry replaced: the target, or what its links name
    std::filesystem::path temp_;
    int temp_slot_ = -1;                  // where a signal that ends the program finds temp_
    std::optional<Output_File> out_;
    bool finished_ = false;
};

// Write and commit in one step.
void Write_File_Atomic(const std::filesystem::path& target, std::string_view bytes);

// A file the user names for output (an export): a device or a pipe is written as a stream,
// with `wait_for_reader` deciding whether a pipe without a reader is waited for or refused;
// anything else as Write_File_Atomic writes it, a read-only file refused.
void Write_Output_File(const std::filesystem::path& target, std::string_view bytes, bool wait_for_reader);

// The file a link names, following a chain of links; `path` itself when it is no link.
std::filesystem::path Follow_Links(const std::filesystem::path& path);

// A regular file without owner write permission.
bool Is_Read_Only(const std::filesystem::path& target);

// The rename of Commit() replaces a file whatever its permissions. Callers whose files a
// user may protect call this first: a file without owner write permission throws, as
// writing into it in place would fail.
void Refuse_Read_Only(const std::filesystem::path& target);
