// Whole updates against can_sim, timed: what skipping the images the device already holds saves,
// and what the scan saves by trying the adapter's last rate (or the image's) first.
//   Update_Runs: a 70000-byte firmware and both project images, written with read-back into an
//     empty device; the same again now that the device holds them; the same with one byte of the
//     firmware changed (firmware written, images skipped). Times in seconds and their ratios.
//   Scan: a device at 250000 bit/s found by a scan (time to "INIT : OK") without a log, with the
//     log of the run before, and without a log but with an image that names 250000 bit/s.
//   Read_And_Verify: the device of a full update read back into files with --read (every block
//     and the record read twice, as nothing else proves them) and compared with --verify (each
//     block read once and compared with its file), in seconds, and the ratio of the two.
// Every run must end with exit code 0 and the device must hold what was sent; each check that
// fails ends the benchmark with an error instead of a figure.
// Run: build/bin/bench_update_runs   (a few minutes: it starts its own can_sim)
#include "Programs.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {
using Clock = std::chrono::steady_clock;

constexpr std::size_t Firmware_Bytes = 70000;
constexpr std::uint32_t Requests = 20;

double Seconds_Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Files {
    Temp_Dir Dir;
    std::string Firmware = Dir / "zer20958.sim";
    std::string Project = Dir / "proj/";
    // The images name `rate` as their CAN bit rate (0: a number that is no rate of the list).
    explicit Files(std::uint32_t rate = 0)
    {
        Write_Bytes(Firmware, Pattern_Bytes(Firmware_Bytes, 9));
        std::filesystem::create_directory(Dir.Path / "proj");
        std::string pg = Parameter_Image(Requests);
        const std::uint32_t first = rate ? rate : 0x01010101u;
        for (int i = 0; i < 4; ++i) pg[i] = static_cast<char>(first >> (8 * i));
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < 2044; ++i) sum += static_cast<unsigned char>(pg[i]);
        for (int i = 0; i < 4; ++i) pg[2044 + i] = static_cast<char>(sum >> (8 * i));
        Write_Bytes(Project + "bank_PG.bin", pg);
        Write_Bytes(Project + "bank_Polls.bin", Pattern_Bytes(32 * Requests, 4));
    }
};

// One batch run; its time in seconds, or a negative number with the reason in `error`.
double Timed_Run(const Files& f, const Simulator& sim, std::vector<std::string> args, std::string& error)
{
    args.insert(args.begin(), {"--port", sim.Port, "--firmware", f.Firmware, "--project", f.Project});
    const Clock::time_point start = Clock::now();
    const Tool_Result r = Run_Update_Tool(f.Dir, args, 1800);
    const double s = Seconds_Since(start);
    if (r.Code != 0) {
        error = "exit code " + std::to_string(r.Code) + ": " + r.Out + r.Err;
        return -1;
    }
    return s;
}

std::string Writes_Of(const std::string& summary)
{
    const std::size_t at = summary.find("writes ");
    return at == std::string::npos ? "?" : summary.substr(at + 7, summary.find('\n', at) - at - 7);
}

void BM_Update_Runs(benchmark::State& state)
{
    for (auto _ : state) {
        Files f;
        Simulator sim(f.Dir, {});
        if (!sim.Ready()) return state.SkipWithError("can_sim did not start");
        std::string error;
        const std::vector<std::string> fixed = {"--bitrate", "250k", "--no-log"};
        const double full = Timed_Run(f, sim, fixed, error);
        if (full < 0) return state.SkipWithError(("full update: " + error).c_str());
        const double equal = Timed_Run(f, sim, fixed, error);
        if (equal < 0) return state.SkipWithError(("update of an equal device: " + error).c_str());
        std::string firmware = Read_Bytes(f.Firmware);
        firmware[Firmware_Bytes / 2] = static_cast<char>(firmware[Firmware_Bytes / 2] ^ 0x5A);
        Write_Bytes(f.Firmware, firmware);
        const double one_byte = Timed_Run(f, sim, fixed, error);
        if (one_byte < 0) return state.SkipWithError(("update with one byte changed: " + error).c_str());
        const std::string summary = sim.Stop();
        // The device holds the changed firmware: the last run did write it.
        if (Read_Bytes(f.Dir / "dump/region_008000.bin").substr(0, Firmware_Bytes) != firmware)
            return state.SkipWithError("the device does not hold the changed firmware");
        state.counters["full_s"] = full;
        state.counters["equal_s"] = equal;
        state.counters["one_byte_s"] = one_byte;
        state.counters["equal_to_full"] = equal / full;
        state.counters["one_byte_to_full"] = one_byte / full;
        state.counters["device_writes"] = std::stod(Writes_Of(summary));
        state.SetIterationTime(full + equal + one_byte);
    }
}

