// --verify: the device compared with the files; nothing is written.
#include "Device_Read_Run.h"

#include "Compare_Files.h"
#include "Device_Run.h"
#include "Path_Text.h"
#include "Temporary_File.h"
#include "Update_Args.h"
#include "Update_Checks.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

namespace fs = std::filesystem;

namespace {
// A filesystem error counts as "not a regular file".
bool Is_Regular_File(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(Path_Of(path), ec);
}

// A file that cannot be opened gives an empty string.
std::string Read_All(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Verify_Run : public Device_Run {
public:
    Verify_Run(const Verify_Request& q, TUSB_CAN& w, Auto_Run_Host& h) : Device_Run(q.Port, q.Can_Index, w, h), Q(q)
    {
        // The scan is hinted with the last index found and, when a project folder is given, with
        // the bit rate read from its bank_PG.bin.
        Scan_Hints(q.Last_Found, q.Project_Folder.empty()
                                     ? std::nullopt
                                     : Image_Bit_Rate(Project_Folder(q.Project_Folder) + "bank_PG.bin"));
    }

private:
    void Begin_Lines() override
    {
        // Parse_Verify_Args turns "-" into an empty path, so a skipped part is simply not wanted.
        Want(Auto_Line::Firmware, !Q.Firmware_File.empty());
        Want(Auto_Line::Project, !Q.Project_Folder.empty());
    }

    const char* Link_Lost_Note() const override { return Note_Link_Lost_Reading; }

    void Steps() override
    {
        // The firmware is verified before the project; a lost link ends the steps, and then the
        // application is not started.
        if (Wanted(Auto_Line::Firmware) && !Stop_Here()) Verify_Firmware();
        if (Lost()) return;
        if (Wanted(Auto_Line::Project) && !Stop_Here()) Verify_Project();
        if (Lost()) return;
        // Nothing was written, so the device goes back to what it ran before it was woken.
        Start_Application();
        // The stop note is added only when the link held and the run was stopped.
        if (!Lost() && R.Stopped) Note(Note_Stopped_Nothing_Written);
    }

    // There must be something to compare with, and it must be a file a run could send.
    bool Files_Pass() override
    {
        const bool firmware = Wanted(Auto_Line::Firmware), project = Wanted(Auto_Line::Project);
        bool pass = true;
        if (firmware) {
            // The presence test must come first, because Check_Firmware_File lets a missing file
            // pass. Both parts are checked without stopping early, so each failing line gets its
            // own reason.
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
                // Only one file is named: bank_PG.bin when it is missing, and bank_Polls.bin
                // otherwise.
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
        std::optional<Record_Bytes> device = Read_Record(Auto_Line::Firmware);
        if (!device) return;
        // The expected record is the area start, the start plus the file's size, and the byte sum
        // of the file.
        const Firmware_Record file_record{
            Firmware_Area, Firmware_Area + size,
            Byte_Sum(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))};
        const Record_Bytes expected = Record_Of(file_record);
        // A record that differs is a difference only once two fresh reads agree on it.
        if (*device != expected) {
            // When the recheck gives no answer, this step returns without setting a status here.
            const std::optional<bool> equal = Recheck_Record(Auto_Line::Firmware, expected, *device);
            if (!equal) return;
            if (*equal) device = expected;
        }
        // The first byte that differs gives the offset within the record, with the file's byte and
        // the device's byte. The whole firmware area is then skipped.
        for (int i = 0; i < Record_Size; ++i) {
            if (expected[i] == (*device)[i]) continue;
            Step_Result& step = R.Firmware;
            step.Mismatch = Compare_Result{false, true, static_cast<std::uint64_t>(i), expected[i], (*device)[i]};
            step.Mismatch_File = file;
            step.Mismatch_Area = "firmware record";
            Fail(Auto_Line::Firmware, Step_Status::Error_After_Read,
                 file + ": the device's firmware record (" + Record_Text(Record_Of(*device)) +
                     ") does not match the file (" + Record_Text(file_record) + "); the firmware area was not read",
                 Exit_Code::Difference);
            return;
        }
        // When the area comparison fails, the step returns without being set to OK.
        if (!Compare_Area(Auto_Line::Firmware, file, ImageKind::Firmware, size, "can20958_verify_")) return;
        Set(Auto_Line::Firmware, Step_Status::OK);
    }

    void Verify_Project()
    {
        const std::string dir = Project_Folder(Q.Project_Folder);
        // bank_PG.bin is compared first, and the first failing image stops the project step.
        for (auto [name, kind] : {std::pair{"bank_PG.bin", ImageKind::Parameters}, std::pair{"bank_Polls.bin", ImageKind::Requests}}) {
            const std::string path = dir + name;
            std::error_code ec;
            // The error code is not looked at, because Files_Pass already found both files
            // present.
            const auto size = static_cast<std::uint32_t>(fs::file_size(Path_Of(path), ec));
            if (!Compare_Area(Auto_Line::Project, path, kind, size, "can20958_verify_")) return;
            Set(Auto_Line::Project, Step_Status::OK);
        }
    }

    const Verify_Request& Q;
};
}

std::optional<Verify_Request> Parse_Verify_Args(const std::vector<std::string>& args, std::string& error)
{
    // Exactly four arguments are required: the port, the CAN index, the firmware file or "-", and
    // the project folder or "-".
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
    // An empty part is refused rather than skipped; when both are empty, the message names the
    // firmware file.
    if (args[2].empty() || args[3].empty()) {
        error = std::string("--verify needs ") + (args[2].empty() ? "a firmware file (FIRMWARE_FILE)" : "a project folder (PROJECT_FOLDER/)") +
                " or - to skip it, not an empty argument";
        return std::nullopt;
    }
    // Last_Found is left at its default.
    Verify_Request q{args[0], *index, args[2] == "-" ? "" : args[2], args[3] == "-" ? "" : args[3], {}};
    if (q.Firmware_File.empty() && q.Project_Folder.empty()) {
        error = "Nothing to verify: both the firmware file and the project folder are \"-\"";
        return std::nullopt;
    }
    return q;
}

Auto_Run_Result Run_Verify(const Verify_Request& request, TUSB_CAN& worker, Auto_Run_Host& host)
{
    // The Verify_Run is a temporary that lives only for the call to Go.
    return Verify_Run(request, worker, host).Go();
}
