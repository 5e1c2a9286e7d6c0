#include "Auto_Run.h"

#include "Compare_Files.h"
#include "Ports.h"
#include "Update_Checks.h"

#include <chrono>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
constexpr int Open_Timeout_Ms = 5000;

struct Line_Text {
    const char* Text;
    Rgb Colour;
};
constexpr Rgb Black{0, 0, 0}, Lime{0, 255, 0}, Red{255, 0, 0}, Grey{128, 128, 128}, Green{0, 128, 0},
    Blue{0, 0, 255};

Line_Text Lookup(Auto_Line line, int code)
{
    if (line == Auto_Line::Init) {
        switch (code) {
        case 0: return {"Waiting...", Black};
        case 1: return {"OK", Lime};
        case 2: return {"Device Not Found", Red};
        default: return {"", Black};
        }
    }
    switch (code) {
    case 0: return {"Not Used", Grey};
    case 1: return {"Waiting...", Black};
    case 2: return {"OK", Lime};
    case 3: return {"Write in Progress...", Green};
    case 4: return {"Read in Progress...", Blue};
    case 5: return {"Error", Red};
    case 6: return {"Error After Read", Red};
    case 7: return {line == Auto_Line::Firmware ? "File Firmware not found" : "File Project not found", Red};
    default: return {"", Black};
    }
}

bool Is_File(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

class Run {
public:
    Run(const UpdateArgs& a, TUSB_CAN& w, Auto_Run_Host& h) : Args(a), Worker(w), Host(h) {}

    Auto_Run_Result Go()
    {
        R.Firmware = Args.DoFirmwareWrite ? 1 : 0;
        R.Project = Args.DoProjectWrite ? 1 : 0;
        Show();
        if (!Files_Pass()) {
            Host.Show_Note(Note_Nothing_Sent);
            return Done();
        }

        Worker.Start(Port_Device_Path(Args.PortArg));
        if (!Worker.Wait_Opened(Open_Timeout_Ms))
            throw std::runtime_error(Worker.OpenError.empty()
                                         ? "Cannot open serial port " + Worker.DeviceName
                                         : Worker.OpenError);

        if (Worker.StartSearch(Args.CanIndexArg) != 1) throw std::runtime_error("The worker is busy");
        Wait();
        if (Worker.Failed) {  // stopped by the user
            Host.Show_Note(Worker.FailReason);
            return R;
        }
        if (Worker.SearchResult <= 0) {
            R.Init = 2;
            Show();
            return R;
        }
        R.Init = 1;
        Show();
        Host.Pause(500);
        try {
            Steps();
        } catch (const LinkError& e) {
            Transfer_Broken(e.what());
            throw;
        }
        return Done();
    }

private:
    void Steps()
    {
        if (Args.DoFirmwareWrite) Firmware_Step();
        Host.Pause(500);
        if (Args.DoFirmwareWrite && R.Firmware != 2) {
            // A firmware that was not found was not touched: the old one may run again. One
            // written in part or not verified must not: the boot loader stays for a second run.
            if (R.Firmware == 7) {
                Host.Pause(500);
                Worker.GoToApplication();
            } else {
                Host.Show_Note(Note_Firmware_Unfinished);
            }
            return;
        }
        if (Args.DoProjectWrite) Project_Step();
        if (Args.DoProjectWrite && (R.Project == 2 || R.Project == 7)) {
            Host.Pause(500);
            Worker.GoToApplication();
        } else if (Args.DoProjectWrite) {
            Host.Show_Note(Note_Project_Unfinished);
        }
    }

    // Nothing is sent unless every file of the run may go to its device area.
    bool Files_Pass()
    {
        bool pass = true;
        auto check = [&](Auto_Line line, std::optional<std::string> problem) {
            if (!problem) return;
            Host.Step_Failed(line, *problem);
            Set(line, 5);
            pass = false;
        };
        if (Args.DoFirmwareWrite) check(Auto_Line::Firmware, Check_Firmware_File(Args.FirmwareFileArg));
        if (Args.DoProjectWrite) check(Auto_Line::Project, Check_Project_Files(Project_Folder(Args.ProjectDirArg)));
        return pass;
    }

    // The line of the transfer that a dropped link cut short shows it; the run ends there.
    void Transfer_Broken(const std::string& reason)
    {
        bool broken = false;
        for (Auto_Line line : {Auto_Line::Firmware, Auto_Line::Project}) {
            int code = line == Auto_Line::Firmware ? R.Firmware : R.Project;
            if (code != 3 && code != 4) continue;
            Host.Step_Failed(line, reason);
            Set(line, 5);
            broken = true;
        }
        if (broken) Host.Show_Note(Note_Link_Lost);
    }

    Auto_Run_Result Done()
    {
        R.Success = R.Init == 1 && (!Args.DoFirmwareWrite || R.Firmware == 2) &&
                    (!Args.DoProjectWrite || R.Project == 2);
        return R;
    }

    void Show() { Host.Show_Status(R.Init, R.Firmware, R.Project); }

    void Set(Auto_Line line, int code)
    {
        (line == Auto_Line::Firmware ? R.Firmware : R.Project) = code;
        Show();
    }

    // Waits for the running request; a link failure inside the worker surfaces here.
    void Wait() { Wait_Request_Checked(Host, Worker); }

    bool Failed(Auto_Line line)
    {
        if (!Worker.Failed) return false;
        Host.Step_Failed(line, Worker.FailReason);
        Set(line, 5);
        return true;
    }

    // Writes one file; false (line at "Error") when it could not start or did not finish.
    bool Write(Auto_Line line, const std::string& path, ImageKind kind, std::uint32_t& size)
    {
        Worker.FileName = path;
        if (Worker.StartFileWrite(kind, size) != 1) {
            Host.Step_Failed(line, Worker.FailReason.empty() ? "Cannot open the file " + path : Worker.FailReason);
            Set(line, 5);
            return false;
        }
        Set(line, 3);
        Wait();
        return !Failed(line);
    }

    // Reads the area back into a temporary copy and compares; the line ends at 2, 5 or 6.
    bool Verify(Auto_Line line, const std::string& path, ImageKind kind, std::uint32_t size, const std::string& copy_path)
    {
        Read_Back_Copy copy(copy_path);
        Worker.FileName = copy.Path;
        if (Worker.StartFileRead(kind, size) != 1) {
            Host.Step_Failed(line, "Cannot create the read-back file " + copy.Path);
            Set(line, 5);
            return false;
        }
        Set(line, 4);
        Wait();
        if (Failed(line)) return false;
        Compare_Result c = Compare_Files_Detail(path, copy.Path);
        if (!c.Equal) {
            Host.Step_Failed(line, path + ": " + Describe_Mismatch(c));
            Set(line, 6);
            return false;
        }
        Set(line, 2);
        return true;
    }

    void Firmware_Step()
    {
        const std::string& file = Args.FirmwareFileArg;
        if (!Is_File(file)) {
            Set(Auto_Line::Firmware, 7);
            return;
        }
        std::uint32_t size = 0;
        if (!Write(Auto_Line::Firmware, file, ImageKind::Firmware, size)) return;
        Host.Pause(500);
        Worker.StartBufferWrite(12, 0, BufferKind::FirmwareRecord);
        Wait();
        if (Failed(Auto_Line::Firmware)) return;
        Host.Pause(1000);
        if (!Args.DoFirmwareRead) {
            Set(Auto_Line::Firmware, 2);
            return;
        }
        std::string folder = fs::path(file).parent_path().string();
        if (!folder.empty() && folder.back() != '/') folder += '/';
        Verify(Auto_Line::Firmware, file, ImageKind::Firmware, size, folder + "USB" + Copy_Stamp() + ".b79");
    }

    void Project_Step()
    {
        const std::string dir = Project_Folder(Args.ProjectDirArg);
        const std::string pg = dir + "bank_PG.bin", polls = dir + "bank_Polls.bin";
        if (!Is_File(pg) || !Is_File(polls)) {
            Set(Auto_Line::Project, 7);
            return;
        }
        for (auto [path, kind] : {std::pair{pg, ImageKind::Parameters}, std::pair{polls, ImageKind::Requests}}) {
            std::uint32_t size = 0;
            if (!Write(Auto_Line::Project, path, kind, size)) return;
            Host.Pause(500);
            if (Args.DoProjectRead) {
                if (!Verify(Auto_Line::Project, path, kind, size, dir + "ParGen_" + Copy_Stamp() + ".b79")) return;
            } else {
                Set(Auto_Line::Project, 2);
            }
        }
    }

    const UpdateArgs& Args;
    TUSB_CAN& Worker;
    Auto_Run_Host& Host;
    Auto_Run_Result R;
};
}