void BM_Read_And_Verify(benchmark::State& state)
{
    for (auto _ : state) {
        Files f;
        Simulator sim(f.Dir, {});
        if (!sim.Ready()) return state.SkipWithError("can_sim did not start");
        std::string error;
        if (Timed_Run(f, sim, {"--bitrate", "250k", "--no-log"}, error) < 0)
            return state.SkipWithError(("full update: " + error).c_str());
        Clock::time_point start = Clock::now();
        Tool_Result r = Run_Update_Tool(f.Dir, {"--port", sim.Port, "--bitrate", "250k", "--no-log", "--output",
                                                f.Dir / "out/"}, 1800, "--read");
        const double read = Seconds_Since(start);
        if (r.Code != 0) return state.SkipWithError(("read: exit code " + std::to_string(r.Code) + ": " + r.Out + r.Err).c_str());
        if (Read_Bytes(f.Dir / "out/firmware.bin") != Read_Bytes(f.Firmware) ||
            Read_Bytes(f.Dir / "out/bank_Polls.bin") != Read_Bytes(f.Project + "bank_Polls.bin"))
            return state.SkipWithError("the read did not give the files written");
        start = Clock::now();
        r = Run_Update_Tool(f.Dir, {"--port", sim.Port, "--bitrate", "250k", "--no-log", "--firmware", f.Firmware,
                                    "--project", f.Project}, 1800, "--verify");
        const double verify = Seconds_Since(start);
        if (r.Code != 0) return state.SkipWithError(("verify: exit code " + std::to_string(r.Code) + ": " + r.Out + r.Err).c_str());
        state.counters["read_s"] = read;
        state.counters["verify_s"] = verify;
        state.counters["read_to_verify"] = read / verify;
        state.SetIterationTime(read + verify);
    }
}

// Time from the start of a run to its "INIT : OK" line; the run is let finish.
double Time_To_Found(const Files& f, const Simulator& sim, std::string& error)
{
    std::vector<std::string> args = {std::string(BIN_DIR) + "/CAN_20958_Update", "--batch", "--port", sim.Port,
                                     "--project", f.Project, "--workspace", f.Dir / "ws"};
    const Clock::time_point start = Clock::now();
    const pid_t pid = Spawn(args, f.Dir / "scan.out", f.Dir / "scan.err");
    const bool found = pid > 0 && Wait_For_Text(f.Dir / "scan.out", "INIT : OK", pid, 600);
    const double s = Seconds_Since(start);
    const int code = pid > 0 ? Wait_Exit(pid, 600) : -1;
    if (!found || code != 0) {
        error = "exit code " + std::to_string(code) + ": " + Read_Bytes(f.Dir / "scan.out") + Read_Bytes(f.Dir / "scan.err");
        return -1;
    }
    return s;
}

void BM_Scan(benchmark::State& state)
{
    for (auto _ : state) {
        std::string error;
        Files f;  // images that name no rate of the list
        Simulator sim(f.Dir, {"--app-rate", "250000"});
        if (!sim.Ready()) return state.SkipWithError("can_sim did not start");
        const double no_log = Time_To_Found(f, sim, error);
        if (no_log < 0) return state.SkipWithError(("scan without a log: " + error).c_str());
        const double with_log = Time_To_Found(f, sim, error);
        if (with_log < 0) return state.SkipWithError(("scan with the log: " + error).c_str());
        sim.Stop();

        Files g(250000);  // a new workspace, so no log, but the image names the device's rate
        Simulator sim2(g.Dir, {"--app-rate", "250000"});
        if (!sim2.Ready()) return state.SkipWithError("can_sim did not start");
        const double from_image = Time_To_Found(g, sim2, error);
        if (from_image < 0) return state.SkipWithError(("scan with the image's rate: " + error).c_str());
        state.counters["no_log_s"] = no_log;
        state.counters["with_log_s"] = with_log;
        state.counters["from_image_s"] = from_image;
        state.SetIterationTime(no_log + with_log + from_image);
    }
}
}

BENCHMARK(BM_Update_Runs)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Scan)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Read_And_Verify)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
