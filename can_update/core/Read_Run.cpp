// --read: the device's images and firmware saved as files; nothing is written to the device.
#include "Device_Read_Run.h"
#include "Reading_Run.h"

#include "Compare_Files.h"
#include "Image_Checks.h"
#include "Path_Text.h"
#include "Tool_Integer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
class Read_Run : public Reading_Run {
public:
    Read_Run(const Read_Request& q, TUSB_CAN& w, Auto_Run_Host& h) : Reading_Run(q.Port, q.Can_Index, w, h), Q(q) {}

    Auto_Run_Result Go()
    {
        R.Firmware.Status = Step_Status::Waiting;
        R.Project.Status = Step_Status::Waiting;
        Show();
        std::error_code ec;
        fs::create_directories(Path_Of(Q.Out_Folder), ec);
        if (!fs::is_directory(Path_Of(Q.Out_Folder), ec)) {
            const std::string why = "Cannot create the folder " + Q.Out_Folder;
            Fail(Auto_Line::Project, Step_Status::Error, why);
            Fail(Auto_Line::Firmware, Step_Status::Error, why);
            Note(Note_Nothing_Sent);
            return Done(true, true);
        }
        if (!Reach_Device()) return Done(true, true);
        Guard_Link([&] {
            Read_Project();
            Read_Firmware();
            Start_Application();
        });
        return Done(true, true);
    }

private:
    // Reads `size` bytes of the area into `name` in the folder: through a temporary file that
    // is cut to the size and renamed only when whole. False (the line at "Error") when not.
    bool Save_Area(Auto_Line line, ImageKind kind, std::uint32_t size, const char* name, std::string& bytes)
    {
        const std::string path = Read_Output_File(Q, name);
        // A name of its own beside the file, so that nothing already there is written through.
        std::string pattern = path + ".XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            Fail(line, Step_Status::Error, "Cannot write a file in " + Q.Out_Folder + ": " + std::strerror(errno));
            return false;
        }
        ::fchmod(fd, 0644);  // mkstemp makes it private; a saved image is an ordinary file
        ::close(fd);
        Read_Back_Copy part(pattern);
        if (!Read_Area(line, kind, size, part.Path)) return false;
        std::error_code ec;
        fs::resize_file(Path_Of(part.Path), size, ec);
        if (!ec) fs::rename(Path_Of(part.Path), Path_Of(path), ec);
        if (ec) {
            Fail(line, Step_Status::Error, "Cannot write the file " + path + ": " + ec.message());
            return false;
        }
        bytes = Read_All(path);
        R.Saved.push_back(path);
        return true;
    }

    void Read_Project()
    {
        std::string pg;
        if (!Save_Area(Auto_Line::Project, ImageKind::Parameters, Parameter_Image_Bytes, "bank_PG.bin", pg)) return;
        const std::string pg_path = Read_Output_File(Q, "bank_PG.bin");
        const std::span<const std::uint8_t> image(reinterpret_cast<const std::uint8_t*>(pg.data()), pg.size());
        if (auto problem = Check_Parameter_Checksum(pg_path, image)) {
            Fail(Auto_Line::Project, Step_Status::Error,
                 *problem + "; it was saved as read, and bank_Polls.bin was not read (its size comes from it)");
            return;
        }
        const std::uint32_t count = Stored_Request_Count(image);
        if (count > Max_Request_Records) {
            Fail(Auto_Line::Project, Step_Status::Error,
                 pg_path + ": a request count of " + std::to_string(count) + ", but the device holds at most " +
                     std::to_string(Max_Request_Records) + " requests: bank_Polls.bin was not read");
            return;
        }
        Set(Auto_Line::Project, Step_Status::OK);
        std::string polls;
        if (!Save_Area(Auto_Line::Project, ImageKind::Requests, count * static_cast<std::uint32_t>(Request_Record_Bytes),
                       "bank_Polls.bin", polls))
            return;
        Set(Auto_Line::Project, Step_Status::OK);
    }

    void Read_Firmware()
    {
        const std::optional<Record_Bytes> record = Read_Record(Auto_Line::Firmware);
        if (!record) return;
        const std::uint32_t start = Le32(record->data()), end = Le32(record->data() + 4), sum = Le32(record->data() + 8);
        // An erased or damaged record must not start a read of gigabytes.
        if (start != Firmware_Area || end <= start || end - start > Largest_File(ImageKind::Firmware)) {
            char area[64];
            std::snprintf(area, sizeof area, "0x%X to 0x%X", Area_Of(ImageKind::Firmware).Start,
                          Area_Of(ImageKind::Firmware).End);
            Fail(Auto_Line::Firmware, Step_Status::Error,
                 "The device's firmware record makes no sense (" + Record_Text(start, end, sum) +
                     "; the firmware area runs from " + area + "): the firmware was not read");
            return;
        }
        std::string firmware;
        if (!Save_Area(Auto_Line::Firmware, ImageKind::Firmware, end - start, Firmware_Out_Name, firmware)) return;
        if (Byte_Sum(firmware) != sum) {
            Fail(Auto_Line::Firmware, Step_Status::Error,
                 Read_Output_File(Q, Firmware_Out_Name) + ": the bytes read add up to " + Hex8(Byte_Sum(firmware)) +
                     ", but the device's firmware record gives " + Hex8(sum) + "; it was saved as read");
            return;
        }
        Set(Auto_Line::Firmware, Step_Status::OK);
    }

    const Read_Request& Q;
};
}

std::optional<Read_Request> Parse_Read_Args(const std::vector<std::string>& args, std::string& error)
{
    if (args.size() != 3) {
        error = "--read takes 3 arguments (PORT CAN_INDEX OUT_FOLDER/), " + std::to_string(args.size()) + " given";
        return std::nullopt;
    }
    if (args[2].empty()) {
        error = "--read needs a folder for the files (OUT_FOLDER/), not an empty argument";
        return std::nullopt;
    }
    return Read_Request{args[0], Tool_Integer(args[1]).value_or(-1), args[2]};
}

std::string Read_Output_File(const Read_Request& request, const char* name)
{
    return Text_Of(Path_Of(request.Out_Folder) / name);
}

Auto_Run_Result Run_Read(const Read_Request& request, TUSB_CAN& worker, Auto_Run_Host& host)
{
    Read_Run run(request, worker, host);
    return Run_To_End(run, host);
}
