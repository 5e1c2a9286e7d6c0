#include "Auto_Run.h"

#include "Compare_Files.h"
#include "Path_Text.h"
#include "Ports.h"
#include "Temporary_File.h"
#include "Update_Checks.h"

#include <chrono>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
// Opening a port takes milliseconds; a port that has not opened after 5 s is not going to.
constexpr int Open_Timeout_Ms = 5000;

struct Line_Text {
    const char* Text;
    Rgb Colour;
};
constexpr Rgb Black{0, 0, 0}, Lime{0, 255, 0}, Red{255, 0, 0}, Grey{128, 128, 128}, Green{0, 128, 0},
    Blue{0, 0, 255};

Line_Text Lookup(Init_Status status)
{
    switch (status) {
    case Init_Status::Waiting: return {"Waiting...", Black};
    case Init_Status::OK: return {"OK", Lime};
    case Init_Status::Device_Not_Found: return {"Device Not Found", Red};
    }
    return {"", Black};
}

Line_Text Lookup(Auto_Line line, Step_Status status)
{
    switch (status) {
    case Step_Status::Not_Used: return {"Not Used", Grey};
    case Step_Status::Waiting: return {"Waiting...", Black};
    case Step_Status::OK: return {"OK", Lime};
    case Step_Status::Writing: return {"Write in Progress...", Green};
    case Step_Status::Reading: return {"Read in Progress...", Blue};
    case Step_Status::Error: return {"Error", Red};
    case Step_Status::Error_After_Read: return {"Error After Read", Red};
    case Step_Status::File_Not_Found:
        return {line == Auto_Line::Firmware ? "File Firmware not found" : "File Project not found", Red};
    }
    return {"", Black};
}

bool Is_File(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(Path_Of(path), ec);
}

class Run {
public:
    Run(const UpdateArgs& a, TUSB_CAN& w, Auto_Run_Host& h) : Args(a), Worker(w), Host(h) {}

    Auto_Run_Result Go()
    {
        R.Firmware.Status = Args.DoFirmwareWrite ? Step_Status::Waiting : Step_Status::Not_Used;
        R.Project.Status = Args.DoProjectWrite ? Step_Status::Waiting : Step_Status::Not_Used;
        Show();
        if (!Files_Pass()) {
            Note(Note_Nothing_Sent);
            return Done();
        }

        Worker.Start(Port_Device_Path(Args.PortArg));
        const Open_Outcome open = Worker.Wait_Opened(Open_Timeout_Ms);
        if (!open.Opened) throw LinkError(open.Error);

        if (Worker.StartSearch(Args.CanIndexArg) != 1) throw std::runtime_error("The worker is busy");
        Wait();
        if (Worker.Failed) {  // stopped
            Stopped();
            Note(Note_Stopped_Searching);
            return Done();
        }
        if (Worker.SearchResult <= 0) {
            Failure(Exit_Code::No_Device);
            R.Init = Init_Status::Device_Not_Found;
            Show();
            return Done();
        }
        R.Bit_Rate_Index = Worker.SearchResult;
        Host.Device_Found(R.Bit_Rate_Index);
        R.Init = Init_Status::OK;
        Show();
        Host.Pause(Found_Pause_Ms);
        try {
            Steps();
        } catch (const LinkError& e) {
            Transfer_Broken(e.what());
            throw;
        }
        return Done();
    }

    // The run ends on an error raised inside it: the first failure it was, unless one came before.
    void Ended_By(const std::exception& e, Exit_Code code)
    {
        Failure(code);
        R.Error = e.what();
        R.Success = false;
    }

    const Auto_Run_Result& Result() const { return R; }

private:
    void Steps()
    {
        if (Args.DoFirmwareWrite) Firmware_Step();
        if (R.Stopped) return Stopped_End();
        Host.Pause(Step_Pause_Ms);
        if (Args.DoFirmwareWrite && R.Firmware.Status != Step_Status::OK) {
            // A firmware that was not found was not touched: the old one may run again. One
            // written in part or not verified must not: the boot loader stays for a second run.
            if (R.Firmware.Status == Step_Status::File_Not_Found) {
                Host.Pause(Start_Pause_Ms);
                Worker.GoToApplication();
            } else {
                Note(Note_Firmware_Unfinished);
            }
            return;
        }
        if (Args.DoProjectWrite) Project_Step();
        if (R.Stopped) return Stopped_End();
        const Step_Status project = R.Project.Status;
        if (Args.DoProjectWrite && (project == Step_Status::OK || project == Step_Status::File_Not_Found)) {
            Host.Pause(Start_Pause_Ms);
            Worker.GoToApplication();
        } else if (Args.DoProjectWrite) {
            Note(Note_Project_Unfinished);
        }
    }

