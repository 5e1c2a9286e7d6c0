#include "Workspace.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr const char* Folder_Name = "struttor";

std::string Clean(const fs::path& p)
{
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

// An XDG variable counts only when it holds an absolute path; relative ones are to be ignored.
fs::path Xdg_Base(const std::string& value, const std::string& home, const char* fallback)
{
    if (fs::path(value).is_absolute())
        return value;
    return fs::path(home) / fallback;
}

} // namespace

Workspace Portable_Workspace(const std::string& program_dir)
{
    Workspace w;
    w.mode = Workspace::Mode::Portable;
    w.Dir = Clean(program_dir);
    w.Settings_Dir = w.Dir;
    return w;
}

Workspace Choose_Workspace(const std::string& program_dir, const std::string& chosen,
                           const Workspace_Environment& env)
{
    std::error_code ec;
    const fs::path program = fs::path(Clean(program_dir));
    const fs::path shared = program.parent_path() / "share" / Folder_Name;
    const bool installed_layout = fs::is_directory(shared, ec);

    Workspace w = Portable_Workspace(program_dir);
    if (!chosen.empty()) {
        w.mode = Workspace::Mode::Chosen;
        w.Dir = Clean(fs::absolute(chosen, ec));
        w.Settings_Dir = w.Dir;
    } else if (installed_layout || !Folder_Writable(program.string())) {
        w.mode = Workspace::Mode::Installed;
        // Never the program's own folder instead: the user may not write there, and an
        // installed program there is shared by every user.
        if (!fs::path(env.home).is_absolute()) {
            w.Problem = "no home folder to keep the workspace in: HOME is not set to an absolute path and the "
                        "account has none; start with --workspace DIR";
            return w;
        }
        w.Dir = Clean(Xdg_Base(env.xdg_data_home, env.home, ".local/share") / Folder_Name);
        w.Settings_Dir = Clean(Xdg_Base(env.xdg_config_home, env.home, ".config") / Folder_Name);
    }
    if (installed_layout)
        w.Shared_Language_Dir = Clean(shared / "LANGUAGE");
    else if (w.mode != Workspace::Mode::Portable && fs::is_directory(program / "LANGUAGE", ec))
        // A program run from its own folder (the build tree, a copy) ships its languages there.
        w.Shared_Language_Dir = Clean(program / "LANGUAGE");
    return w;
}

Workspace Choose_Workspace(const std::string& program_dir, const std::string& chosen)
{
    return Choose_Workspace(program_dir, chosen, Current_Environment());
}

bool Create_Workspace_Folders(const Workspace& workspace, std::string* error)
{
    for (const std::string& dir : {workspace.Dir, workspace.Settings_Dir}) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        std::error_code checked;
        if (!fs::is_directory(dir, checked)) {
            const std::error_code why = ec ? ec : checked ? checked : std::make_error_code(std::errc::not_a_directory);
            if (error)
                *error = "cannot create the folder \"" + dir + "\": " + why.message();
            return false;
        }
    }
    return true;
}

const char* Mode_Name(Workspace::Mode mode)
{
    switch (mode) {
    case Workspace::Mode::Portable: return "portable";
    case Workspace::Mode::Installed: return "installed";
    case Workspace::Mode::Chosen: return "chosen with --workspace";
    }
    return "";
}
