// The update tool as a busy line treats it: a signal in the middle of a run, a reader that quits,
// a pipe nobody reads, a tool killed outright; real processes against can_sim.
#include "Json_Lines.h"
#include "Programs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Le32(std::uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

// The files of an update, a device that holds them (for --verify and --read), and a temporary
// folder of the test's own, which the tool inherits.
struct Bench {
    Temp_Dir Dir;
    Scoped_Temp_Folder Tmp{Dir / "tmp"};
    std::string Firmware = Dir / "fw.sim", Project = Dir / "proj/";
    const std::string Fw;
    // 21 blocks by default: long enough to be cut in the middle.
    explicit Bench(std::size_t firmware_bytes = 64 * 20) : Fw(Pattern_Bytes(firmware_bytes, 1))
    {
        Write_Bytes(Firmware, Fw);
        fs::create_directory(Dir.Path / "proj");
        Write_Bytes(Project + "bank_PG.bin", Parameter_Image(3));
        Write_Bytes(Project + "bank_Polls.bin", Pattern_Bytes(96, 3));
    }
    std::vector<std::string> Loaded_Device()
    {
        std::uint32_t sum = 0;
        for (char c : Fw) sum += static_cast<unsigned char>(c);
        Write_Bytes(Dir / "record.bin", Le32(0x8000) + Le32(0x8000 + static_cast<std::uint32_t>(Fw.size())) + Le32(sum));
        return {"--load", "8000:" + Firmware, "--load", "78100:" + Dir / "record.bin", "--load",
                "68000:" + Project + "bank_PG.bin", "--load", "50000:" + Project + "bank_Polls.bin"};
    }
    std::vector<std::string> Tool(const std::string& mode, std::vector<std::string> args) const
    {
        args.insert(args.begin(), {std::string(BIN_DIR) + "/CAN_20958_Update", mode});
        args.insert(args.end(), {"--workspace", Dir / "ws"});
        return args;
    }
    int Copies_In(const std::string& folder) const
    {
        int n = 0;
        for (auto& e : fs::directory_iterator(folder)) n += e.path().extension() == ".b79";
        return n;
    }
    // No read-back copy and no read in progress left, beside the files or in the temporary folder.
    bool No_Copy_Anywhere() const
    {
        for (auto& e : fs::recursive_directory_iterator(Dir.Path)) {
            const std::string name = e.path().filename().string();
            if (e.path().extension() == ".b79" || name.rfind("can20958_", 0) == 0) {
                ADD_FAILURE() << "left behind: " << e.path();
                return false;
            }
        }
        return true;
    }
    std::vector<QJsonObject> Log() const
    {
        std::string error;
        auto lines = Json_Objects(Read_Bytes(Dir / "ws/LOG/updates.jsonl"), error);
        EXPECT_EQ(error, "");
        return lines;
    }
};

// Starts the tool with its standard output going into `out_fd` (which the caller keeps).
pid_t Spawn_To(const std::vector<std::string>& args, int out_fd, const std::string& err)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Reads `fd` until `lines` line ends have come (or it ends, or 60 s pass), then closes it: a
// reader such as head that has what it wanted.
void Read_Lines_And_Quit(int fd, int lines)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (lines > 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char c;
        const ssize_t n = ::read(fd, &c, 1);
        if (n == 0) break;
        if (n == 1 && c == '\n') --lines;
    }
    ::close(fd);
}
}