    // A device that got nothing goes back to what it ran; one that got part of a write keeps
    // its boot loader, as after any write that did not finish.
    void Stopped_End()
    {
        if (Written_Any) {
            const bool firmware_cut = Args.DoFirmwareWrite && R.Firmware.Status != Step_Status::OK;
            Note(firmware_cut ? Note_Firmware_Unfinished : Note_Project_Unfinished);
            return;
        }
        Host.Pause(Start_Pause_Ms);
        Worker.GoToApplication();
        Note(Note_Stopped_Nothing_Written);
    }

    void Stopped()
    {
        R.Stopped = true;
        Failure(Exit_Code::Stopped);
    }

    // Nothing is sent unless every file of the run may go to its device area.
    bool Files_Pass()
    {
        bool pass = true;
        auto check = [&](Auto_Line line, std::optional<std::string> problem) {
            if (!problem) return;
            Fail(line, Step_Status::Error, *problem);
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
            const Step_Status status = Step(line).Status;
            if (status != Step_Status::Writing && status != Step_Status::Reading) continue;
            Fail(line, Step_Status::Error, reason, Exit_Code::Link_Failed);
            broken = true;
        }
        if (broken) Note(Note_Link_Lost);
    }

    Auto_Run_Result Done()
    {
        R.Success = R.Init == Init_Status::OK && (!Args.DoFirmwareWrite || R.Firmware.Status == Step_Status::OK) &&
                    (!Args.DoProjectWrite || R.Project.Status == Step_Status::OK);
        if (!R.Success) Failure(Exit_Code::Step_Failed);
        return R;
    }

    // Only the first failure of a run counts for its outcome.
    void Failure(Exit_Code code)
    {
        if (R.Outcome == Exit_Code::OK) R.Outcome = code;
    }

    void Note(const std::string& text)
    {
        R.Notes.push_back(text);
        Host.Show_Note(text);
    }

    void Show() { Host.Show_Status(R.Init, R.Firmware.Status, R.Project.Status); }

    Step_Result& Step(Auto_Line line) { return line == Auto_Line::Firmware ? R.Firmware : R.Project; }

    void Set(Auto_Line line, Step_Status status)
    {
        Step(line).Status = status;
        Show();
    }

    // The line goes to `status` with its reason, which the host hears first.
    void Fail(Auto_Line line, Step_Status status, const std::string& reason,
              Exit_Code code = Exit_Code::Step_Failed)
    {
        Failure(code);
        Step(line).Reason = reason;
        Host.Step_Failed(line, reason);
        Set(line, status);
    }

    // Waits for the running request; a link failure inside the worker surfaces here.
    void Wait() { Wait_Request_Checked(Host, Worker); }

    bool Failed(Auto_Line line)
    {
        if (!Worker.Failed) return false;
        if (Worker.Stop_Requested()) Stopped();
        Fail(line, Step_Status::Error, Worker.FailReason);
        return true;
    }

    // Writes one file; false (line at "Error") when it could not start or did not finish.
    bool Write(Auto_Line line, const std::string& path, ImageKind kind, std::uint32_t& size)
    {
        // A stop that came before the first write leaves the device as it was: the line
        // stays "Waiting..." and ends "Not Started".
        if (!Written_Any && Worker.Stop_Requested()) {
            Stopped();
            return false;
        }
        Worker.FileName = path;
        if (Worker.StartFileWrite(kind, size) != 1) {
            const std::string& why = Worker.FailReason;
            Fail(line, Step_Status::Error, why.empty() ? "Cannot open the file " + path : why);
            return false;
        }
        Written_Any = true;
        Set(line, Step_Status::Writing);
        Wait();
        return !Failed(line);
    }

    // Reads the area back into a copy in the temporary folder, which works also for files in
    // a folder this user cannot write, and compares; the line ends at OK, Error or Error After
    // Read.
    bool Verify(Auto_Line line, const std::string& path, ImageKind kind, std::uint32_t size,
                const std::string& copy_prefix)
    {
        Temporary_File copy(copy_prefix + Copy_Stamp() + "_", ".b79");
        if (copy.Path().empty()) {
            Fail(line, Step_Status::Error, copy.Error());
            return false;
        }
        Worker.FileName = copy.Path();
        if (Worker.StartFileRead(kind, size) != 1) {
            Fail(line, Step_Status::Error, "Cannot create the read-back file " + copy.Path());
            return false;
        }
        Set(line, Step_Status::Reading);
        Wait();
        if (Failed(line)) return false;
        Compare_Result c = Compare_Files_Detail(path, copy.Path());
        if (!c.Equal) {
            const Exit_Code code = Note_Mismatch(Step(line), c, path, kind);
            Fail(line, Step_Status::Error_After_Read, path + ": " + Describe_Mismatch(c), code);
            return false;
        }
        Set(line, Step_Status::OK);
        return true;
    }

