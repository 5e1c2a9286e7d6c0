/*
 * Carries out the steps that verify and read runs share: opening the port, searching for the
 * device's bit rate, and reading the firmware record or an area into a file, all through the
 * worker. Each request is started on `Worker`, then `Wait` blocks through the host until the
 * worker is idle, then `Failed` or `Stop_Here` inspect the worker's failure and stop flags. Every
 * failure passes through `Failure`, which keeps only the first exit code, so the order of calls
 * decides `Outcome`. `Done` is called last to compute `Success` from INIT and the requested lines.
 */
#include "Reading_Run.h"

#include "Path_Text.h"
#include "Ports.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
// Opening a port takes milliseconds; a port that has not opened after 5 s is not going to.
constexpr int Open_Timeout_Ms = 5000;

// Shown at most once per loss, only when a line was caught in "Read in Progress...".
constexpr const char* Note_Link_Lost_Reading =
    "The link to the adapter failed while the device was read: it stays in its boot loader and its application "
    "is not started.";
}

bool Is_Regular_File(const std::string& path)
{
    std::error_code ec;
    // The `error_code` overload gives false for a missing or unreachable path instead of throwing.
    return std::filesystem::is_regular_file(Path_Of(path), ec);
}

std::string Read_All(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty string, the same as an empty file.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t Byte_Sum(std::string_view bytes)
{
    std::uint32_t sum = 0;
    // Each byte is taken as unsigned, so 0xFF adds 255, not -1; the sum wraps modulo 2^32.
    for (char c : bytes) sum += static_cast<unsigned char>(c);
    return sum;
}

std::uint32_t Le32(const std::uint8_t* at)
{
    // Little-endian: bytes 01 02 03 04 give 0x04030201; `at` must point to four readable bytes.
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

std::string Hex8(std::uint32_t v)
{
    char text[16];
    // "0x", eight digits and the terminator take 11 chars, within the 16 given.
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

std::string Record_Text(std::uint32_t start, std::uint32_t end, std::uint32_t sum)
{
    return "start " + Hex8(start) + ", end " + Hex8(end) + ", sum " + Hex8(sum);
}

void Reading_Run::Ended_By(const std::exception& e, Exit_Code code)
{
    // `Failure` keeps an earlier outcome; the error text and `Success` are set either way.
    Failure(code);
    R.Error = e.what();
    R.Success = false;
}

bool Reading_Run::Reach_Device()
{
    Worker.Start(Port_Device_Path(Port));
    const Open_Outcome open = Worker.Wait_Opened(Open_Timeout_Ms);
    if (!open.Opened) throw LinkError(open.Error);
    if (Worker.StartSearch(Index) != 1) throw std::runtime_error("The worker is busy");
    Wait();
    // A failed search ends here with the stopped-searching note; the run is marked stopped only if
    // a stop was requested.
    if (Worker.Failed) {  // stopped
        Stop_Here();
        Note(Note_Stopped_Searching);
        return false;
    }
    // A positive result is the bit-rate index that answered; zero or less means none did.
    if (Worker.SearchResult <= 0) {
        Failure(Exit_Code::No_Device);
        R.Init = Init_Status::Device_Not_Found;
        Show();
        return false;
    }
    R.Bit_Rate_Index = Worker.SearchResult;
    Host.Device_Found(R.Bit_Rate_Index);
    R.Init = Init_Status::OK;
    Show();
    Host.Pause(Found_Pause_Ms);
    return true;
}

void Reading_Run::Start_Application()
{
    Host.Pause(Start_Pause_Ms);
    Worker.GoToApplication();
}

void Reading_Run::Link_Lost(const std::string& reason)
{
    bool broken = false;
    // Only a line still in "Read in Progress..." goes to "Error", so a line already OK or failed
    // keeps its status, and the note appears only if one changed.
    for (Auto_Line line : {Auto_Line::Firmware, Auto_Line::Project}) {
        if (Step(line).Status != Step_Status::Reading) continue;
        Fail(line, Step_Status::Error, reason, Exit_Code::Link_Failed);
        broken = true;
    }
    if (broken) Note(Note_Link_Lost_Reading);
}

std::optional<Record_Bytes> Reading_Run::Read_Record(Auto_Line line)
{
    if (Worker.StartRecordRead() != 1) throw std::runtime_error("The worker is busy");
    Wait();
    // On failure no bytes are copied and the line is already marked.
    if (Failed(line)) return std::nullopt;
    Record_Bytes record{};
    std::copy(Worker.Header, Worker.Header + Record_Size, record.begin());
    return record;
}

bool Reading_Run::Read_Area(Auto_Line line, ImageKind kind, std::uint32_t size, const std::string& path,
                            BlockReads reads)
{
    Worker.FileName = path;
    // A refused start is reported as the output file not being created.
    if (Worker.StartFileRead(kind, size, reads) != 1) {
        Fail(line, Step_Status::Error, "Cannot create the file " + path);
        return false;
    }
    // Marked reading only once the request is accepted, so `Link_Lost` finds this line if the link
    // breaks during the transfer.
    Set(line, Step_Status::Reading);
    Wait();
    return !Failed(line);
}

bool Reading_Run::Failed(Auto_Line line)
{
    if (!Worker.Failed) return false;
    // Runs before `Fail`, so a stop records `Stopped` as the outcome ahead of `Step_Failed`.
    Stop_Here();
    Fail(line, Step_Status::Error, Worker.FailReason);
    return true;
}

bool Reading_Run::Stop_Here()
{
    if (!Worker.Stop_Requested()) return false;
    R.Stopped = true;
    Failure(Exit_Code::Stopped);
    return true;
}

void Reading_Run::Stopped_End()
{
    if (R.Stopped) Note(Note_Stopped_Nothing_Written);
}

Auto_Run_Result Reading_Run::Done(bool firmware, bool project)
{
    // Only a requested line must be exactly OK; "Skipped" does not count. With firmware requested
    // and OK and project not requested, the project status is ignored and Success depends on INIT
    // alone.
    R.Success = R.Init == Init_Status::OK && (!firmware || R.Firmware.Status == Step_Status::OK) &&
                (!project || R.Project.Status == Step_Status::OK);
    if (!R.Success) Failure(Exit_Code::Step_Failed);
    return R;
}

void Reading_Run::Note(const std::string& text)
{
    R.Notes.push_back(text);
    Host.Show_Note(text);
}

void Reading_Run::Fail(Auto_Line line, Step_Status status, const std::string& reason, Exit_Code code)
{
    // The reason is stored and sent to the host before `Set` repaints the line.
    Failure(code);
    Step(line).Reason = reason;
    Host.Step_Failed(line, reason);
    Set(line, status);
}
