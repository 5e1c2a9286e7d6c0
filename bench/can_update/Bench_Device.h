#pragma once
// The simulated device the block benchmark talks to, and the CPU time this process has used.
// On Linux the benchmark starts can_sim itself. Windows has no pseudo-terminal for can_sim, so
// under wine can_sim is started outside (tests/windows/bench_under_wine.sh) on pseudo-terminals
// that COM ports of the wine prefix lead to; the environment names them and the image loaded:
// CAN20958_BENCH_PORT (quick adapter), CAN20958_BENCH_SLOW_PORT, CAN20958_BENCH_IMAGE.
#include <filesystem>
#include <string>

// The adapter can_sim plays: a quick one, or a slow one that reports the device's frames 12 to
// 20 ms apart.
enum class Bench_Adapter { Quick, Slow };

class Bench_Device {
public:
    explicit Bench_Device(Bench_Adapter adapter);
    ~Bench_Device();
    Bench_Device(const Bench_Device&) = delete;
    Bench_Device& operator=(const Bench_Device&) = delete;

    std::filesystem::path Dir;  // the session's own folder; image.bin in it holds Image
    std::string Image;          // what the device holds in its parameter area from the start
    std::string Port;           // what the link opens
    std::string Frame_Times;    // can_sim's record of the frames' arrival; empty when on another clock

private:
    long long Sim = -1;
};

double Cpu_Seconds();