TEST(Signals_And_Pipes, ReaderThatQuitsNeverCutsTheFlash)
{
    const struct {
        const char* Name;
        std::vector<std::string> Options;
        bool Trace;  // the reader reads the trace, not the standard output
        int Lines;
        const char* Warning;
    } cases[] = {
        {"--batch | head -3", {}, false, 3, "Cannot write to the standard output"},
        {"--batch --json | head -2", {"--json"}, false, 2, "Cannot write to the standard output"},
        {"--trace to a reader that quits", {}, true, 1, "Cannot write the trace file "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Bench b(300);
        Simulator sim(b.Dir, {});
        ASSERT_TRUE(sim.Ready());
        std::vector<std::string> args = b.Tool("--batch", {sim.Port, "8", "FW", "FR", "NO", "NO", b.Firmware, b.Project});
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        int reader = -1, out = -1;
        if (c.Trace) {
            ASSERT_EQ(::mkfifo((b.Dir / "trace").c_str(), 0600), 0);
            reader = ::open((b.Dir / "trace").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            out = ::open((b.Dir / "tool.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            args.insert(args.end(), {"--trace", b.Dir / "trace"});
        } else {
            int ends[2];
            ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
            reader = ends[0];
            out = ends[1];
        }
        ASSERT_GE(reader, 0);
        const pid_t pid = Spawn_To(args, out, b.Dir / "tool.err");
        ::close(out);
        ASSERT_GT(pid, 0);
        Read_Lines_And_Quit(reader, c.Lines);
        const int code = Wait_Exit(pid, 120);
        const std::string summary = sim.Stop();
        const std::string err = Read_Bytes(b.Dir / "tool.err");
        EXPECT_EQ(code, 0) << err;
        EXPECT_TRUE(Contains(err, std::string("WARNING : ") + c.Warning)) << err;
        // The whole firmware and its record are in, and were read back (after the record was
        // read to compare).
        EXPECT_EQ(Read_Bytes(b.Dir / "dump/region_008000.bin"), b.Fw + std::string(20, '\0'));
        EXPECT_TRUE(Contains(summary, "record start=0x00008000 end=0x0000812C")) << summary;
        EXPECT_TRUE(Contains(summary, "reads 6\nwrites 6\n")) << summary;
        const std::vector<QJsonObject> log = b.Log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(Number(log[0], "exit_code"), 0);
        const QJsonArray warnings = log[0].value("warnings").toArray();
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(Contains(warnings[0].toString().toStdString(), c.Warning));
    }
}

TEST(Signals_And_Pipes, SignalStopsAfterTheBlockInHandCleansUpAndSaysWhatTheDeviceHolds)
{
    const struct {
        const char* Name;
        int Signal;
        const char* Signal_Name;
        const char* Mode;
        const char* Marker;  // the output line after which the signal comes
        int App_Starts;
        const char* Note;
    } cases[] = {
        {"update, in the firmware write", SIGINT, "SIGINT", "--batch", "PROGRESS : 10%", 0,
         "NOTE : The firmware was not written and verified completely: the device stays in its boot loader"},
        {"update, in the read-back", SIGTERM, "SIGTERM", "--batch", "FIRMWARE : Read in Progress...", 0,
         "NOTE : The firmware was not written and verified completely: the device stays in its boot loader"},
        {"verify, in the firmware", SIGHUP, "SIGHUP", "--verify", "FIRMWARE : Read in Progress...", 1,
         "NOTE : Stopped: nothing was written to the device, and its application was started again."},
        {"read, in the parameter image", SIGINT, "SIGINT", "--read", "PROJECT : Read in Progress...", 1,
         "NOTE : Stopped: nothing was written to the device, and its application was started again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Bench b;
        const std::string mode = c.Mode;
        Simulator sim(b.Dir, mode == "--batch" ? std::vector<std::string>{} : b.Loaded_Device());
        ASSERT_TRUE(sim.Ready());
        const std::vector<std::string> args =
            mode == "--batch"    ? std::vector<std::string>{sim.Port, "8", "FW", "FR", "PW", "PR", b.Firmware, b.Project}
            : mode == "--verify" ? std::vector<std::string>{sim.Port, "8", b.Firmware, b.Project}
                                 : std::vector<std::string>{sim.Port, "8", b.Dir / "out/"};
        const pid_t pid = Spawn(b.Tool(c.Mode, args), b.Dir / "tool.out", b.Dir / "tool.err");
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(Wait_For_Text(b.Dir / "tool.out", c.Marker, pid, 60)) << Read_Bytes(b.Dir / "tool.out");
        if (std::string(c.Marker) == "FIRMWARE : Read in Progress..." && mode == "--batch") {
            // The read-back copy is in the temporary folder, not beside the firmware.
            EXPECT_EQ(b.Copies_In(b.Dir / "tmp"), 1);
            EXPECT_EQ(b.Copies_In(b.Dir.Path.string()), 0);
        }
        ::kill(pid, c.Signal);
        const int status = Wait_Status(pid, 60);
        const std::string summary = sim.Stop();
        const std::string out = Read_Bytes(b.Dir / "tool.out");
        ASSERT_TRUE(status >= 0 && WIFEXITED(status)) << "ended by a signal or not at all\n" << out;
        EXPECT_EQ(WEXITSTATUS(status), 6) << out << Read_Bytes(b.Dir / "tool.err");
        EXPECT_TRUE(Contains(out, std::string("STOPPING : ") + c.Signal_Name + ": the run stops after the block in hand"))
            << out;
        EXPECT_TRUE(Contains(out, c.Note)) << out;
        EXPECT_TRUE(Contains(out, std::string("STOPPED : ") + c.Signal_Name + " stopped the run (exit code 6).\n")) << out;
        EXPECT_TRUE(Contains(summary, "app_starts " + std::to_string(c.App_Starts) + "\n")) << summary;
        EXPECT_TRUE(b.No_Copy_Anywhere());
        EXPECT_FALSE(fs::exists(b.Dir / "out"));
        const std::vector<QJsonObject> log = b.Log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(Number(log[0], "exit_code"), 6);
        EXPECT_EQ(Text(log[0], "stopped_by"), c.Signal_Name);
    }
}

TEST(Signals_And_Pipes, SecondSignalEndsAtOnceAndAKilledToolLeavesThePortFree)
{
    Bench b;
    Simulator sim(b.Dir, {});
    ASSERT_TRUE(sim.Ready());
    const pid_t pid = Spawn(b.Tool("--batch", {sim.Port, "8", "FW", "NO", "NO", "NO", b.Firmware, b.Project}),
                            b.Dir / "tool.out", b.Dir / "tool.err");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(Wait_For_Text(b.Dir / "tool.out", "PROGRESS : 10%", pid, 60)) << Read_Bytes(b.Dir / "tool.out");
    ::kill(pid, SIGINT);
    EXPECT_TRUE(Wait_For_Text(b.Dir / "tool.out", "STOPPING : SIGINT", pid, 60)) << Read_Bytes(b.Dir / "tool.out");
    ::kill(pid, SIGINT);
    const int status = Wait_Status(pid, 60);
    ASSERT_TRUE(status >= 0 && WIFSIGNALED(status)) << Read_Bytes(b.Dir / "tool.out");
    EXPECT_EQ(WTERMSIG(status), SIGINT);

    // Nothing of the killed tool holds the port: neither a lock nor the terminal's exclusive flag,
    // which would keep out every later run of a user other than root.
    const int port = ::open(sim.Port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(port, 0);
    int exclusive = -1;
    EXPECT_EQ(::ioctl(port, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    EXPECT_EQ(::flock(port, LOCK_EX | LOCK_NB), 0);
    ::close(port);

    // The port is free for the next run, which finishes the job.
    const Tool_Result r = Run_Update_Tool(b.Dir, {sim.Port, "8", "FW", "FR", "NO", "NO", b.Firmware, b.Project});
    EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    EXPECT_FALSE(Contains(r.Err, "in use by another program")) << r.Err;
}

TEST(Signals_And_Pipes, TraceIntoAPipeNobodyReadsIsRefusedBeforeThePortIsOpened)
{
    Bench b;
    ASSERT_EQ(::mkfifo((b.Dir / "trace").c_str(), 0600), 0);
    Simulator sim(b.Dir, {});
    ASSERT_TRUE(sim.Ready());
    const Tool_Result r = Run_Update_Tool(
        b.Dir, {sim.Port, "8", "FW", "NO", "NO", "NO", b.Firmware, b.Project, "--trace", b.Dir / "trace"}, 30);
    sim.Stop();
    EXPECT_EQ(r.Code, 2) << r.Out << r.Err;
    EXPECT_TRUE(Contains(r.Err, "Cannot write the trace file " + b.Dir / "trace" + ": no process reads the pipe")) << r.Err;
    EXPECT_EQ(Read_Bytes(b.Dir / "sim.log"), "");
}

TEST(Signals_And_Pipes, LogThatIsAFifoOrADeviceNeitherHoldsNorFloodsTheTool)
{
    // The log is read back for the rate a device last answered at, before the port is opened;
    // the port here does not exist, so each run ends right after that (exit 3). The tool runs
    // with its memory capped, so that a read without a bound ends it instead of the machine.
    const struct {
        const char* Name;
        const char* Log;        // --log FILE; "" for the workspace's LOG/updates.jsonl
        const char* Workspace;  // what the workspace's log is: "fifo", a link to this, or nothing
        const char* Why;
    } cases[] = {
        {"--log on a FIFO nobody writes to", "fifo", "", "no process reads the pipe"},
        {"--log /dev/zero", "/dev/zero", "", "not a regular file or a pipe"},
        {"--log /dev/full", "/dev/full", "", "not a regular file or a pipe"},
        {"the workspace's log a FIFO", "", "fifo", "no process reads the pipe"},
        {"the workspace's log a link to /dev/zero", "", "/dev/zero", "not a regular file or a pipe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Bench b;
        fs::create_directories(b.Dir / "ws/LOG");
        ASSERT_EQ(::mkfifo((b.Dir / "fifo").c_str(), 0600), 0);
        const std::string workspace_log = b.Dir / "ws/LOG/updates.jsonl";
        if (std::string(c.Workspace) == "fifo") { ASSERT_EQ(::mkfifo(workspace_log.c_str(), 0600), 0); }
        else if (*c.Workspace) { ASSERT_EQ(::symlink(c.Workspace, workspace_log.c_str()), 0); }
        std::vector<std::string> args = b.Tool("--verify", {b.Dir / "no_port", "8", "-", b.Project});
        const std::string log = std::string(c.Log) == "fifo" ? b.Dir / "fifo" : std::string(c.Log);
        if (!log.empty()) args.insert(args.end(), {"--log", log});
        args.insert(args.begin(), {"/bin/sh", "-c", "ulimit -v 4000000 && exec \"$@\"", "sh"});
        const pid_t pid = Spawn(args, b.Dir / "tool.out", b.Dir / "tool.err");
        ASSERT_GT(pid, 0);
        const int status = Wait_Status(pid, 30);
        const std::string err = Read_Bytes(b.Dir / "tool.err");
        if (status < 0 || !WIFEXITED(status)) {
            ADD_FAILURE() << "held, ended by a signal or killed\n" << err;
            continue;
        }
        EXPECT_EQ(WEXITSTATUS(status), 3) << err;
        const std::string shown = log.empty() ? workspace_log : log;
        EXPECT_TRUE(Contains(err, "WARNING : Cannot write the log " + shown + ": " + c.Why)) << err;
    }
}

TEST(Signals_And_Pipes, SignalClosesTheAutomaticWindowAfterTheBlockInHand)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Bench b;
    Simulator sim(b.Dir, {});
    ASSERT_TRUE(sim.Ready());
    std::vector<std::string> args = b.Tool("--batch", {sim.Port, "8", "FW", "FR", "PW", "PR", b.Firmware, b.Project});
    args.erase(args.begin() + 1);  // the window, as the configurator starts it
    const pid_t pid = Spawn(args, b.Dir / "tool.out", b.Dir / "tool.err");
    ASSERT_GT(pid, 0);
    // The first frame of the firmware's second block has reached the device.
    ASSERT_TRUE(Wait_For_Text(b.Dir / "sim.log", "SEND_PACKET=220550003030303030343038", pid, 60))
        << Read_Bytes(b.Dir / "tool.err");
    ::kill(pid, SIGTERM);
    EXPECT_EQ(Wait_Exit(pid, 60), 0) << Read_Bytes(b.Dir / "tool.err");
    const std::string summary = sim.Stop();
    EXPECT_TRUE(Contains(summary, "app_starts 0\n")) << summary;
    EXPECT_TRUE(b.No_Copy_Anywhere());
    const std::vector<QJsonObject> log = b.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(Text(log[0], "mode"), "window");
    EXPECT_EQ(Number(log[0], "exit_code"), 6);
    const QJsonArray notes = log[0].value("notes").toArray();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(Contains(notes[0].toString().toStdString(), "the device stays in its boot loader"));
}