const char* const Note_Nothing_Sent = "Nothing was sent to the device.";
const char* const Note_Firmware_Unfinished =
    "The firmware was not written and verified completely: the device stays in its boot loader and its "
    "application is not started. Run the update again to finish it.";
const char* const Note_Project_Unfinished =
    "The project images were not written and verified completely: the device stays in its boot loader and its "
    "application is not started. Run the update again to finish it.";
const char* const Note_Link_Lost =
    "The link to the adapter failed during a transfer: the device stays in its boot loader and its application "
    "is not started. Run the update again to finish it.";

std::string Auto_Status_Text(Auto_Line line, int code) { return Lookup(line, code).Text; }
Rgb Auto_Status_Colour(Auto_Line line, int code) { return Lookup(line, code).Colour; }

namespace {
bool Never_Started(Auto_Line line, int code) { return line != Auto_Line::Init && code == 1; }
}

std::string Auto_Final_Text(Auto_Line line, int code)
{
    return Never_Started(line, code) ? "Not Started" : Auto_Status_Text(line, code);
}

Rgb Auto_Final_Colour(Auto_Line line, int code)
{
    return Never_Started(line, code) ? Grey : Auto_Status_Colour(line, code);
}

int Progress_Percent(std::uint32_t cur, std::uint32_t start, std::uint32_t end)
{
    std::uint32_t d = cur - start, t = end - start;
    if (d == 0 || t == 0) return 0;
    std::uint64_t p = static_cast<std::uint64_t>(d) * 100 / t;
    return p > 100 ? 100 : static_cast<int>(p);
}

std::string Copy_Stamp()
{
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&t, &tm);
    return std::to_string(tm.tm_year + 1900) + std::to_string(tm.tm_mon + 1) + std::to_string(tm.tm_mday) +
           std::to_string(tm.tm_hour) + std::to_string(tm.tm_min) + std::to_string(tm.tm_sec) +
           std::to_string(ms);
}

void Wait_Request_Checked(Run_Host& host, TUSB_CAN& worker)
{
    host.Wait_Request(worker);
    std::string error = worker.Take_Link_Error();
    if (!error.empty()) throw LinkError(error);
}

void Run_Host::Wait_Request(TUSB_CAN& worker)
{
    while (!worker.Wait_Idle(Progress_Period_Ms()))
        Progress(Progress_Percent(worker.CurAddr, worker.StartAddr, worker.EndAddr));
    Progress(Progress_Percent(worker.CurAddr, worker.StartAddr, worker.EndAddr));
}

Auto_Run_Result RunAutomatic(const UpdateArgs& args, TUSB_CAN& worker, Auto_Run_Host& host)
{
    return Run(args, worker, host).Go();
}
