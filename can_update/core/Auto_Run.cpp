#include "Auto_Run.h"

#include "Compare_Files.h"
#include "Device_Run.h"
#include "Path_Text.h"
#include "Update_Checks.h"

#include <filesystem>

namespace {
bool Is_File(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(Path_Of(path), ec);
}

class Update_Run : public Device_Run {
public:
    Update_Run(const UpdateArgs& a, const Update_Options& o, TUSB_CAN& w, Auto_Run_Host& h)
        : Device_Run(a.PortArg, a.CanIndexArg, w, h), Args(a), Force_Write(o.Force_Write)
    {
        Scan_Hints(o.Last_Found,
                   a.DoProjectWrite ? Image_Bit_Rate(Project_Folder(a.ProjectDirArg) + "bank_PG.bin") : std::nullopt);
    }

private:
    void Begin_Lines() override
    {
        Want(Auto_Line::Firmware, Args.DoFirmwareWrite);
        Want(Auto_Line::Project, Args.DoProjectWrite);
    }

    // Nothing is sent unless every file of the run may go to its device area.
    bool Files_Pass() override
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

    void Steps() override
    {
        if (Args.DoFirmwareWrite) Firmware_Step();
        if (Lost()) return;
        if (R.Stopped) return Stopped_End();
        Host.Pause(Step_Pause_Ms);
        if (Args.DoFirmwareWrite && !Step_Done(R.Firmware.Status)) {
            // A firmware that was not found was not touched: the old one may run again. One
            // written in part or not verified must not: the boot loader stays for a second run.
            if (R.Firmware.Status == Step_Status::File_Not_Found) Start_Application();
            else Note(Note_Firmware_Unfinished);
            return;
        }
        if (Args.DoProjectWrite) Project_Step();
        if (Lost()) return;
        if (R.Stopped) return Stopped_End();
        const Step_Status project = R.Project.Status;
        if (Args.DoProjectWrite && (Step_Done(project) || project == Step_Status::File_Not_Found))
            Start_Application();
        else if (Args.DoProjectWrite)
            Note(Note_Project_Unfinished);
    }

    // A device that got nothing goes back to what it ran; one that got part of a write keeps
    // its boot loader, as after any write that did not finish.
    void Stopped_End()
    {
        if (Written_Any()) {
            const bool firmware_cut = Args.DoFirmwareWrite && !Step_Done(R.Firmware.Status);
            Note(firmware_cut ? Note_Firmware_Unfinished : Note_Project_Unfinished);
            return;
        }
        Start_Application();
        if (!Lost()) Note(Note_Stopped_Nothing_Written);
    }

    // The read-back, with the copy named after the run's time; the line ends at OK, Error or
    // Error After Read.
    bool Verify(Auto_Line line, const std::string& path, ImageKind kind, std::uint32_t size, const char* prefix)
    {
        if (!Compare_Area(line, path, kind, size, prefix + Copy_Stamp() + "_", "read-back file")) return false;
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
        if (!Force_Write) {
            // A firmware already there is left as it is, its record too.
            const Compare_Outcome c = Compare_Before(Auto_Line::Firmware, file, ImageKind::Firmware);
            if (c == Compare_Outcome::Equal) return Set(Auto_Line::Firmware, Step_Status::Skipped);
            if (c == Compare_Outcome::Stopped || c == Compare_Outcome::Link_Lost) return;
        }
        std::uint32_t size = 0;
        if (!Write_File(Auto_Line::Firmware, file, ImageKind::Firmware, size)) return;
        Host.Pause(Image_Written_Pause_Ms);
        if (!Write_Record(Auto_Line::Firmware)) return;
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
        bool written = false;
        for (auto [path, kind] : {std::pair{pg, ImageKind::Parameters}, std::pair{polls, ImageKind::Requests}}) {
            if (!Force_Write) {
                const Compare_Outcome c = Compare_Before(Auto_Line::Project, path, kind);
                if (c == Compare_Outcome::Equal) continue;
                if (c == Compare_Outcome::Stopped || c == Compare_Outcome::Link_Lost) return;
            }
            written = true;
            std::uint32_t size = 0;
            if (!Write_File(Auto_Line::Project, path, kind, size)) return;
            Host.Pause(Image_Written_Pause_Ms);
            if (Args.DoProjectRead) {
                if (!Verify(Auto_Line::Project, path, kind, size, "ParGen_")) return;
            } else {
                Set(Auto_Line::Project, Step_Status::OK);
            }
        }
        // The line says "OK" after the last write (or its read-back); a comparison after it that
        // found the other image equal left it at "Compare in Progress...".
        const Step_Status done = written ? Step_Status::OK : Step_Status::Skipped;
        if (R.Project.Status != done) Set(Auto_Line::Project, done);
    }

    const UpdateArgs& Args;
    const bool Force_Write;
};
}

Auto_Run_Result RunAutomatic(const UpdateArgs& args, TUSB_CAN& worker, Auto_Run_Host& host, const Update_Options& options)
{
    return Update_Run(args, options, worker, host).Go();
}
