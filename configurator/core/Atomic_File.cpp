/*
 * Writes files through a temporary sibling that a rename later puts in place of the target. The
 * constructor settles the destination, following links or not, and refuses folders and other
 * non-files. The first Write opens a uniquely named temporary file beside the destination and
 * notes it for the signal cleanup. Commit runs Finish (permissions kept, file closed, destination
 * checked again) and then Replace (the rename, then the note dropped). The destructor removes any
 * temporary file that was never renamed, and Write_Output_File writes devices and pipes as a
 * stream instead.
 */
#include "Atomic_File.h"

#include "Path_Text.h"
#include "Temp_Files.h"

#include <random>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int Max_Link_Hops = 40;        // as the system's own limit for a path
// After this many names that are already taken, Open gives up and throws.
constexpr int Max_Name_Attempts = 100;

// Builds a message of the form: Cannot write file "cfg.xml": why.
std::runtime_error File_Error(const std::string& what, const fs::path& path, const std::string& why)
{
    return std::runtime_error(what + " \"" + Text_Of(path) + "\": " + why);
}

std::string Random_Name_Part()
{
    // 62 letters and digits; sizeof counts the closing NUL too, so the valid indexes are 0 to
    // sizeof(Letters) - 2, which is 61.
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Each thread has its own generator, seeded once, so threads never share generator state.
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(Letters) - 2);
    // Six characters, which gives temporary names such as "cfg.xml.aZ3k9Q.tmp~".
    std::string part(6, ' ');
    for (char& c : part) c = Letters[pick(random)];
    return part;
}

// Why `path` cannot be replaced by a file, or nothing when it can (missing, a regular file,
// or a link, which Target_Link::Replace has left in place).
std::optional<std::string> Not_Replaceable(const fs::path& path)
{
    std::error_code ec;
    // symlink_status looks at the entry itself, so a link counts as a link and not as whatever it
    // names.
    const fs::file_status status = fs::symlink_status(path, ec);
    // A missing destination is acceptable: the rename creates it.
    if (status.type() == fs::file_type::not_found || fs::is_regular_file(status) || fs::is_symlink(status))
        return std::nullopt;
    if (ec) return ec.message();
    if (fs::is_directory(status)) return "it is a folder, not a file";
    return "it is not a regular file";
}

} // namespace

