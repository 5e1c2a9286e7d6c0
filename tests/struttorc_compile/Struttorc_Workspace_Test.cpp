// list and new where the workspace cannot serve, and names that new refuses.
#include "Run_Struttorc.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <unistd.h>

using namespace config_test;
namespace fs = std::filesystem;

namespace {

constexpr uid_t Nobody = 65534;

// struttorc as the unprivileged user nobody when the test runs as root (root may read and
// write any folder), else as this user.
Run_Result Run_Unprivileged(const Temp_Folder& scratch, std::vector<std::string> args)
{
    args.insert(args.begin(), STRUTTORC_PATH);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out_path = (scratch / "stdout.txt").string();
    const std::string err_path = (scratch / "stderr.txt").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
            ::_exit(120);
        ::execve(argv[0], argv.data(), environ);
        ::_exit(121);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read_Text(out_path), Read_Text(err_path)};
}

// An empty list says "no configurations": a workspace that cannot be looked into says so, with
// the folder and the reason, and exit status 2; so does new where it cannot create.
TEST(Struttorc_Workspace, FoldersThatCannotServeAreNamed)
{
    Temp_Folder scratch, ws;
    fs::permissions(scratch.Path(), fs::perms::all);
    Write_Text(scratch / "file", "x");
    fs::create_symlink(scratch / "loop", scratch / "loop");
    const fs::path file_projects = scratch / "file_projects";
    fs::create_directory(file_projects);
    Write_Text(file_projects / "PROJECTS", "x");
    const fs::path closed = scratch / "closed";        // PROJECTS that may not be read
    const fs::path read_only = scratch / "read_only";  // PROJECTS that may not be written
    for (const fs::path& w : {closed, read_only}) {
        fs::create_directories(w / "PROJECTS" / "A");
        fs::permissions(w, fs::perms::all);
    }
    fs::permissions(closed / "PROJECTS", fs::perms::none);
    fs::permissions(read_only / "PROJECTS", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                                fs::perms::others_exec);
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"a workspace that is a file", {"--workspace", (scratch / "file").string(), "list"},
         "struttorc list: \"" + (scratch / "file").string() + "\" is not a folder\n"},
        {"the workspace /dev/null", {"--workspace", "/dev/null", "list"}, "struttorc list: \"/dev/null\" is not a folder\n"},
        {"a workspace in a loop of links", {"--workspace", (scratch / "loop").string(), "list"},
         "struttorc list: Cannot use the folder \"" + (scratch / "loop").string() + "\": Too many levels of symbolic links\n"},
        {"PROJECTS that is a file", {"--workspace", file_projects.string(), "list"},
         "struttorc list: \"" + (file_projects / "PROJECTS").string() + "\" is not a folder\n"},
        {"new where PROJECTS is a file", {"--workspace", file_projects.string(), "new", "X"},
         "struttorc new: \"X\": Error! The configuration cannot be created in the folder \"" +
             (file_projects / "PROJECTS").string() + "\": Not a directory\n"},
        {"PROJECTS that may not be read", {"--workspace", closed.string(), "list"},
         "struttorc list: Cannot read the folder \"" + (closed / "PROJECTS").string() + "\": Permission denied\n"},
        {"new in PROJECTS that may not be written", {"--workspace", read_only.string(), "new", "X"},
         "struttorc new: \"X\": Error! The configuration cannot be created in the folder \"" +
             (read_only / "PROJECTS").string() + "\": Permission denied\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Run_Result r = Run_Unprivileged(scratch, c.args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_FALSE(fs::exists(read_only / "PROJECTS" / "X"));
    fs::permissions(closed / "PROJECTS", fs::perms::owner_all);
    fs::permissions(read_only / "PROJECTS", fs::perms::owner_all);
    // The same folders, once usable, list what they hold.
    const Run_Result listed = Run_Struttorc(scratch, {"--workspace", closed.string(), "list"});
    EXPECT_EQ(listed.exit_code, 0);
    EXPECT_EQ(listed.out, "A\n");
}

// Names that no list would show, or that show as another text or break a line-by-line reading
// of the list, are refused with the reason and nothing is created; the name is quoted with its
// control characters written out.
TEST(Struttorc_Workspace, NewRefusesNamesThatWouldNotShowAsTyped)
{
    Temp_Folder scratch, ws;
    const struct {
        std::string name;
        std::string shown;
        const char* reason;
    } cases[] = {
        {".hidden", ".hidden", "a name that begins with a dot is hidden and would not be listed"},
        {"two\nlines", "two\\x0Alines", "it holds a control character"},
        {"tab\there", "tab\\x09here", "it holds a control character"},
        {"ctl\x01" "char\x1b[31m", "ctl\\x01char\\x1B[31m", "it holds a control character"},
        {"del\x7f", "del\\x7F", "it holds a control character"},
        {"c1 \xC2\x85", "c1 \\u0085", "it holds a control character"},
        {"invoice\xE2\x80\xAEgnp.exe", "invoice\\u202Egnp.exe", "it holds a character that changes the direction of writing"},
        {"\xE2\x81\xA6isolated", "\\u2066isolated", "it holds a character that changes the direction of writing"},
        {"mark\xE2\x80\x8F", "mark\\u200F", "it holds a character that changes the direction of writing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const Run_Result r = Run_Struttorc(scratch, {"--workspace", ws.Path().string(), "new", c.name});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find("struttorc new: \"" + c.shown + "\": Error! Name project is not valid: " + c.reason),
                  std::string::npos) << r.err;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(ws / "PROJECTS"), fs::directory_iterator()), 0);
    // A name of letters from anywhere, with a dot inside, is a name.
    const Run_Result good = Run_Struttorc(scratch, {"--workspace", ws.Path().string(), "new", "Anlage S\xC3\xBC" "d v1.2"});
    EXPECT_EQ(good.exit_code, 0) << good.err;
    EXPECT_EQ(Run_Struttorc(scratch, {"--workspace", ws.Path().string(), "list"}).out, "Anlage S\xC3\xBC" "d v1.2\n");
}

} // namespace
