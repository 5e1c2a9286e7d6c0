#include "Bench_Device.h"

#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

Bench_Device::Bench_Device(const std::filesystem::path& dir)
{
    Port = (dir / "port").string();
    Frame_Times = (dir / "frames.txt").string();
    std::string sim = std::string(BIN_DIR) + "/can_sim";
    char* argv[] = {sim.data(), const_cast<char*>("--link"), Port.data(), const_cast<char*>("--frame-times"),
                    Frame_Times.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    posix_spawn(&pid, sim.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    Sim = pid;
    for (int i = 0; i < 2000 && !std::filesystem::exists(Port); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

Bench_Device::~Bench_Device()
{
    if (Sim > 0) {
        ::kill(static_cast<pid_t>(Sim), SIGTERM);
        ::waitpid(static_cast<pid_t>(Sim), nullptr, 0);
    }
}

double Cpu_Seconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
