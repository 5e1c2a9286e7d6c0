/*
 * Checks how the workspace folders are chosen from the program folder, an optional chosen folder
 * and the home and XDG values, and how those folders are created. Each test builds its layout
 * under its own scratch folder and passes a Workspace_Environment directly, so the real home is
 * left alone; only the last test briefly changes HOME to check Current_Environment. The cases
 * cover the portable, installed and chosen modes, the shared language folder, read-only program
 * folders and relative paths. They also check that a failed creation names the path and the
 * system's reason instead of throwing.
 */
#include "Workspace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Named after the running test and the process id, so different tests and concurrent runs never
// share a folder; a leftover with the same name is removed first.
struct Scratch {
    fs::path path;
    Scratch()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = fs::temp_directory_path() / ("struttor_ws_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    // Owner permissions are added back before removal because one test makes a folder read-only;
    // the error_code overloads keep the destructor from throwing.
    ~Scratch()
    {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(path, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
    // Joins a relative path and gives it back as a string, the form Choose_Workspace takes and the
    // Workspace fields hold.
    std::string operator/(const std::string& rel) const { return (path / rel).string(); }
};

// Only a home folder is set; with empty XDG values the installed cases fall back to .local/share
// and .config under it.
Workspace_Environment Home(const Scratch& s)
{
    return {s / "home", "", ""};
}

} // namespace

TEST(Workspace, Portable_Beside_A_Writable_Program_Folder)
{
    Scratch s;
    fs::create_directories(s / "build/bin");
    // The trailing slash given with the program folder does not appear in Dir.
    const Workspace w = Choose_Workspace(s / "build/bin/", "", Home(s));
    EXPECT_EQ(w.mode, Workspace::Mode::Portable);
    EXPECT_EQ(w.Dir, s / "build/bin");
    EXPECT_EQ(w.Settings_Dir, s / "build/bin");
    EXPECT_EQ(w.Shared_Language_Dir, "");
}

TEST(Workspace, Installed_Layout_Uses_The_Xdg_Folders_And_The_Shipped_Languages)
{
    Scratch s;
    fs::create_directories(s / "usr/bin");
    fs::create_directories(s / "usr/share/struttor/LANGUAGE");
    const struct {
        Workspace_Environment env;
        std::string dir, settings;
    } cases[] = {
        {Home(s), s / "home/.local/share/struttor", s / "home/.config/struttor"},
        {{s / "home", s / "data", s / "config"}, s / "data/struttor", s / "config/struttor"},
        // Relative XDG values are not to be used.
        {{s / "home", "data", "config"}, s / "home/.local/share/struttor", s / "home/.config/struttor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env.xdg_data_home);
        // The bin folder is writable here (we made it): the layout alone decides.
        const Workspace w = Choose_Workspace(s / "usr/bin", "", c.env);
        EXPECT_EQ(w.mode, Workspace::Mode::Installed);
        EXPECT_EQ(w.Dir, c.dir);
        EXPECT_EQ(w.Settings_Dir, c.settings);
        EXPECT_EQ(w.Shared_Language_Dir, s / "usr/share/struttor/LANGUAGE");
    }
}

TEST(Workspace, A_Read_Only_Program_Folder_Is_Not_Used_Even_By_Root)
{
    Scratch s;
    fs::create_directories(s / "opt/struttor");
    // Folder_Writable is checked before and after the write bits are removed for everyone; after
    // that the chooser must fall back to the home folders.
    EXPECT_TRUE(Folder_Writable(s / "opt/struttor"));
    fs::permissions(s / "opt/struttor", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
                                            | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    EXPECT_FALSE(Folder_Writable(s / "opt/struttor"));
    EXPECT_FALSE(Folder_Writable(s / "missing"));

    const Workspace w = Choose_Workspace(s / "opt/struttor", "", Home(s));
    EXPECT_EQ(w.mode, Workspace::Mode::Installed);
    EXPECT_EQ(w.Dir, s / "home/.local/share/struttor");
    EXPECT_EQ(w.Shared_Language_Dir, ""); // no shipped languages without the layout
}

TEST(Workspace, Languages_Beside_The_Program_Are_Found_From_Any_Workspace)
{
    Scratch s;
    fs::create_directories(s / "build/bin/LANGUAGE");
    const Workspace chosen = Choose_Workspace(s / "build/bin", s / "elsewhere", Home(s));
    EXPECT_EQ(chosen.Dir, s / "elsewhere");
    EXPECT_EQ(chosen.Shared_Language_Dir, s / "build/bin/LANGUAGE");
    // Beside the program they are the workspace's own: nothing to add.
    EXPECT_EQ(Choose_Workspace(s / "build/bin", "", Home(s)).Shared_Language_Dir, "");
}

TEST(Workspace, Chosen_Folder_Overrides_Both_And_Is_Made_Absolute)
{
    Scratch s;
    fs::create_directories(s / "usr/bin");
    fs::create_directories(s / "usr/share/struttor");
    Workspace w = Choose_Workspace(s / "usr/bin", s / "mine/", Home(s));
    EXPECT_EQ(w.mode, Workspace::Mode::Chosen);
    EXPECT_EQ(w.Dir, s / "mine");
    EXPECT_EQ(w.Settings_Dir, s / "mine");
    EXPECT_EQ(w.Shared_Language_Dir, s / "usr/share/struttor/LANGUAGE");

    // The working directory is process-wide, so it is restored straight after the call, before any
    // check.
    const fs::path here = fs::current_path();
    fs::current_path(s.path);
    // The relative value is made absolute against the working directory and the dot is dropped:
    // rel/./ws becomes the scratch folder's rel/ws.
    w = Choose_Workspace(s / "usr/bin", "rel/./ws", Home(s));
    fs::current_path(here);
    EXPECT_EQ(w.Dir, s / "rel/ws");
}

TEST(Workspace, Creating_The_Folders_Names_What_Is_In_The_Way)
{
    Scratch s;
    Workspace w;
    w.Dir = s / "home/.local/share/struttor";
    w.Settings_Dir = s / "home/.config/struttor";
    std::string error;
    EXPECT_TRUE(Create_Workspace_Folders(w, &error)) << error;
    EXPECT_TRUE(fs::is_directory(w.Dir));
    EXPECT_TRUE(fs::is_directory(w.Settings_Dir));

    // A regular file where Dir should be blocks creation, and the error text must contain that
    // path.
    std::ofstream(s / "file") << "x";
    w.Dir = s / "file";
    EXPECT_FALSE(Create_Workspace_Folders(w, &error));
    EXPECT_NE(error.find(s / "file"), std::string::npos) << error;
}

// Whatever the path, the folders' creation answers with the path and the system's reason; it
// never ends the program with an exception.
TEST(Workspace, Odd_Paths_Are_Refused_With_The_Path_And_The_Reason)
{
    Scratch s;
    // A link that points to itself, so resolving loop/ws never reaches a real folder.
    fs::create_symlink(s / "loop", s / "loop");
    std::ofstream(s / "file") << "x";
    // The long-path case is 30 components of 200 bytes plus a slash, 30 × 201 = 6030 bytes in all,
    // while each name stays shorter than the 300-byte one.
    const struct {
        const char* name;
        std::string dir;
        const char* why;
    } cases[] = {
        {"a 300-byte name", s / std::string(300, 'n'), "File name too long"},
        {"a path over 4096 bytes", s / [] { std::string p; for (int i = 0; i < 30; ++i) p += std::string(200, 'd') + "/"; return p; }(),
         "File name too long"},
        {"a loop of links", s / "loop/ws", "Too many levels of symbolic links"},
        {"under a file", s / "file/ws", "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace w;
        w.Dir = c.dir;
        w.Settings_Dir = c.dir;
        std::string error;
        EXPECT_FALSE(Create_Workspace_Folders(w, &error));
        // The path is quoted and followed by the system's own wording, so these expected reasons
        // depend on the platform's error texts.
        EXPECT_NE(error.find("\"" + c.dir + "\": " + c.why), std::string::npos) << error;
    }
}

// An installed program without an absolute home folder has no workspace, and never falls
// back to its own folder; relative values of HOME and XDG_* are not used.
TEST(Workspace, Installed_Without_A_Usable_Home_Has_No_Workspace)
{
    Scratch s;
    fs::create_directories(s / "usr/bin");
    fs::create_directories(s / "usr/share/struttor");
    // An empty home and a relative home are both refused, even though the XDG folders given are
    // absolute.
    for (const std::string home : {"", "relative/home"}) {
        SCOPED_TRACE(home);
        const Workspace w = Choose_Workspace(s / "usr/bin", "", {home, s / "data", s / "config"});
        EXPECT_NE(w.Problem.find("no home folder"), std::string::npos) << w.Problem;
    }
    EXPECT_EQ(Choose_Workspace(s / "usr/bin", "", Home(s)).Problem, "");
    // A chosen folder needs no home at all.
    EXPECT_EQ(Choose_Workspace(s / "usr/bin", s / "mine", {"", "", ""}).Problem, "");

    // HOME is put back right after Current_Environment and before the checks, so a failing check
    // cannot leave the relative value for later tests.
    const char* saved = std::getenv("HOME");
    const std::string old = saved ? saved : "";
    ::setenv("HOME", "relative/home", 1);
    const Workspace_Environment env = Current_Environment();
    if (saved) ::setenv("HOME", old.c_str(), 1);
    else ::unsetenv("HOME");
    // The relative HOME must not pass through; an empty or an absolute home are both accepted.
    EXPECT_NE(env.home, "relative/home");
    EXPECT_TRUE(env.home.empty() || env.home[0] == '/') << env.home;
}
