/*
 * Runs the window's firmware update from the workspace. The file is checked again, compared with
 * the device unless forced, written, and followed by its record and a pause; it is then optionally
 * read into a temporary copy and compared. Each stage shows its text through the host, and the
 * last text shown becomes the result that Manual_Firmware_Update turns into an exit code and a log
 * line. Every request waits through Wait_Result, which keeps a lost link's reason in Lost, so each
 * later check returns the last text unchanged.
 */
#include "Manual_Firmware.h"

#include "Compare_Before_Write.h"
#include "Compare_Files.h"
#include "Device_Run.h"
#include "Path_Text.h"
#include "Read_Back.h"
#include "Step_Codes.h"
#include "Temporary_File.h"
#include "Update_Checks.h"

#include <filesystem>

std::string Manual_Firmware_File(const std::string& program_dir)
{
    return Text_Of(Path_Of(program_dir) / "master" / "Sim209xx.sim");
}

std::optional<std::string> Manual_Firmware_Check(const std::string& program_dir)
{
    return Check_Firmware_File(Manual_Firmware_File(program_dir));
}

namespace {
class Firmware_Update {
public:
    Firmware_Update(TUSB_CAN& w, Firmware_Host& h, std::string f) : Worker(w), Host(h), File(std::move(f)) {}

    // The last text shown; the link's failure, when one ended it, in Lost.
    std::string Go(bool read_back, bool force_write)
    {
        // The window checked before it asked; a file changed since is still not sent.
        if (Check_Firmware_File(File)) return Show("Error in Write Firmware");
        if (!force_write) {
            Show("Compare Firmware");
            const Compare_Before_Write_Result c =
                Compare_Before_Write(Worker, [&] { return Wait_Result(); }, ImageKind::Firmware, File);
            // The link's reason is already in Lost; the progress line stays at its last text.
            if (c.Outcome == Compare_Outcome::Link_Lost) return Last;
            if (c.Outcome == Compare_Outcome::Stopped) return Show("Error in Write Firmware");
            Compared = c.Comparison;
            // Compared is set before this check, so the log keeps the comparison whether or not
            // the file is then written.
            if (c.Outcome == Compare_Outcome::Equal) return Show(Manual_Already_There);
        }
        const Start_Result write = Worker.StartFileWrite(ImageKind::Firmware, File);
        if (!write.Started()) return Show("Error in Write Firmware");
        Show("Write Firmware");
        // A write that gave up is not followed by a record or a read-back.
        if (!Wait()) return Lost.empty() ? Show("Error in Write Firmware") : Last;
        if (!Worker.StartBufferWrite(BufferKind::FirmwareRecord).Started() || !Wait())
            return Lost.empty() ? Show("Error in Write Firmware") : Last;
        Host.Pause(Record_Written_Pause_Ms);
        if (!read_back) return Show("Update Done");

        // The copy's name is the file's stem, a stamp and an underscore; an empty path means the
        // copy could not be made.
        Temporary_File copy(Text_Of(Path_Of(File).stem()) + Copy_Stamp() + "_", ".b79");
        // write.Size is the size the file write reported, so the read covers what was written.
        if (copy.Path().empty() || !Worker.StartFileRead(ImageKind::Firmware, copy.Path(), write.Size).Started()) {
            Show("Error in Read Firmware");
            return Show("Error after read");
        }
        Show("Read Firmware");
        if (!Wait()) return Lost.empty() ? Show("Error after read") : Last;
        // A block that differs is read again before it counts (Read_Back.h).
        const Read_Back_Result back =
            Check_Read_Back(Worker, [&] { return Wait_Result(); }, ImageKind::Firmware, File, copy.Path());
        // Check_Read_Back may lose the link while it rereads blocks; the last text then stands.
        if (!Lost.empty()) return Last;
        return Show(back.Compare.Equal ? "Update Done" : "Error after read");
    }

    std::string Lost;  // the port's or the adapter's failure
    std::optional<Image_Comparison> Compared;  // what the comparison before the write found

private:
    std::string Show(const std::string& text)
    {
        Host.Show_Firmware(text);
        return Last = text;
    }

    Request_Result Wait_Result()
    {
        Request_Result r = Finish_Request(Host, Worker);
        if (r.Status == Request_Status::Link_Lost) Lost = r.Reason;
        return r;
    }

    bool Wait() { return Wait_Result().Ok(); }

    TUSB_CAN& Worker;
    Firmware_Host& Host;
    const std::string File;
    std::string Last;
};
}

Manual_Result Manual_Firmware_Update(TUSB_CAN& worker, Firmware_Host& host, const std::string& program_dir,
                                     bool read_back, bool force_write, const Log_Target& log)
{
    const std::string file = Manual_Firmware_File(program_dir);
    Run_Log record(log, "manual", read_back ? "write firmware, read back" : "write firmware", worker.DeviceName(),
                   {{"firmware", file}});
    Firmware_Update update(worker, host, file);
    Manual_Result r;
    r.Shown = update.Go(read_back, force_write);
    r.Link_Error = update.Lost;
    // A finished write and a device that already held the firmware both count as done; a lost link
    // outranks both for the exit code.
    const bool done = r.Shown == "Update Done" || r.Shown == Manual_Already_There;
    const Exit_Code code = !r.Link_Error.empty() ? Exit_Code::Link_Failed : done ? Exit_Code::OK : Exit_Code::Step_Failed;
    if (update.Compared) record.Record.Compared.push_back(*update.Compared);
    if (force_write) record.Record.Extra.emplace_back("force_write", "true");
    // After a lost link, the log records its reason instead of the shown text, and the step code
    // is derived from that reason.
    const std::string logged = r.Link_Error.empty() ? r.Shown : r.Link_Error;
    const int exit_code = static_cast<int>(code);
    r.Log_Warning = record.Finish(exit_code, {{"firmware", logged, {}, Manual_Step_Code(logged, exit_code)}});
    return r;
}
