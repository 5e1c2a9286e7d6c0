// Time per write and per read block against can_sim, next to the pauses the protocol
// prescribes, and the worker's CPU use while a transfer runs.
// Run: build/bin/bench_can_update   (starts and stops its own can_sim)
#include "SerialLink.h"
#include "UUSB_CAN.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr int Blocks = 20;
// 18 frames of a 144-character write message at 10 ms, plus 10 ms before the end frame.
constexpr double Prescribed_Write_Ms = 190;
// 2 frames of a 14-character read message at 10 ms, plus 10 ms.
constexpr double Prescribed_Read_Ms = 30;

double Cpu_Seconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Session {
    fs::path Dir = fs::temp_directory_path() / ("bench_can_" + std::to_string(::getpid()));
    pid_t Sim = -1;
    RealPacer Pacer;
    std::unique_ptr<TUSB_CAN> Worker;

    Session()
    {
        fs::create_directories(Dir);
        std::string port = (Dir / "port").string();
        std::string sim = std::string(BIN_DIR) + "/can_sim";
        char* argv[] = {sim.data(), const_cast<char*>("--link"), port.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn(&Sim, sim.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        for (int i = 0; i < 2000 && !fs::exists(port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Worker = std::make_unique<TUSB_CAN>(std::make_unique<SerialLink>(), Pacer);
        Worker->Start(port);
        if (Worker->Wait_Opened(5000) != 1) throw std::runtime_error(Worker->OpenError);
        Worker->StartSearch(8);
        Worker->Wait_Idle(60000);
        if (Worker->SearchResult != 8) throw std::runtime_error("can_sim did not answer");
        std::ofstream(Dir / "image.bin", std::ios::binary) << std::string(Blocks * 64 - 1, '\x5A');
    }
    ~Session()
    {
        Worker.reset();
        if (Sim > 0) {
            ::kill(Sim, SIGTERM);
            ::waitpid(Sim, nullptr, 0);
        }
        fs::remove_all(Dir);
    }
};

Session& The_Session()
{
    static Session session;
    return session;
}

void Transfer(benchmark::State& state, bool write)
{
    Session& s = The_Session();
    TUSB_CAN& w = *s.Worker;
    double wall = 0, cpu = 0;
    int blocks = 0;
    for (auto _ : state) {
        std::uint32_t size = Blocks * 64 - 1;
        w.FileName = (s.Dir / (write ? "image.bin" : "copy.bin")).string();
        double cpu0 = Cpu_Seconds();
        auto t0 = std::chrono::steady_clock::now();
        int started = write ? w.StartFileWrite(ImageKind::Parameters, size) : w.StartFileRead(ImageKind::Parameters, size);
        if (started != 1) {
            state.SkipWithError("transfer did not start");
            break;
        }
        w.Wait_Idle(600000);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (w.Failed) {
            state.SkipWithError(w.FailReason.c_str());
            break;
        }
        state.SetIterationTime(seconds / w.BlockCount);
        wall += seconds;
        cpu += Cpu_Seconds() - cpu0;
        blocks += w.BlockCount;
    }
    if (blocks == 0) return;
    double per_block_ms = wall * 1000 / blocks;
    double prescribed = write ? Prescribed_Write_Ms : Prescribed_Read_Ms;
    state.counters["ms_per_block"] = per_block_ms;
    state.counters["prescribed_ms"] = prescribed;
    state.counters["overhead_ms"] = per_block_ms - prescribed;
    state.counters["worker_cpu_pct"] = 100 * cpu / wall;
}

void BM_WriteBlock(benchmark::State& state) { Transfer(state, true); }
void BM_ReadBlock(benchmark::State& state) { Transfer(state, false); }

BENCHMARK(BM_WriteBlock)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBlock)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
