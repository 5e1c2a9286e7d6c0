#pragma once
// Starting the real programs for whole-program tests: can_sim on a pseudo-terminal and
// CAN_20958_Update in batch mode. Waits are for the event, with generous bounds.
#include "../can_update_core/Test_Files.h"

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

inline pid_t Spawn(const std::vector<std::string>& args, const std::string& out, const std::string& err,
                   const std::string& in = "/dev/null")
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The wait status of the process's end, or -1 when it had to be killed after timeout_s.
inline int Wait_Status(pid_t pid, int timeout_s)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

// The exit code, or -1 when the process was ended by a signal or had to be killed after timeout_s.
inline int Wait_Exit(pid_t pid, int timeout_s)
{
    const int status = Wait_Status(pid, timeout_s);
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits until the file holds `text`; false after timeout_s or once `pid` has ended.
inline bool Wait_For_Text(const std::string& path, const std::string& text, pid_t pid, int timeout_s)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Read_Bytes(path).find(text) != std::string::npos) return true;
        siginfo_t ended{};  // looked at, not reaped: Wait_Status still gets the status
        if (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == pid)
            return Read_Bytes(path).find(text) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

struct Tool_Result {
    int Code;
    std::string Out, Err;
};

// The tool without a window: `mode` is --batch, --verify or --read. Its workspace is
// <dir>/ws, so that its log lands in <dir>/ws/LOG/updates.jsonl and never beside the program;
// standard input comes from `input` (a file of the lines to type, or nothing).
inline Tool_Result Run_Update_Tool(const Temp_Dir& dir, std::vector<std::string> args, int timeout_s = 120,
                                   const std::string& mode = "--batch", const std::string& input = "/dev/null")
{
    args.insert(args.begin(), {std::string(BIN_DIR) + "/CAN_20958_Update", mode});
    args.insert(args.end(), {"--workspace", dir / "ws"});
    pid_t pid = Spawn(args, dir / "tool.out", dir / "tool.err", input);
    int code = pid < 0 ? -2 : Wait_Exit(pid, timeout_s);
    return {code, Read_Bytes(dir / "tool.out"), Read_Bytes(dir / "tool.err")};
}

// The lines of the log that Run_Update_Tool's runs appended.
inline std::string Default_Log(const Temp_Dir& dir) { return dir / "ws/LOG/updates.jsonl"; }

// can_sim linked at <dir>/port, dumping into <dir>/dump when stopped.
class Simulator {
public:
    Simulator(const Temp_Dir& dir, std::vector<std::string> options) : Dir(dir), Port(dir / "port")
    {
        std::vector<std::string> args = {std::string(BIN_DIR) + "/can_sim", "--link", Port, "--dump", dir / "dump",
                                         "--log", dir / "sim.log"};
        args.insert(args.end(), options.begin(), options.end());
        Pid = Spawn(args, dir / "sim.out", dir / "sim.err");
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Pid > 0 && !std::filesystem::exists(Port) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~Simulator() { Stop(); }
    bool Ready() const { return Pid > 0 && std::filesystem::exists(Port); }

    // Stops the simulator; gives its summary of the device.
    std::string Stop()
    {
        if (Pid > 0) {
            ::kill(Pid, SIGTERM);
            Wait_Exit(Pid, 20);
            Pid = -1;
        }
        return Read_Bytes(Dir / "dump/summary.txt");
    }

    const Temp_Dir& Dir;
    std::string Port;

private:
    pid_t Pid = -1;
};
