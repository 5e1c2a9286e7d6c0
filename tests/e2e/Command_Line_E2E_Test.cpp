// The programs' command lines as a user meets them: --help, --version and unknown options
// answer without a display; Struttor --workspace keeps everything in the folder given.
#include "Programs.h"
#include "Project_Version.h"

#include <gtest/gtest.h>

#include <cstring>

namespace fs = std::filesystem;

namespace {

struct Run_Result {
    int code;
    std::string out, err;
};

// The environment of the test without any display, plus `extra` ("NAME=value").
std::vector<std::string> Session(const std::vector<std::string>& extra)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) && std::strncmp(*e, "WAYLAND_DISPLAY=", 16)
            && std::strncmp(*e, "QT_QPA_PLATFORM=", 16))
            env.emplace_back(*e);
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

pid_t Start(const Temp_Dir& dir, std::vector<std::string> args, const std::vector<std::string>& extra_env)
{
    args[0] = std::string(BIN_DIR) + "/" + args[0];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = Session(extra_env);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

Run_Result Run_Program(const Temp_Dir& dir, const std::vector<std::string>& args)
{
    const pid_t pid = Start(dir, args, {});
    const int code = pid < 0 ? -2 : Wait_Exit(pid, 60);
    return {code, Read_Bytes(dir / "out"), Read_Bytes(dir / "err")};
}

} // namespace

TEST(Command_Lines, Help_Version_And_Unknown_Options_Without_A_Display)
{
    Temp_Dir dir;
    for (const char* program : {"Struttor", "CAN_20958_Update", "struttorc", "can_sim"}) {
        SCOPED_TRACE(program);
        for (const char* help : {"--help", "-h"}) {
            const Run_Result r = Run_Program(dir, {program, help});
            EXPECT_EQ(r.code, 0) << r.err;
            EXPECT_NE(r.out.find("sage"), std::string::npos) << r.out;
        }
        Run_Result r = Run_Program(dir, {program, "--version"});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, std::string(program) + " " + Project_Version + "\n");
        r = Run_Program(dir, {program, "--frobnicate"});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("unknown option --frobnicate"), std::string::npos) << r.err;
    }
}

