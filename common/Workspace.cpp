/*
 * Decides where the programs keep their files, from the program's folder, an optional --workspace
 * value and the home and data folders of the environment. Choose_Workspace starts from the
 * portable workspace beside the program. It then overrides that for a chosen folder, or for an
 * installed or unwritable program folder. Last, it adds the shipped language folder when that lies
 * outside Dir. Paths pass through Clean so that equal folders read alike. Create_Workspace_Folders
 * is meant to run after the choice, to make Dir and Settings_Dir exist.
 */
#include "Workspace.h"

#include "Path_Text.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr const char* Folder_Name = "struttor";

bool Is_Separator(char c)
{
    // On POSIX preferred_separator is '/' too; on Windows both '/' and '\' count.
    return c == '/' || c == fs::path::preferred_separator;
}

std::string Clean(const fs::path& p)
{
    // lexically_normal keeps a trailing separator ("a/./b/../" becomes "a/"), which the loop
    // drops, giving "a".
    std::string s = Text_Of(p.lexically_normal());
    // A root ("/", "C:\") keeps its separator.
    while (s.size() > 1 && Is_Separator(s.back()) && !Path_Of(s).relative_path().empty())
        s.pop_back();
    return s;
}

// An XDG variable counts only when it holds an absolute path; relative ones are to be ignored.
fs::path Xdg_Base(const std::string& value, const std::string& home, const char* fallback)
{
    // An empty or relative value falls back: with HOME "/home/me" and no XDG_DATA_HOME, the result
    // is "/home/me/.local/share".
    if (Path_Of(value).is_absolute())
        return Path_Of(value);
    return Path_Of(home) / fallback;
}

} // namespace

Workspace Portable_Workspace(const std::string& program_dir)
{
    Workspace w;
    w.mode = Workspace::Mode::Portable;
    w.Dir = Clean(Path_Of(program_dir));
    w.Settings_Dir = w.Dir;
    return w;
}

Workspace Choose_Workspace(const std::string& program_dir, const std::string& chosen,
                           const Workspace_Environment& env)
{
    std::error_code ec;
    // Cleaned first so that parent_path of "/usr/bin/" is "/usr" and not "/usr/bin".
    const fs::path program = Path_Of(Clean(Path_Of(program_dir)));
    const fs::path shared = program.parent_path() / "share" / Folder_Name;
    // The error code keeps is_directory from throwing; an unreadable path counts as no installed
    // layout.
    const bool installed_layout = fs::is_directory(shared, ec);

    // Portable is what remains when neither branch below applies.
    Workspace w = Portable_Workspace(program_dir);
    if (!chosen.empty()) {
        w.mode = Workspace::Mode::Chosen;
        w.Dir = Clean(fs::absolute(Path_Of(chosen), ec));
        w.Settings_Dir = w.Dir;
    } else if (installed_layout || !Folder_Writable(Text_Of(program))) {
        w.mode = Workspace::Mode::Installed;
        // Never the program's own folder instead: the user may not write there, and an
        // installed program there is shared by every user.
        if (!Path_Of(env.home).is_absolute()) {
            // Dir and Settings_Dir still hold the program folder here, and the early return leaves
            // Shared_Language_Dir empty.
            w.Problem = "no home folder to keep the workspace in: HOME is not set to an absolute path and the "
                        "account has none; start with --workspace DIR";
            return w;
        }
        // With HOME "/home/me" and no XDG values, Dir is "/home/me/.local/share/struttor" and
        // Settings_Dir "/home/me/.config/struttor".
        w.Dir = Clean(Xdg_Base(env.xdg_data_home, env.home, ".local/share") / Workspace_Folder_Name());
        w.Settings_Dir = Clean(Xdg_Base(env.xdg_config_home, env.home, ".config") / Workspace_Folder_Name());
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
    // In portable and chosen mode both names are the same folder, which then passes twice.
    for (const std::string& dir : {workspace.Dir, workspace.Settings_Dir}) {
        std::error_code ec;
        // Its result is not used: the check below decides, so a folder that already existed also
        // passes.
        fs::create_directories(Path_Of(dir), ec);
        std::error_code checked;
        if (!fs::is_directory(Path_Of(dir), checked)) {
            // The first reported error wins; not_a_directory covers a check that failed without
            // any error code.
            const std::error_code why = ec ? ec : checked ? checked : std::make_error_code(std::errc::not_a_directory);
            if (error)
                *error = "cannot create the folder \"" + dir + "\": " + why.message();
            // Stops at the first failing folder, so Settings_Dir is not tried when Dir fails.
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
    // Reached only when mode holds a value outside the three enumerators.
    return "";
}
