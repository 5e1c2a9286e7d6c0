// The parts of the workspace decision that ask the system: the account's home folder and
// whether this user may write a folder.
#include "Workspace.h"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

bool Absolute(const std::string& path)
{
    return !path.empty() && path[0] == '/';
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
    // A relative HOME would put the workspace wherever the program was started from.
    env.home = Env("HOME");
    if (!Absolute(env.home)) {
        env.home.clear();
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && Absolute(pw->pw_dir))
            env.home = pw->pw_dir;
    }
    env.xdg_data_home = Env("XDG_DATA_HOME");
    env.xdg_config_home = Env("XDG_CONFIG_HOME");
    return env;
}

const char Workspace_Places_Help[] =
    "Workspace: beside the program when it runs from a folder of its own that the user may\n"
    "write; otherwise $XDG_DATA_HOME/struttor (~/.local/share/struttor) with the settings in\n"
    "$XDG_CONFIG_HOME/struttor/Struttor.xml (~/.config/struttor). --workspace overrides both.\n";

const char* Workspace_Folder_Name()
{
    return "struttor";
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