TEST(Command_Lines, Mistakes_Are_Usage_Errors_Not_Ports_Or_Files)
{
    Temp_Dir dir;
    const struct {
        std::vector<std::string> args;
        int code;
        std::string err_has;
    } cases[] = {
        // Not taken for a file named "--xml".
        {{"struttorc", "dump", "--xml", "f"}, 2, "struttorc dump: unknown option --xml"},
        {{"struttorc", "compile", "--fast", "dir"}, 2, "struttorc compile: unknown option --fast"},
        {{"struttorc", "--workspace"}, 2, "--workspace needs a value"},
        // Not taken for a port named "--prot".
        {{"CAN_20958_Update", "--prot", "ttyUSB0"}, 2, "unknown option --prot"},
        // The named form and the positional one do not mix; a rate the adapter cannot run is refused.
        {{"CAN_20958_Update", "--batch", "--port", "ttyUSB0", "8", "FW", "NO", "NO", "NO", "f.sim", "p/"}, 2, "not both"},
        {{"CAN_20958_Update", "--batch", "--port", "ttyUSB0", "--bitrate", "10000", "--firmware", "f.sim"}, 2,
         "the adapter cannot be set to 10000 bit/s"},
        {{"CAN_20958_Update", "--batch", "ttyUSB0", "8", "FW", "-x"}, 2, "unknown option -x"},
        {{"Struttor", "config.xml"}, 2, "unexpected argument \"config.xml\""},
        // No display: a clear word instead of an abort inside the toolkit.
        {{"CAN_20958_Update"}, 2, "--batch PORT"},
        {{"CAN_20958_Update", "ttyUSB0", "8", "FW", "NO", "NO", "NO", "f.sim", "p/"}, 2, "no display"},
        {{"Struttor"}, 2, "no display"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        const Run_Result r = Run_Program(dir, c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
    }
    // The help of one command and of all, on standard output.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"struttorc", "help"}, {"struttorc", "dump", "--help"}}) {
        const Run_Result r = Run_Program(dir, args);
        EXPECT_EQ(r.code, 0);
        EXPECT_NE(r.out.find("Usage: struttorc"), std::string::npos) << r.out;
    }
}

TEST(Command_Lines, List_Ports_Without_A_Display_As_Text_Or_Json)
{
    Temp_Dir dir;
    const std::string sim = dir / "sim port", other = dir / "other";
    const std::string extra = "CAN20958_EXTRA_PORTS=" + sim + ":" + other;
    for (bool json : {false, true}) {
        SCOPED_TRACE(json ? "--json" : "text");
        std::vector<std::string> args = {"CAN_20958_Update", "--list-ports"};
        if (json) args.push_back("--json");
        const pid_t pid = Start(dir, args, {extra});
        ASSERT_GT(pid, 0);
        EXPECT_EQ(Wait_Exit(pid, 60), 0);
        // The machine's own ports come first; the ports named in the environment end the list.
        const std::string out = Read_Bytes(dir / "out");
        if (json) {
            EXPECT_NE(out.find("{\"name\":\"" + sim + "\",\"display\":\"" + sim + "\",\"adapter\":null,\"path\":\"" + sim +
                               "\",\"stable\":\"" + sim + "\",\"usb\":false,\"extra\":true}\n"),
                      std::string::npos)
                << out;
        } else {
            // Name, adapter ("-": none known) and stable path, in columns as wide as the machine's ports need.
            const std::size_t at = out.find(sim + "  -");
            ASSERT_NE(at, std::string::npos) << out;
            const std::string line = out.substr(at, out.find('\n', at) - at);
            EXPECT_EQ(line.substr(line.size() - sim.size() - 2), "  " + sim) << line;
        }
        const std::string last = out.substr(out.rfind('\n', out.size() - 2) + 1);
        EXPECT_NE(last.find(other), std::string::npos) << out;
    }
}

TEST(Command_Lines, Struttor_Keeps_Everything_In_The_Chosen_Workspace_And_Saves_On_SIGTERM)
{
    Temp_Dir dir;
    const fs::path ws = dir / "my workspace";
    const pid_t pid = Start(dir, {"Struttor", "--workspace", ws.string()}, {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::is_directory(ws / "LANGUAGE") && std::chrono::steady_clock::now() < deadline
           && ::waitpid(pid, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(pid, SIGTERM);
    EXPECT_EQ(Wait_Exit(pid, 60), 0) << Read_Bytes(dir / "err");
    for (const char* f : {"MASTER", "PROJECTS", "LANGUAGE"})
        EXPECT_TRUE(fs::is_directory(ws / f)) << f;
    EXPECT_NE(Read_Bytes(ws / "Struttor.xml").find("<language>English</language>"), std::string::npos);

    // struttorc, asked for the same folder, names the same files.
    const Run_Result r = Run_Program(dir, {"struttorc", "--workspace", ws.string(), "workspace"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("workspace: " + ws.string() + " (chosen with --workspace)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("settings: " + (ws / "Struttor.xml").string() + "\n"), std::string::npos) << r.out;
}

// A second simulator on the link of a running one refuses it: the first keeps its link, and
// the link is free again once the first has ended.
TEST(Can_Sim, Refuses_A_Link_A_Running_Simulator_Holds)
{
    Temp_Dir dir;
    Simulator first(dir, {});
    ASSERT_TRUE(first.Ready());
    const fs::path held = fs::read_symlink(first.Port);
    const pid_t second = Spawn({std::string(BIN_DIR) + "/can_sim", "--link", first.Port}, dir / "second.out",
                               dir / "second.err");
    EXPECT_EQ(Wait_Exit(second, 30), 1);
    EXPECT_NE(Read_Bytes(dir / "second.err").find(first.Port + " is held by a running can_sim (process "),
              std::string::npos)
        << Read_Bytes(dir / "second.err");
    EXPECT_EQ(fs::read_symlink(first.Port), held);

    first.Stop();
    EXPECT_FALSE(fs::exists(fs::symlink_status(first.Port)));
    EXPECT_FALSE(fs::exists(first.Port + ".lock"));
    Simulator third(dir, {});
    EXPECT_TRUE(third.Ready());
}
