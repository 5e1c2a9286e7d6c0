// Time per write and per read block against can_sim, next to the pauses the protocol
// prescribes, and the worker's CPU use while a transfer runs. From the arrival times that
// can_sim records: the shortest pause between two frames of a message (never below 10 ms)
// and the time from a message's first frame to its end frame, next to the sum of its pauses.
// Reads are checked against the device's memory, so a fast wrong read cannot pass for a result.
// Run: build/bin/bench_can_update   (starts and stops its own can_sim); under wine:
// tests/windows/bench_under_wine.sh
#include "Bench_Device.h"
#include "SerialLink.h"
#include "Text_Adapter.h"
#include "UUSB_CAN.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <sstream>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {
namespace fs = std::filesystem;

constexpr int Blocks = 20;
// 18 frames of a 144-character write message at 10 ms, plus 10 ms before the end frame.
constexpr double Prescribed_Write_Ms = 190;
// 2 frames of a 14-character read message at 10 ms, plus 10 ms.
constexpr double Prescribed_Read_Ms = 30;
constexpr std::uint32_t First_Data_Id = 0x22055000, End_Id = 0x220559FE;

// One frame on its way: when its write began and ended (the tool's view), or when it
// arrived (can_sim's view, both the same).
struct Frame_Time {
    double Start_Ms, End_Ms;
    std::uint32_t Id;
};

// The pauses between the frames of each message.
struct Line_Timing {
    double Shortest_Gap_Ms = std::numeric_limits<double>::infinity();  // between data frames: 10 ms
    int Gaps = 0, Short_Gaps = 0;                                        // short: under 10 ms
    double Shortest_End_Gap_Ms = std::numeric_limits<double>::infinity();  // last data frame to end frame: 20 ms
    double Message_Ms = 0, Prescribed_Ms = 0;                            // first frame to end frame, summed
    int Messages = 0;
};

// A gap runs from the end of one frame to the start of the next.
Line_Timing Timing_Of(const std::vector<Frame_Time>& frames)
{
    Line_Timing t;
    double first = 0, last_end = 0;
    int seen = 0;  // data frames of the current message seen in order
    for (const Frame_Time& f : frames) {
        if (f.Id == End_Id && seen > 0) {
            t.Shortest_End_Gap_Ms = std::min(t.Shortest_End_Gap_Ms, f.Start_Ms - last_end);
            t.Message_Ms += f.Start_Ms - first;
            t.Prescribed_Ms += Frame_Pause_Ms * (seen + 1);
            ++t.Messages;
            seen = 0;
        } else if (f.Id >= First_Data_Id && f.Id < End_Id && (f.Id - First_Data_Id) % 8 == 0) {
            std::uint32_t k = (f.Id - First_Data_Id) / 8;
            if (k == 0) {
                first = f.Start_Ms;
                seen = 1;
            } else if (seen == static_cast<int>(k)) {
                double gap = f.Start_Ms - last_end;
                t.Shortest_Gap_Ms = std::min(t.Shortest_Gap_Ms, gap);
                ++t.Gaps;
                t.Short_Gaps += gap < Frame_Pause_Ms;
                ++seen;
            } else {
                seen = 0;  // a message seen only in part
            }
            last_end = f.End_Ms;
        }
    }
    return t;
}

std::uint32_t Frame_Id(std::string_view line) { return static_cast<std::uint32_t>(std::stoul(std::string(line.substr(12, 8)), nullptr, 16)); }

// can_sim's record: "<microseconds> <identifier>" per frame line received, on the same
// monotonic clock as steady_clock here.
std::vector<Frame_Time> Arrivals(const std::string& record)
{
    std::vector<Frame_Time> frames;
    std::istringstream in(record);
    long long us = 0;
    std::string id;
    while (in >> us >> id) frames.push_back({us / 1000.0, us / 1000.0, static_cast<std::uint32_t>(std::stoul(id, nullptr, 16))});
    return frames;
}

// The serial link, noting when each frame's write began and ended.
class Timed_Link : public SerialLink {
public:
    int Write(const char* data, std::size_t count) override
    {
        double start = Now_Ms();
        int n = SerialLink::Write(data, count);
        std::string_view line(data, count);
        if (line.starts_with("SEND_PACKET=") && count >= 20) {
            std::lock_guard lock(Frames_Lock);
            Frames.push_back({start, Now_Ms(), Frame_Id(line)});
        }
        return n;
    }
    std::vector<Frame_Time> Take()
    {
        std::lock_guard lock(Frames_Lock);
        return std::exchange(Frames, {});
    }

private:
    static double Now_Ms()
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    std::mutex Frames_Lock;
    std::vector<Frame_Time> Frames;
};

// How much later than the end of its write can_sim read each frame, at most: the part of
// the "line" figures that is the simulator's own scheduling, not the tool's pacing.
double Latest_Arrival_Ms(const std::vector<Frame_Time>& sent, const std::vector<Frame_Time>& arrived)
{
    double latest = 0;
    if (sent.size() != arrived.size()) return -1;  // not the same frames: nothing to compare
    for (std::size_t i = 0; i < sent.size(); ++i) latest = std::max(latest, arrived[i].Start_Ms - sent[i].End_Ms);
    return latest;
}

void Report(benchmark::State& state, const char* side, const Line_Timing& t)
{
    if (t.Messages == 0) return;
    const std::string s = side;
    state.counters[s + "_min_gap_ms"] = t.Shortest_Gap_Ms;
    state.counters[s + "_short_gaps"] = t.Short_Gaps;
    state.counters[s + "_min_end_gap_ms"] = t.Shortest_End_Gap_Ms;
    state.counters[s + "_frames_ms_per_block"] = t.Message_Ms / t.Messages;
    state.counters[s + "_over_pct"] = 100 * (t.Message_Ms / t.Prescribed_Ms - 1);
}