    void Firmware_Step()
    {
        const std::string& file = Args.FirmwareFileArg;
        if (!Is_File(file)) {
            Failure(Exit_Code::Step_Failed);
            Set(Auto_Line::Firmware, Step_Status::File_Not_Found);
            return;
        }
        std::uint32_t size = 0;
        if (!Write(Auto_Line::Firmware, file, ImageKind::Firmware, size)) return;
        Host.Pause(Image_Written_Pause_Ms);
        Worker.StartBufferWrite(Record_Size, 0, BufferKind::FirmwareRecord);
        Wait();
        if (Failed(Auto_Line::Firmware)) return;
        Host.Pause(Record_Written_Pause_Ms);
        if (!Args.DoFirmwareRead) {
            Set(Auto_Line::Firmware, Step_Status::OK);
            return;
        }
        Verify(Auto_Line::Firmware, file, ImageKind::Firmware, size, "USB");
    }

    void Project_Step()
    {
        const std::string dir = Project_Folder(Args.ProjectDirArg);
        const std::string pg = dir + "bank_PG.bin", polls = dir + "bank_Polls.bin";
        if (!Is_File(pg) || !Is_File(polls)) {
            Failure(Exit_Code::Step_Failed);
            Set(Auto_Line::Project, Step_Status::File_Not_Found);
            return;
        }
        for (auto [path, kind] : {std::pair{pg, ImageKind::Parameters}, std::pair{polls, ImageKind::Requests}}) {
            std::uint32_t size = 0;
            if (!Write(Auto_Line::Project, path, kind, size)) return;
            Host.Pause(Image_Written_Pause_Ms);
            if (Args.DoProjectRead) {
                if (!Verify(Auto_Line::Project, path, kind, size, "ParGen_")) return;
            } else {
                Set(Auto_Line::Project, Step_Status::OK);
            }
        }
    }

    const UpdateArgs& Args;
    TUSB_CAN& Worker;
    Auto_Run_Host& Host;
    Auto_Run_Result R;
    bool Written_Any = false;  // a write request was handed to the worker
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
const char* const Note_Stopped_Searching = "Stopped during the device search: nothing was written to the device.";
const char* const Note_Stopped_Nothing_Written =
    "Stopped: nothing was written to the device, and its application was started again.";

std::string Auto_Status_Text(Init_Status status) { return Lookup(status).Text; }
std::string Auto_Status_Text(Auto_Line line, Step_Status status) { return Lookup(line, status).Text; }
Rgb Auto_Status_Colour(Init_Status status) { return Lookup(status).Colour; }
Rgb Auto_Status_Colour(Auto_Line line, Step_Status status) { return Lookup(line, status).Colour; }

namespace {
bool Never_Started(Step_Status status) { return status == Step_Status::Waiting; }
}

std::string Auto_Final_Text(Auto_Line line, Step_Status status)
{
    return Never_Started(status) ? "Not Started" : Auto_Status_Text(line, status);
}

Rgb Auto_Final_Colour(Auto_Line line, Step_Status status)
{
    return Never_Started(status) ? Grey : Auto_Status_Colour(line, status);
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

Exit_Code Note_Mismatch(Step_Result& step, const Compare_Result& c, const std::string& path, ImageKind kind)
{
    step.Mismatch = c;
    step.Mismatch_File = path;
    step.Mismatch_Area = Area_Of(kind).Name;
    return c.Opened ? Exit_Code::Difference : Exit_Code::Step_Failed;
}

void Run_Host::Wait_Request(TUSB_CAN& worker)
{
    while (!worker.Wait_Idle(Progress_Period_Ms()))
        Progress(Progress_Percent(worker.CurAddr, worker.StartAddr, worker.EndAddr));
    Progress(Progress_Percent(worker.CurAddr, worker.StartAddr, worker.EndAddr));
}

Auto_Run_Result RunAutomatic(const UpdateArgs& args, TUSB_CAN& worker, Auto_Run_Host& host)
{
    Run run(args, worker, host);
    return Run_To_End(run, host);
}
