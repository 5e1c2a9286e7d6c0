#include "Bench_Device.h"

#include <cstdlib>
#include <stdexcept>

#include <windows.h>

// The arrival times can_sim records are on Linux's clock, which is not this one: only the
// tool's own view ("sent") is reported here.
Bench_Device::Bench_Device(const std::filesystem::path&)
{
    const char* port = std::getenv("CAN20958_BENCH_PORT");
    if (!port || !*port)
        throw std::runtime_error("CAN20958_BENCH_PORT names no port: start can_sim and map a COM port to it "
                                 "(tests/windows/bench_under_wine.sh does both)");
    Port = std::string("\\\\.\\") + port;
}

Bench_Device::~Bench_Device() = default;

double Cpu_Seconds()
{
    FILETIME created, ended, kernel, user;
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
    const auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}
