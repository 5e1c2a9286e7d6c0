// --verify: the device compared with the files; nothing is written.
#include "Device_Read_Run.h"
#include "Reading_Run.h"

#include "Compare_Files.h"
#include "Path_Text.h"
#include "Temporary_File.h"
#include "Update_Args.h"
#include "Update_Checks.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {
class Verify_Run : public Reading_Run {
public:
    Verify_Run(const Verify_Request& q, TUSB_CAN& w, Auto_Run_Host& h) : Reading_Run(q.Port, q.Can_Index, w, h), Q(q) {}

    Auto_Run_Result Go()
    {
        const bool firmware = !Q.Firmware_File.empty(), project = !Q.Project_Folder.empty();
        R.Firmware.Status = firmware ? Step_Status::Waiting : Step_Status::Not_Used;
        R.Project.Status = project ? Step_Status::Waiting : Step_Status::Not_Used;
        Show();
        if (!Files_Pass(firmware, project)) {
            Note(Note_Nothing_Sent);
            return Done(firmware, project);
        }
        if (!Reach_Device()) return Done(firmware, project);
        Guard_Link([&] {
            if (firmware && !Stop_Here()) Verify_Firmware();
            if (project && !Stop_Here()) Verify_Project();
            Start_Application();
            Stopped_End();
        });
        return Done(firmware, project);
    }

private:
    // There must be something to compare with, and it must be a file a run could send.
    bool Files_Pass(bool firmware, bool project)
    {
        bool pass = true;
        if (firmware) {
            if (!Is_Regular_File(Q.Firmware_File)) {
                Fail(Auto_Line::Firmware, Step_Status::File_Not_Found, Q.Firmware_File + ": no such file");
                pass = false;
            } else if (auto problem = Check_Firmware_File(Q.Firmware_File)) {
                Fail(Auto_Line::Firmware, Step_Status::Error, *problem);
                pass = false;
            }
        }
        if (project) {
            const std::string dir = Project_Folder(Q.Project_Folder);
            const std::string pg = dir + "bank_PG.bin", polls = dir + "bank_Polls.bin";
            if (!Is_Regular_File(pg) || !Is_Regular_File(polls)) {
                Fail(Auto_Line::Project, Step_Status::File_Not_Found, (Is_Regular_File(pg) ? polls : pg) + ": no such file");
                pass = false;
            } else if (auto problem = Check_Project_Files(dir)) {
                Fail(Auto_Line::Project, Step_Status::Error, *problem);
                pass = false;
            }
        }
        return pass;
    }

    void Verify_Firmware()
    {
        const std::string& file = Q.Firmware_File;
        const std::string bytes = Read_All(file);
        const auto size = static_cast<std::uint32_t>(bytes.size());
        // The record is a few bytes; the firmware area is hundreds of blocks. A record that
        // does not match the file settles the question at once.
        const std::optional<Record_Bytes> device = Read_Record(Auto_Line::Firmware);
        if (!device) return;
        Record_Bytes expected{};
        const std::uint32_t fields[3] = {Firmware_Area, Firmware_Area + size, Byte_Sum(bytes)};
        for (int f = 0; f < 3; ++f)
            for (int i = 0; i < 4; ++i) expected[4 * f + i] = static_cast<std::uint8_t>(fields[f] >> (8 * i));
        for (int i = 0; i < Record_Size; ++i) {
            if (expected[i] == (*device)[i]) continue;
            Step_Result& step = R.Firmware;
            step.Mismatch = Compare_Result{false, true, static_cast<std::uint64_t>(i), expected[i], (*device)[i]};
            step.Mismatch_File = file;
            step.Mismatch_Area = "firmware record";
            Fail(Auto_Line::Firmware, Step_Status::Error_After_Read,
                 file + ": the device's firmware record (" +
                     Record_Text(Le32(device->data()), Le32(device->data() + 4), Le32(device->data() + 8)) +
                     ") does not match the file (" + Record_Text(fields[0], fields[1], fields[2]) +
                     "); the firmware area was not read",
                 Exit_Code::Difference);
            return;
        }
        Compare(Auto_Line::Firmware, file, ImageKind::Firmware, size);
        if (R.Firmware.Status == Step_Status::Reading) Set(Auto_Line::Firmware, Step_Status::OK);
    }

    void Verify_Project()
    {
        const std::string dir = Project_Folder(Q.Project_Folder);
        for (auto [name, kind] : {std::pair{"bank_PG.bin", ImageKind::Parameters}, std::pair{"bank_Polls.bin", ImageKind::Requests}}) {
            const std::string path = dir + name;
            std::error_code ec;
            const auto size = static_cast<std::uint32_t>(fs::file_size(Path_Of(path), ec));
            if (!Compare(Auto_Line::Project, path, kind, size)) return;
            Set(Auto_Line::Project, Step_Status::OK);
        }
    }

    // Reads the area back and compares it with the file; false after a failure or difference.
    bool Compare(Auto_Line line, const std::string& path, ImageKind kind, std::uint32_t size)
    {
        // In the temporary folder: the file compared with may lie in a folder this user cannot write.
        Temporary_File copy("can20958_verify_", ".b79");
        if (copy.Path().empty()) {
            Fail(line, Step_Status::Error, copy.Error());
            return false;
        }
        if (!Read_Area(line, kind, size, copy.Path())) return false;
        const Compare_Result c = Compare_Files_Detail(path, copy.Path());
        if (c.Equal) return true;
        const Exit_Code code = Note_Mismatch(Step(line), c, path, kind);
        Fail(line, Step_Status::Error_After_Read, path + ": " + Describe_Mismatch(c), code);
        return false;
    }

    const Verify_Request& Q;
};
}

std::optional<Verify_Request> Parse_Verify_Args(const std::vector<std::string>& args, std::string& error)
{
    if (args.size() != 4) {
        error = "--verify takes 4 arguments (PORT CAN_INDEX FIRMWARE_FILE|- PROJECT_FOLDER/|-), " +
                std::to_string(args.size()) + " given";
        return std::nullopt;
    }
    if (args[0].empty()) {
        error = "--verify needs a port (PORT), not an empty argument";
        return std::nullopt;
    }
    const std::optional<int> index = Parse_Can_Index(args[1], error);
    if (!index) return std::nullopt;
    if (args[2].empty() || args[3].empty()) {
        error = std::string("--verify needs ") + (args[2].empty() ? "a firmware file (FIRMWARE_FILE)" : "a project folder (PROJECT_FOLDER/)") +
                " or - to skip it, not an empty argument";
        return std::nullopt;
    }
    Verify_Request q{args[0], *index, args[2] == "-" ? "" : args[2], args[3] == "-" ? "" : args[3]};
    if (q.Firmware_File.empty() && q.Project_Folder.empty()) {
        error = "Nothing to verify: both the firmware file and the project folder are \"-\"";
        return std::nullopt;
    }
    return q;
}

Auto_Run_Result Run_Verify(const Verify_Request& request, TUSB_CAN& worker, Auto_Run_Host& host)
{
    Verify_Run run(request, worker, host);
    return Run_To_End(run, host);
}
