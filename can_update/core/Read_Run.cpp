// --read: the device's images and firmware saved as files; nothing is written to the device.
#include "Device_Read_Run.h"

#include "Device_Run.h"
#include "Image_Checks.h"
#include "Path_Text.h"
#include "Temporary_File.h"
#include "Update_Args.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <utility>

namespace fs = std::filesystem;

namespace {
// Why OUT_FOLDER cannot hold the files, checked before anything is sent and without making
// it (it is made only once there is something to write): the nearest part of the path that
// exists must be a folder.
std::optional<std::string> Folder_Problem(const std::string& folder)
{
    std::error_code ec;
    for (fs::path p = fs::absolute(Path_Of(folder), ec); !ec && !p.empty(); p = p.parent_path()) {
        const fs::file_status st = fs::status(p, ec);
        ec.clear();
        if (fs::is_directory(st)) return std::nullopt;
        if (fs::exists(st)) return "Cannot create the folder " + folder + ": " + Text_Of(p) + " is not a folder";
        if (p == p.parent_path()) break;
    }
    return std::nullopt;
}

std::string Read_All(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Hex8(std::uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

class Read_Run : public Device_Run {
public:
    Read_Run(const Read_Request& q, TUSB_CAN& w, Auto_Run_Host& h) : Device_Run(q.Port, q.Can_Index, w, h), Q(q)
    {
        Scan_Hints(q.Last_Found, std::nullopt);
    }

private:
    void Begin_Lines() override
    {
        Want(Auto_Line::Firmware, true);
        Want(Auto_Line::Project, true);
    }

    const char* Link_Lost_Note() const override { return Note_Link_Lost_Reading; }

    bool Files_Pass() override
    {
        const std::optional<std::string> why = Folder_Problem(Q.Out_Folder);
        if (!why) return true;
        Fail(Auto_Line::Project, Step_Status::Error, *why);
        Fail(Auto_Line::Firmware, Step_Status::Error, *why);
        return false;
    }

    void Steps() override
    {
        if (!Stop_Here()) Read_Project();
        if (Lost()) return;
        if (!Stop_Here()) Read_Firmware();
        if (Lost()) return;
        // Nothing was written, so the device goes back to what it ran before it was woken.
        Start_Application();
        if (!Lost() && R.Stopped) Note(Note_Stopped_Nothing_Written);
    }

    using Out_File = std::pair<const char*, std::string>;  // name in OUT_FOLDER, bytes

    // Reads `size` bytes of the area through a copy in the temporary folder, so that nothing
    // half read ever stands in OUT_FOLDER. False (the line at "Error") when not.
    bool Read_Bytes(Auto_Line line, ImageKind kind, std::uint32_t size, std::string& bytes,
                    BlockReads reads = BlockReads::Once)
    {
        Temporary_File part("can20958_read_", ".bin");
        if (part.Path().empty()) {
            Fail(line, Step_Status::Error, part.Error());
            return false;
        }
        if (!Read_Area(line, kind, size, part.Path(), reads)) return false;
        bytes = Read_All(part.Path());
        if (bytes.size() < size) {
            Fail(line, Step_Status::Error, "Cannot read the copy " + part.Path());
            return false;
        }
        bytes.resize(size);  // the area was read in whole blocks
        return true;
    }

    // Saves the files whole into OUT_FOLDER, made now when missing; empty when saved, else why not.
    std::string Save(const std::vector<Out_File>& files)
    {
        std::error_code ec;
        fs::create_directories(Path_Of(Q.Out_Folder), ec);
        if (ec) return "Cannot create the folder " + Q.Out_Folder + ": " + ec.message();
        std::vector<std::pair<std::string, std::string>> whole;
        for (const auto& [name, bytes] : files) whole.emplace_back(Read_Output_File(Q, name), bytes);
        if (std::string why = Save_Files_Whole(whole); !why.empty()) return why;
        for (const auto& [path, bytes] : whole) R.Saved.push_back(path);
        return {};
    }

    // What failed its check is saved under a name that says so, beside the files of the last
    // good read, which stay as they were: the folder never holds a pair that does not belong
    // together.
    void Save_Damaged(Auto_Line line, const char* name, const std::string& bytes, const std::string& problem,
                      const char* left)
    {
        const std::string why = Save({{name, bytes}});
        Fail(line, Step_Status::Error,
             problem + (why.empty() ? "; it was saved as read under that name" : "; it could not be saved: " + why) +
                 ", and " + left);
    }

    // Nothing is here to compare what is read with: a block stands only when two reads of it
    // agree, and the checksum and byte sum are checked on top.
    void Read_Project()
    {
        std::string pg;
        if (!Read_Bytes(Auto_Line::Project, ImageKind::Parameters, Parameter_Image_Bytes, pg, BlockReads::Twice)) return;
        const std::string damaged = Read_Output_File(Q, Damaged_Parameters_Name);
        const std::span<const std::uint8_t> image(reinterpret_cast<const std::uint8_t*>(pg.data()), pg.size());
        std::optional<std::string> problem = Check_Parameter_Checksum(damaged, image);
        const std::uint32_t count = Stored_Request_Count(image);
        if (!problem && count > Max_Request_Records)
            problem = damaged + ": a request count of " + std::to_string(count) + ", but the device holds at most " +
                      std::to_string(Max_Request_Records) + " requests";
        if (problem) {
            Save_Damaged(Auto_Line::Project, Damaged_Parameters_Name, pg, *problem,
                         "bank_PG.bin and bank_Polls.bin were left as they were (bank_Polls.bin was not read: its "
                         "size comes from the parameter image)");
            return;
        }
        std::string polls;
        if (!Read_Bytes(Auto_Line::Project, ImageKind::Requests, count * static_cast<std::uint32_t>(Request_Record_Bytes),
                        polls, BlockReads::Twice))
            return;
        // The two images replace the old pair together, or not at all.
        if (std::string why = Save({{"bank_PG.bin", pg}, {"bank_Polls.bin", polls}}); !why.empty()) {
            Fail(Auto_Line::Project, Step_Status::Error, why);
            return;
        }
        Set(Auto_Line::Project, Step_Status::OK);
    }

    void Read_Firmware()
    {
        // The length of what is read comes from the record: never from a single read of it.
        const std::optional<Record_Bytes> record = Read_Record(Auto_Line::Firmware, BlockReads::Twice);
        if (!record) return;
        const Firmware_Record found = Record_Of(*record);
        const std::uint32_t start = found.Start, end = found.End, sum = found.Sum;
        // An erased or damaged record must not start a read of gigabytes.
        if (start != Firmware_Area || end <= start || end - start > Largest_File(ImageKind::Firmware)) {
            char area[64];
            std::snprintf(area, sizeof area, "0x%X to 0x%X", Area_Of(ImageKind::Firmware).Start,
                          Area_Of(ImageKind::Firmware).End);
            Fail(Auto_Line::Firmware, Step_Status::Error,
                 "The device's firmware record makes no sense (" + Record_Text(found) +
                     "; the firmware area runs from " + area + "): the firmware was not read");
            return;
        }
        std::string firmware;
        if (!Read_Bytes(Auto_Line::Firmware, ImageKind::Firmware, end - start, firmware, BlockReads::Twice)) return;
        const std::uint32_t read_sum =
            Byte_Sum(std::span(reinterpret_cast<const std::uint8_t*>(firmware.data()), firmware.size()));
        if (read_sum != sum) {
            Save_Damaged(Auto_Line::Firmware, Damaged_Firmware_Name, firmware,
                         Read_Output_File(Q, Damaged_Firmware_Name) + ": the bytes read add up to " +
                             Hex8(read_sum) + ", but the device's firmware record gives " + Hex8(sum),
                         "firmware.bin was left as it was");
            return;
        }
        if (std::string why = Save({{Firmware_Out_Name, firmware}}); !why.empty()) {
            Fail(Auto_Line::Firmware, Step_Status::Error, why);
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
    if (args[0].empty()) {
        error = "--read needs a port (PORT), not an empty argument";
        return std::nullopt;
    }
    const std::optional<int> index = Parse_Can_Index(args[1], error);
    if (!index) return std::nullopt;
    if (args[2].empty()) {
        error = "--read needs a folder for the files (OUT_FOLDER/), not an empty argument";
        return std::nullopt;
    }
    return Read_Request{args[0], *index, args[2], {}};
}

std::string Read_Output_File(const Read_Request& request, const char* name)
{
    return Text_Of(Path_Of(request.Out_Folder) / name);
}

Auto_Run_Result Run_Read(const Read_Request& request, TUSB_CAN& worker, Auto_Run_Host& host)
{
    return Read_Run(request, worker, host).Go();
}
