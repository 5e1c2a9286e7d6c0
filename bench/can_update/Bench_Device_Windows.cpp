/*
 * Uses a can_sim already running on COM ports named by the environment, and the image named there,
 * copying it into the session's folder; Frame_Times stays empty, so no arrival record is read.
 * Cpu_Seconds reads this process's kernel plus user time.
 */
#include "Bench_Device.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <windows.h>

namespace fs = std::filesystem;

namespace {
std::string Required(const char* name)
{
    const char* value = std::getenv(name);
    // An unset and an empty variable are both refused.
    if (!value || !*value)
        throw std::runtime_error(std::string(name) + " is not set: tests/windows/bench_under_wine.sh starts can_sim "
                                                     "on COM ports and sets it");
    return value;
}
}

// can_sim records arrivals on Linux's clock, which is not this one: only the tool's own view
// ("sent") is reported here.
Bench_Device::Bench_Device(Bench_Adapter adapter)
    : Dir(fs::temp_directory_path() / ("bench_can_" + std::to_string(::GetCurrentProcessId()) +
                                       (adapter == Bench_Adapter::Slow ? "_slow" : "")))
{
    fs::create_directories(Dir);
    Port = "\\\\.\\" + Required(adapter == Bench_Adapter::Slow ? "CAN20958_BENCH_SLOW_PORT" : "CAN20958_BENCH_PORT");
    std::ifstream image(Required("CAN20958_BENCH_IMAGE"), std::ios::binary);
    Image.assign(std::istreambuf_iterator<char>(image), {});
    // A missing or unreadable file reads as empty, so both cases end here.
    if (Image.empty()) throw std::runtime_error("CAN20958_BENCH_IMAGE names no image");
    std::ofstream(Dir / "image.bin", std::ios::binary) << Image;
}

Bench_Device::~Bench_Device()
{
    std::error_code ec;
    fs::remove_all(Dir, ec);
}

double Cpu_Seconds()
{
    FILETIME created, ended, kernel, user;
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
    const auto seconds = [](const FILETIME& t) {
        // FILETIME counts 100 ns ticks in two 32-bit halves: 25000000 ticks is 2.5 s.
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}
