#pragma once
// What the block benchmark needs of its system: a simulated device to talk to, and the CPU
// time this process has used. On Linux it starts can_sim itself; Windows has no
// pseudo-terminal for can_sim, so there the device is a can_sim started outside on a COM port
// that wine maps to its pseudo-terminal (CAN20958_BENCH_PORT names the port).
#include <filesystem>
#include <string>

class Bench_Device {
public:
    // Starts (or finds) the device; `dir` is the benchmark's own scratch folder.
    explicit Bench_Device(const std::filesystem::path& dir);
    ~Bench_Device();
    Bench_Device(const Bench_Device&) = delete;
    Bench_Device& operator=(const Bench_Device&) = delete;

    std::string Port;         // what the link opens
    std::string Frame_Times;  // can_sim's record of the frames' arrival, empty when there is none
private:
    long long Sim = -1;
};

double Cpu_Seconds();
