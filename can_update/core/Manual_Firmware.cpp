#include "Manual_Firmware.h"

#include "Compare_Files.h"
#include "Path_Text.h"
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

std::string Manual_Firmware_Update(TUSB_CAN& worker, Firmware_Host& host, const std::string& program_dir,
                                   bool read_back)
{
    auto show = [&](const std::string& text) {
        host.Show_Firmware(text);
        return text;
    };
    const std::string file = Manual_Firmware_File(program_dir);
    // The window checked before it asked; a file changed since is still not sent.
    if (Manual_Firmware_Check(program_dir)) return show("Error in Write Firmware");
    worker.FileName = file;
    std::uint32_t size = 0;
    if (worker.StartFileWrite(ImageKind::Firmware, size) != 1) return show("Error in Write Firmware");
    show("Write Firmware");
    Wait_Request_Checked(host, worker);
    // A write that gave up is not followed by a record or a read-back.
    if (worker.Failed) return show("Error in Write Firmware");

    worker.StartBufferWrite(Record_Size, 0, BufferKind::FirmwareRecord);
    Wait_Request_Checked(host, worker);
    if (worker.Failed) return show("Error in Write Firmware");
    host.Pause(Record_Written_Pause_Ms);
    if (!read_back) return show("Update Done");

    Temporary_File copy(Text_Of(Path_Of(file).stem()) + Copy_Stamp() + "_", ".b79");
    worker.FileName = copy.Path();
    if (copy.Path().empty() || worker.StartFileRead(ImageKind::Firmware, size) != 1) {
        show("Error in Read Firmware");
        return show("Error after read");
    }
    show("Read Firmware");
    Wait_Request_Checked(host, worker);
    if (worker.Failed) return show("Error after read");
    return show(CompareFiles(file, copy.Path()) ? "Update Done" : "Error after read");
}