struct Session {
    Bench_Device Device;
    const fs::path& Dir = Device.Dir;
    const std::string& Image = Device.Image;  // what the device holds in its parameter area from the start
    RealPacer Pacer;
    Timed_Link* Link = nullptr;
    std::unique_ptr<TUSB_CAN> Worker;

    explicit Session(Bench_Adapter adapter) : Device(adapter)
    {
        auto link = std::make_unique<Timed_Link>();
        Link = link.get();
        Worker = std::make_unique<TUSB_CAN>(std::make_unique<Text_Adapter>(std::move(link), Pacer), Pacer);
        Worker->Start(Device.Port);
        const Open_Outcome open = Worker->Wait_Opened(5000);
        if (!open.Opened) throw std::runtime_error(open.Error);
        if (!Worker->StartSearch(8).Started()) throw std::runtime_error("the search did not start");
        Worker->Wait_Idle(60000);
        if (Worker->Result().Found_Index != 8) throw std::runtime_error("can_sim did not answer");
    }
    // The worker lets go of the port before the device goes.
    ~Session() { Worker.reset(); }
};

Session& The_Session(Bench_Adapter adapter)
{
    static Session quick(Bench_Adapter::Quick);
    if (adapter == Bench_Adapter::Quick) return quick;
    static Session slow(Bench_Adapter::Slow);
    return slow;
}

enum class Kind { Write, Read, Read_Twice };

void Transfer(benchmark::State& state, Kind kind, Bench_Adapter adapter = Bench_Adapter::Quick)
{
    const bool write = kind == Kind::Write;
    Session& s = The_Session(adapter);
    TUSB_CAN& w = *s.Worker;
    double wall = 0, cpu = 0;
    int blocks = 0;
    const std::string& frame_times = s.Device.Frame_Times;
    const auto frames_before = !frame_times.empty() && fs::exists(frame_times) ? fs::file_size(frame_times) : 0;
    s.Link->Take();
    for (auto _ : state) {
        std::uint32_t size = Blocks * 64 - 1;
        const std::string file = (s.Dir / (write ? "image.bin" : "copy.bin")).string();
        double cpu0 = Cpu_Seconds();
        auto t0 = std::chrono::steady_clock::now();
        const Start_Result started =
            write ? w.StartFileWrite(ImageKind::Parameters, file)
                  : w.StartFileRead(ImageKind::Parameters, file, size,
                                    kind == Kind::Read_Twice ? BlockReads::Twice : BlockReads::Once);
        if (!started.Started()) {
            state.SkipWithError("transfer did not start");
            break;
        }
        w.Wait_Idle(600000);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const Request_Result result = w.Result();
        if (!result.Ok()) {
            state.SkipWithError(result.Reason.c_str());
            break;
        }
        if (!write) {
            std::ifstream copy(file, std::ios::binary);
            std::string bytes(std::istreambuf_iterator<char>(copy), {});
            if (bytes.compare(0, s.Image.size(), s.Image) != 0) {
                state.SkipWithError("the bytes read differ from the device's memory");
                break;
            }
        }
        state.SetIterationTime(seconds / result.Blocks);
        wall += seconds;
        cpu += Cpu_Seconds() - cpu0;
        blocks += result.Blocks;
    }
    if (blocks == 0) return;
    double per_block_ms = wall * 1000 / blocks;
    double prescribed = write ? Prescribed_Write_Ms : kind == Kind::Read_Twice ? 2 * Prescribed_Read_Ms : Prescribed_Read_Ms;
    state.counters["ms_per_block"] = per_block_ms;
    state.counters["prescribed_ms"] = prescribed;
    state.counters["overhead_ms"] = per_block_ms - prescribed;
    state.counters["worker_cpu_pct"] = 100 * cpu / wall;

    // "sent": from the end of one frame's write to the start of the next, what the tool
    // controls. "line": arrival at can_sim, which also holds the simulator's own lateness in
    // reading (on a busy machine a frame read late makes the next gap look short).
    const std::vector<Frame_Time> sent = s.Link->Take();
    Report(state, "sent", Timing_Of(sent));
    if (frame_times.empty()) return;
    std::ifstream in(frame_times);
    in.seekg(static_cast<std::streamoff>(frames_before));
    const std::vector<Frame_Time> arrived = Arrivals(std::string(std::istreambuf_iterator<char>(in), {}));
    Report(state, "line", Timing_Of(arrived));
    state.counters["line_latest_read_ms"] = Latest_Arrival_Ms(sent, arrived);
}

void BM_WriteBlock(benchmark::State& state) { Transfer(state, Kind::Write); }
void BM_ReadBlock(benchmark::State& state) { Transfer(state, Kind::Read); }
// Each block read twice and compared, as for an area that has no checksum of its own.
void BM_ReadBlockTwice(benchmark::State& state) { Transfer(state, Kind::Read_Twice); }
// An adapter that reports the 16 answer frames 12 to 20 ms apart: the answer itself takes
// about 250 ms, and no answer may be cut or mixed with another.
void BM_ReadBlockSlowAdapter(benchmark::State& state) { Transfer(state, Kind::Read, Bench_Adapter::Slow); }

BENCHMARK(BM_WriteBlock)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBlock)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBlockTwice)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBlockSlowAdapter)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
