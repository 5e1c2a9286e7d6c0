#include "Workspace.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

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

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// An XDG variable counts only when it holds an absolute path; relative ones are to be ignored.
fs::path Xdg_Base(const std::string& value, const std::string& home, const char* fallback)
{
    if (!value.empty() && value[0] == '/')
        return value;
    return fs::path(home) / fallback;
}

bool In_Group(gid_t gid)
{
    if (gid == ::getegid())
        return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    const int got = ::getgroups(n, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<std::size_t>(i)] == gid)
            return true;
    return false;
}

} // namespace

Workspace_Environment Current_Environment()
{
    Workspace_Environment env;
    env.home = Env("HOME");
    if (env.home.empty())
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
            env.home = pw->pw_dir;
    env.xdg_data_home = Env("XDG_DATA_HOME");
    env.xdg_config_home = Env("XDG_CONFIG_HOME");
    return env;
}

bool Folder_Writable(const std::string& dir)
{
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    struct statvfs vfs {};
    if (::statvfs(dir.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY))
        return false;
    // The class that applies to this user decides, as it would for anyone but root.
    if (st.st_uid == ::geteuid())
        return st.st_mode & S_IWUSR;
    if (In_Group(st.st_gid))
        return st.st_mode & S_IWGRP;
    return st.st_mode & S_IWOTH;
}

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
    } else if ((installed_layout || !Folder_Writable(program.string())) && !env.home.empty()) {
        w.mode = Workspace::Mode::Installed;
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
        if (!fs::is_directory(dir)) {
            if (error)
                *error = "cannot create the folder \"" + dir + "\"" + (ec ? ": " + ec.message() : std::string());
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
