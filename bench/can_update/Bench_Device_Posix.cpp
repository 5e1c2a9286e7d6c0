/*
 * Starts can_sim as a child process for one session, gives it a known image to load and waits for
 * its link to appear; the destructor stops it and removes the session's folder. Cpu_Seconds reads
 * this process's user plus system time.
 */
#include "Bench_Device.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

Bench_Device::Bench_Device(Bench_Adapter adapter)
    : Dir(fs::temp_directory_path() /
          ("bench_can_" + std::to_string(::getpid()) + (adapter == Bench_Adapter::Slow ? "_slow" : "")))
{
    fs::create_directories(Dir);
    // Bytes that change within a block and from block to block: a block read from the wrong
    // place, or frames in the wrong order, must not look right. 20 blocks of 64 bytes, less one.
    for (int i = 0; i < 20 * 64 - 1; ++i) Image += static_cast<char>(i * 7 + i / 64);
    std::ofstream(Dir / "image.bin", std::ios::binary) << Image;
    Port = (Dir / "port").string();
    Frame_Times = (Dir / "frames.txt").string();
    std::string sim = std::string(BIN_DIR) + "/can_sim";
    std::string load = "68000:" + (Dir / "image.bin").string();
    std::vector<char*> argv = {sim.data(), const_cast<char*>("--link"), Port.data(),
                               const_cast<char*>("--frame-times"), Frame_Times.data(), const_cast<char*>("--load"),
                               load.data()};
    if (adapter == Bench_Adapter::Slow) argv.insert(argv.end(), {const_cast<char*>("--frame-gap"), const_cast<char*>("12-20")});
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // can_sim's standard output goes to /dev/null so it does not mix with the benchmark's report.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    posix_spawn(&pid, sim.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Sim = pid;
    // can_sim creates Port itself; this waits up to 2000 × 10 ms, 20 s, and goes on even if it
    // never appears.
    for (int i = 0; i < 2000 && !fs::exists(Port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

Bench_Device::~Bench_Device()
{
    // SIGTERM, then waitpid reaps the child, so can_sim has exited before its folder is removed.
    if (Sim > 0) {
        ::kill(static_cast<pid_t>(Sim), SIGTERM);
        ::waitpid(static_cast<pid_t>(Sim), nullptr, 0);
    }
    std::error_code ec;
    fs::remove_all(Dir, ec);
}

double Cpu_Seconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Seconds and microseconds are summed apart: 1 s 600000 µs user plus 0 s 500000 µs system
    // gives 1 + 1.1 = 2.1.
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
