// Struttor started where its workspace cannot be: it says which path and why, and ends with
// exit status 2, before any window; it never aborts and never falls back to its own folder.
#include "Programs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t Nobody = 65534;

struct Run_Result {
    int code;
    std::string err;
};

// Runs `program` with `args` and the test's environment without a display, changed by `env`
// ("NAME=value" sets, "NAME" removes); as the unprivileged user `nobody` when `as_nobody` and
// the test runs as root, since root may enter any folder.
Run_Result Run_Struttor(const Temp_Dir& dir, const std::string& program, const std::vector<std::string>& args,
                        const std::vector<std::string>& env = {}, bool as_nobody = false)
{
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        const std::string name = var.substr(0, var.find('='));
        bool dropped = name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM";
        for (const std::string& change : env) dropped = dropped || change.substr(0, change.find('=')) == name;
        if (!dropped) vars.push_back(var);
    }
    for (const std::string& change : env)
        if (change.find('=') != std::string::npos) vars.push_back(change);
    std::vector<std::string> argv_text{program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    const std::string err_path = dir / "err";

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(err, 2);
        if (as_nobody && ::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
            ::_exit(120);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(121);
    }
    const int code = pid < 0 ? -2 : Wait_Exit(pid, 60);
    return {code, Read_Bytes(err_path)};
}

std::string Struttor()
{
    return std::string(BIN_DIR) + "/Struttor";
}

// A folder that the program, run as nobody (or as this user when not root), may not enter,
// inside one that everybody may; opened again when it goes.
struct Closed_Folder {
    explicit Closed_Folder(const Temp_Dir& dir) : path(dir.Path / "closed")
    {
        fs::permissions(dir.Path, fs::perms::all);
        fs::create_directory(path);
        fs::permissions(path, ::geteuid() == 0 ? fs::perms::owner_all : fs::perms::none);
    }
    ~Closed_Folder() { fs::permissions(path, fs::perms::owner_all); }
    fs::path path;
};

TEST(Struttor_Workspace, Odd_Workspace_Paths_End_With_The_Path_And_The_Reason)
{
    Temp_Dir dir;
    const Closed_Folder closed(dir);
    fs::create_symlink(dir / "loop", dir / "loop");
    std::string deep = dir / "";
    for (int i = 0; i < 25; ++i) deep += std::string(200, 'd') + "/";
    const struct {
        const char* name;
        std::string workspace;
        bool as_nobody;
        const char* why;
    } cases[] = {
        {"a 300-byte name", dir / std::string(300, 'n'), false, "File name too long"},
        {"a path over 4096 bytes", deep + "ws", false, "File name too long"},
        {"a loop of links", dir / "loop/ws", false, "Too many levels of symbolic links"},
        {"a folder that may not be entered", (closed.path / "ws").string(), true, "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Run_Result r = Run_Struttor(dir, Struttor(), {"--workspace", c.workspace}, {}, c.as_nobody);
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_NE(r.err.find("\"" + fs::path(c.workspace).lexically_normal().string() + "\": " + c.why), std::string::npos)
            << r.err;
    }
}

// An installed program (here: one in a folder it may not write) keeps its workspace in the
// home folder; one whose home cannot take it says so, and a relative XDG value is not used.
TEST(Struttor_Workspace, Installed_Program_With_A_Home_It_Cannot_Use)
{
    Temp_Dir dir;
    const Closed_Folder closed(dir);
    const fs::path bin = dir.Path / "opt";
    fs::create_directory(bin);
    fs::copy_file(Struttor(), bin / "Struttor");
    fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec
                             | fs::perms::others_read | fs::perms::others_exec);
    std::ofstream(dir / "file") << "x";
    fs::create_directory(dir / "home");

    const struct {
        const char* name;
        std::vector<std::string> env;
        bool as_nobody;
        std::string err_has;
    } cases[] = {
        {"HOME is a file", {"HOME=" + dir / "file", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}, false,
         "\"" + dir / "file/.local/share/struttor" + "\": Not a directory"},
        {"HOME where the user may not go", {"HOME=" + (closed.path / "home").string(), "XDG_DATA_HOME", "XDG_CONFIG_HOME"},
         true, "\"" + (closed.path / "home/.local/share/struttor").string() + "\": Permission denied"},
        {"XDG_DATA_HOME in a loop of links", {"HOME=" + dir / "home", "XDG_DATA_HOME=" + dir / "loop", "XDG_CONFIG_HOME"},
         false, "Too many levels of symbolic links"},
    };
    fs::create_symlink(dir / "loop", dir / "loop");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Run_Result r = Run_Struttor(dir, (bin / "Struttor").string(), {}, c.env, c.as_nobody);
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("no display"), std::string::npos) << r.err;
    }

    // A relative XDG_DATA_HOME is ignored: the workspace goes to the home folder's default,
    // and the program then ends for want of a display, not for its workspace.
    const Run_Result r = Run_Struttor(dir, (bin / "Struttor").string(), {},
                                      {"HOME=" + dir / "home", "XDG_DATA_HOME=relative", "XDG_CONFIG_HOME"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_directory(dir.Path / "home/.local/share/struttor"));
    EXPECT_FALSE(fs::exists(bin / "PROJECTS"));
}

} // namespace