// A relative link is resolved against the folder the link sits in: "/a/cfg" pointing to "../b/cfg"
// becomes "/a/../b/cfg". If a link cannot be read, the walk stops at that link; after 40 hops it
// throws.
fs::path Follow_Links(const fs::path& path)
{
    fs::path p = path;
    for (int hop = 0; hop < Max_Link_Hops; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
        const fs::path next = fs::read_symlink(p, ec);
        if (ec) return p;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    throw File_Error("Cannot write file", path, std::make_error_code(std::errc::too_many_symbolic_link_levels).message());
}

// destination_ is declared after target_, so target_ already holds the moved path when
// Follow_Links reads it.
Atomic_File::Atomic_File(fs::path target, Target_Link link)
    : target_(std::move(target)), destination_(link == Target_Link::Follow ? Follow_Links(target_) : target_)
{
    if (const auto why = Not_Replaceable(destination_)) throw File_Error("Cannot write file", target_, *why);
}

Atomic_File::~Atomic_File()
{
    // The output is closed before the uncommitted temporary file is removed.
    if (!temp_.empty()) {
        out_.reset();
        std::error_code ec;
        fs::remove(temp_, ec);
    }
    Forget_Temp_File(temp_slot_);
}

void Atomic_File::Open()
{
    try {
        // The loop stops at the first name created. A name that is already taken yields no file,
        // and the next attempt makes a new random part.
        for (int attempt = 0; attempt < Max_Name_Attempts && !out_; ++attempt) {
            fs::path temp = destination_;
            temp += "." + Random_Name_Part() + ".tmp~";
            // Made and noted as one step: a signal never finds the file made but not noted.
            const Signals_Held held;
            if (std::optional<Output_File> created = Output_File::Create_New(temp)) {
                out_.emplace(std::move(*created));
                temp_ = temp;
                temp_slot_ = Remember_Temp_File(temp_);
            }
        }
    } catch (const std::exception& e) {
        // The error is rethrown with the target's name, as every error of this class is.
        throw File_Error("Cannot write file", target_, e.what());
    }
    if (!out_) throw File_Error("Cannot write file", target_, "no free name for its temporary file");
}

void Atomic_File::Write(std::string_view bytes)
{
    // The temporary file is opened on the first write only.
    if (!out_) Open();
    try {
        out_->Write(bytes);
    } catch (const std::exception& e) {
        throw File_Error("Cannot write file", target_, e.what());
    }
}

void Atomic_File::Commit()
{
    Finish();
    Replace();
}

void Atomic_File::Finish()
{
    // Opening here means a commit with no Write still replaces the target, with an empty file.
    if (!out_) Open();
    try {
        std::error_code ec;
        // Permissions are copied only from an existing regular file; a new target keeps the
        // defaults of the temporary file.
        if (fs::is_regular_file(fs::symlink_status(destination_, ec))) out_->Keep_Access_Of(destination_);
        out_->Close();
    } catch (const std::exception& e) {
        throw File_Error("Cannot write file", target_, e.what());
    }
    // Checked again just before the rename: a folder made there meanwhile stays as it is.
    if (const auto why = Not_Replaceable(destination_)) throw File_Error("Cannot replace file", target_, *why);
    finished_ = true;
}

void Atomic_File::Replace()
{
    // Replace needs a successful Finish: temp_ is then named, closed and checked.
    if (!finished_) throw std::logic_error("Atomic_File::Replace before Finish");
    {
        // The rename and the dropped note form one step under held signals. A signal therefore
        // comes either before the rename, and finds the temporary file noted, or after it, when
        // the note is gone.
        const Signals_Held held;
        try {
            Replace_File(temp_, destination_);
        } catch (const std::exception& e) {
            throw File_Error("Cannot replace file", target_, e.what());
        }
        // temp_ is cleared so the destructor deletes nothing.
        temp_.clear();
        Forget_Temp_File(temp_slot_);
        temp_slot_ = -1;
    }
    // The object is back at its start: a further Write would open a new temporary file.
    out_.reset();
    finished_ = false;
}

void Write_File_Atomic(const fs::path& target, std::string_view bytes)
{
    // Links at the target are followed, the default of the constructor.
    Atomic_File file(target);
    file.Write(bytes);
    file.Commit();
}

void Write_Output_File(const fs::path& target, std::string_view bytes, bool wait_for_reader)
{
    // A link to a device or a pipe is followed, so the stream goes to that device or pipe.
    const fs::path destination = Follow_Links(target);
    std::error_code ec;
    const fs::file_status status = fs::status(destination, ec);
    // A stream is anything that exists and is neither a regular file nor a folder, for example a
    // named pipe. A missing path or a status error takes the atomic path.
    const bool stream = !ec && fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status);
    if (!stream) {
        // The read-only refusal applies only to the atomic path; a stream is opened as it is.
        Refuse_Read_Only(target);
        Write_File_Atomic(target, bytes);
        return;
    }
    try {
        Output_File out = Output_File::Open_Stream(destination, wait_for_reader);
        out.Write(bytes);
        out.Close();
    } catch (const std::exception& e) {
        throw File_Error("Cannot write file", target, e.what());
    }
}

bool Is_Read_Only(const fs::path& target)
{
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    // Only the owner's write bit counts; a missing or non-regular path is never read-only.
    return !ec && fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

void Refuse_Read_Only(const fs::path& target)
{
    if (Is_Read_Only(target))
        throw File_Error("Cannot write file", target, std::make_error_code(std::errc::permission_denied).message());
}
