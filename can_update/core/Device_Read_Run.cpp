/*
 * Runs the --verify and --read commands end to end against a device through the TUSB_CAN worker,
 * and reports each step to an Auto_Run_Host. Reading_Run holds the run's result R and the steps
 * both commands share: reaching the boot loader, reading the firmware record or an area into a
 * file, marking lines, and keeping the first failure's exit code. Verify_Run checks the local
 * files, then reads back and compares. Read_Run saves the project banks and the firmware into a
 * folder. Each run waits for one worker request before it starts the next, and Run_To_End reports
 * the result to the host even when a run throws.
 */
#include "Device_Read_Run.h"

#include "Compare_Files.h"
#include "Image_Checks.h"
#include "Ports.h"
#include "Tool_Integer.h"
#include "Update_Checks.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Opening a port takes milliseconds; a port that has not opened after 5 s is not going to.
constexpr int Open_Timeout_Ms = 5000;

using Record_Bytes = std::array<std::uint8_t, Record_Size>;

// A missing path, or one that cannot be looked at, counts as no file, without throwing.
bool Is_File(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// A file that cannot be opened gives an empty string.
std::string Read_All(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Adds every byte as unsigned in 32 bits, wrapping past 0xFFFFFFFF; e.g. the bytes 0xFF and 0x01
// sum to 0x100.
std::uint32_t Byte_Sum(std::string_view bytes)
{
    std::uint32_t sum = 0;
    for (char c : bytes) sum += static_cast<unsigned char>(c);
    return sum;
}

// Little-endian: the bytes 01 02 03 04 give 0x04030201.
std::uint32_t Le32(const std::uint8_t* at)
{
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

std::string Hex8(std::uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

std::string Record_Text(std::uint32_t start, std::uint32_t end, std::uint32_t sum)
{
    return "start " + Hex8(start) + ", end " + Hex8(end) + ", sum " + Hex8(sum);
}

// A read-back copy for a comparison: in the temporary folder, because the file compared with
// may lie in a folder this user cannot write.
std::string Temporary_Copy_Path()
{
    // mkstemp replaces the X's with a unique name and creates the file; the descriptor is closed
    // and the empty file is left for the read to fill.
    std::string pattern = (fs::temp_directory_path() / "can20958_verify_XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    // When no such file can be made, a name from the current time is used instead, and no file is
    // created here.
    if (fd < 0) return (fs::temp_directory_path() / ("can20958_verify_" + Copy_Stamp())).string();
    ::close(fd);
    return pattern;
}

// What the verify and the read have in common: reaching the device, reading an area or the
// firmware record, the three lines, and the first failure as the run's outcome.
class Reading_Run {
public:
    Reading_Run(const std::string& port, int index, TUSB_CAN& w, Auto_Run_Host& h)
        : Port(port), Index(index), Worker(w), Host(h)
    {
    }

    // Failure keeps an earlier exit code, so a run that had already failed a step keeps that code,
    // while the error text is still recorded.
    void Ended_By(const std::exception& e, Exit_Code code)
    {
        Failure(code);
        R.Error = e.what();
        R.Success = false;
    }
    const Auto_Run_Result& Result() const { return R; }

protected:
    // The boot loader answers: INIT is "OK". Throws LinkError when the port does not open.
    bool Reach_Device()
    {
        Worker.Start(Port_Device_Path(Port));
        const Open_Outcome open = Worker.Wait_Opened(Open_Timeout_Ms);
        if (!open.Opened) throw LinkError(open.Error);
        // A start result other than 1 means the worker did not take the request.
        if (Worker.StartSearch(Index) != 1) throw std::runtime_error("The worker is busy");
        Wait();
        if (Worker.Failed) {  // stopped by the user
            Failure(Exit_Code::Step_Failed);
            Note(Worker.FailReason);
            return false;
        }
        // A search result of 0 or below means no rate answered: the run ends with No_Device, and
        // neither line is started.
        if (Worker.SearchResult <= 0) {
            Failure(Exit_Code::No_Device);
            R.Init = Init_Status::Device_Not_Found;
            Show();
            return false;
        }
        // The index of the rate that answered is kept in the result and reported to the host.
        R.Bit_Rate_Index = Worker.SearchResult;
        Host.Device_Found(R.Bit_Rate_Index);
        R.Init = Init_Status::OK;
        Show();
        Host.Pause(Found_Pause_Ms);
        return true;
    }

    // Nothing was written, so the device goes back to what it ran before it was woken.
    void Start_Application()
    {
        Host.Pause(Start_Pause_Ms);
        Worker.GoToApplication();
    }

    // Runs the steps; a link that fails in a transfer marks that line and is raised again.
    template <class Steps> void Guard_Link(Steps steps)
    {
        try {
            steps();
        } catch (const LinkError& e) {
            // Only lines caught in the middle of a read are marked; a line already OK or failed
            // keeps its status, and the note is added once, however many lines were marked.
            bool broken = false;
            for (Auto_Line line : {Auto_Line::Firmware, Auto_Line::Project}) {
                if (Step(line).Status != Step_Status::Reading) continue;
                Fail(line, Step_Status::Error, e.what(), Exit_Code::Link_Failed);
                broken = true;
            }
            if (broken) Note(Note_Link_Lost_Reading);
            // Rethrown so that Run_To_End ends the run as Link_Failed; the Start_Application in
            // the steps is skipped after a lost link.
            throw;
        }
    }

    // The 12 bytes of the firmware record; nothing when the device did not give them.
    std::optional<Record_Bytes> Read_Record(Auto_Line line)
    {
        if (Worker.StartRecordRead() != 1) throw std::runtime_error("The worker is busy");
        Wait();
        if (Failed(line)) return std::nullopt;
        Record_Bytes record{};
        // The worker leaves the record in Header; only its first Record_Size bytes are taken.
        std::copy(Worker.Header, Worker.Header + Record_Size, record.begin());
        return record;
    }

    // Reads `size` bytes of the area into `path` (whole blocks; longer than `size`).
    bool Read_Area(Auto_Line line, ImageKind kind, std::uint32_t size, const std::string& path)
    {
        // The worker writes the area to FileName, so FileName must be set before the request
        // starts.
        Worker.FileName = path;
        if (Worker.StartFileRead(kind, size) != 1) {
            Fail(line, Step_Status::Error, "Cannot create the file " + path);
            return false;
        }
        // Marked Reading only once the request has started, so a link lost during the Wait finds
        // this line in Reading and Guard_Link fails it.
        Set(line, Step_Status::Reading);
        Wait();
        return !Failed(line);
    }

    void Wait() { Wait_Request_Checked(Host, Worker); }

    bool Failed(Auto_Line line)
    {
        if (!Worker.Failed) return false;
        Fail(line, Step_Status::Error, Worker.FailReason);
        return true;
    }

    Auto_Run_Result Done(bool firmware, bool project)
    {
        // A line the run does not use does not count; e.g. a verify of the firmware alone succeeds
        // with the project line Not_Used.
        R.Success = R.Init == Init_Status::OK && (!firmware || R.Firmware.Status == Step_Status::OK) &&
                    (!project || R.Project.Status == Step_Status::OK);
        if (!R.Success) Failure(Exit_Code::Step_Failed);
        return R;
    }

    void Failure(Exit_Code code)
    {
        // Only the first failure sets the outcome; later ones leave it as it is.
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

    // The code and the reason are recorded and the host is told before Set shows the new status.
    void Fail(Auto_Line line, Step_Status status, const std::string& reason, Exit_Code code = Exit_Code::Step_Failed)
    {
        Failure(code);
        Step(line).Reason = reason;
        Host.Step_Failed(line, reason);
        Set(line, status);
    }

    static constexpr const char* Note_Link_Lost_Reading =
        "The link to the adapter failed while the device was read: it stays in its boot loader and its application "
        "is not started.";

    const std::string Port;
    const int Index;
    TUSB_CAN& Worker;
    Auto_Run_Host& Host;
    Auto_Run_Result R;
};

class Verify_Run : public Reading_Run {
public:
    Verify_Run(const Verify_Request& q, TUSB_CAN& w, Auto_Run_Host& h) : Reading_Run(q.Port, q.Can_Index, w, h), Q(q) {}

    Auto_Run_Result Go()
    {
        // A "-" argument was parsed to an empty string, so an empty field means the line is not
        // used.
        const bool firmware = !Q.Firmware_File.empty(), project = !Q.Project_Folder.empty();
        R.Firmware.Status = firmware ? Step_Status::Waiting : Step_Status::Not_Used;
        R.Project.Status = project ? Step_Status::Waiting : Step_Status::Not_Used;
        Show();
        // The files are checked before the port is opened, so a bad file never wakes the device.
        if (!Files_Pass(firmware, project)) {
            Note(Note_Nothing_Sent);
            return Done(firmware, project);
        }
        if (!Reach_Device()) return Done(firmware, project);
        // The application is started after both lines ran, whether they passed or not, since a
        // step that fails marks its line and returns; it is skipped only when something throws.
        Guard_Link([&] {
            if (firmware) Verify_Firmware();
            if (project) Verify_Project();
            Start_Application();
        });
        return Done(firmware, project);
    }

private:
    // There must be something to compare with, and it must be a file a run could send.
    bool Files_Pass(bool firmware, bool project)
    {
        bool pass = true;
        // Both lines are checked even after one fails, so every file problem is reported in one
        // run.
        if (firmware) {
            if (!Is_File(Q.Firmware_File)) {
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
            if (!Is_File(pg) || !Is_File(polls)) {
                // Names whichever bank is missing, bank_PG.bin first when both are.
                Fail(Auto_Line::Project, Step_Status::File_Not_Found, (Is_File(pg) ? polls : pg) + ": no such file");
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
        // The expected record is three little-endian words: the area start, the start plus the
        // file size, and the file's byte sum. E.g. a 0x100-byte file of 0x01 bytes gives an end of
        // Firmware_Area + 0x100 and a sum of 0x100.
        const std::uint32_t fields[3] = {Firmware_Area, Firmware_Area + size, Byte_Sum(bytes)};
        for (int f = 0; f < 3; ++f)
            for (int i = 0; i < 4; ++i) expected[4 * f + i] = static_cast<std::uint8_t>(fields[f] >> (8 * i));
        // Only the first differing byte is reported, with its offset within the record.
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
        // Compare leaves the line in Reading when the copy matched; only then is it set to OK.
        if (R.Firmware.Status == Step_Status::Reading) Set(Auto_Line::Firmware, Step_Status::OK);
    }

    void Verify_Project()
    {
        const std::string dir = Project_Folder(Q.Project_Folder);
        for (auto [name, kind] : {std::pair{"bank_PG.bin", ImageKind::Parameters}, std::pair{"bank_Polls.bin", ImageKind::Requests}}) {
            const std::string path = dir + name;
            std::error_code ec;
            // The size of the file on disk gives how much of the area is read back.
            const auto size = static_cast<std::uint32_t>(fs::file_size(path, ec));
            // bank_Polls.bin is not compared once bank_PG.bin has failed; the line goes to OK
            // after each bank and back to Reading for the next one.
            if (!Compare(Auto_Line::Project, path, kind, size)) return;
            Set(Auto_Line::Project, Step_Status::OK);
        }
    }

    // Reads the area back and compares it with the file; false after a failure or difference.
    bool Compare(Auto_Line line, const std::string& path, ImageKind kind, std::uint32_t size)
    {
        Read_Back_Copy copy(Temporary_Copy_Path());
        if (!Read_Area(line, kind, size, copy.Path)) return false;
        // Compare_Files_Detail removes the copy whatever it finds.
        const Compare_Result c = Compare_Files_Detail(path, copy.Path);
        if (c.Equal) return true;
        Step_Result& step = Step(line);
        step.Mismatch = c;
        step.Mismatch_File = path;
        step.Mismatch_Area = Area_Of(kind).Name;
        Fail(line, Step_Status::Error_After_Read, path + ": " + Describe_Mismatch(c),
             c.Opened ? Exit_Code::Difference : Exit_Code::Step_Failed);
        return false;
    }

    const Verify_Request& Q;
};

class Read_Run : public Reading_Run {
public:
    Read_Run(const Read_Request& q, TUSB_CAN& w, Auto_Run_Host& h) : Reading_Run(q.Port, q.Can_Index, w, h), Q(q) {}

    Auto_Run_Result Go()
    {
        R.Firmware.Status = Step_Status::Waiting;
        R.Project.Status = Step_Status::Waiting;
        Show();
        std::error_code ec;
        // The error code keeps a failure from throwing; the check below catches both a folder that
        // could not be made and a path that is a file.
        fs::create_directories(Q.Out_Folder, ec);
        if (!fs::is_directory(Q.Out_Folder, ec)) {
            const std::string why = "Cannot create the folder " + Q.Out_Folder;
            // Both lines fail with the same reason, and nothing is sent to the device.
            Fail(Auto_Line::Project, Step_Status::Error, why);
            Fail(Auto_Line::Firmware, Step_Status::Error, why);
            Note(Note_Nothing_Sent);
            return Done(true, true);
        }
        if (!Reach_Device()) return Done(true, true);
        Guard_Link([&] {
            // The project is read before the firmware, and the application is started only when
            // nothing threw.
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
        // The area is read into a .part file, so the final name only ever holds a whole file cut
        // to size.
        Read_Back_Copy part(path + ".part");
        if (!Read_Area(line, kind, size, part.Path)) return false;
        std::error_code ec;
        // The read fills whole blocks, so the file is cut back to the size asked for; e.g. 1000
        // bytes in 256-byte blocks leave 1024 bytes before this step.
        fs::resize_file(part.Path, size, ec);
        // Renamed only after the cut has succeeded; either error leaves the .part name in place.
        if (!ec) fs::rename(part.Path, path, ec);
        if (ec) {
            Fail(line, Step_Status::Error, "Cannot write the file " + path + ": " + ec.message());
            return false;
        }
        bytes = Read_All(path);
        return true;
    }

    void Read_Project()
    {
        std::string pg;
        if (!Save_Area(Auto_Line::Project, ImageKind::Parameters, Parameter_Image_Bytes, "bank_PG.bin", pg)) return;
        const std::string pg_path = Read_Output_File(Q, "bank_PG.bin");
        const std::span<const std::uint8_t> image(reinterpret_cast<const std::uint8_t*>(pg.data()), pg.size());
        // The size of bank_Polls.bin comes from bank_PG.bin, so a bank_PG.bin that fails its
        // checksum stops the project line here.
        if (auto problem = Check_Parameter_Checksum(pg_path, image)) {
            Fail(Auto_Line::Project, Step_Status::Error,
                 *problem + "; it was saved as read, and bank_Polls.bin was not read (its size comes from it)");
            return;
        }
        const std::uint32_t count = Stored_Request_Count(image);
        // Bounds the bank_Polls.bin read: a count taken from a damaged image could ask for far
        // more than the device holds.
        if (count > Max_Request_Records) {
            Fail(Auto_Line::Project, Step_Status::Error,
                 pg_path + ": a request count of " + std::to_string(count) + ", but the device holds at most " +
                     std::to_string(Max_Request_Records) + " requests: bank_Polls.bin was not read");
            return;
        }
        Set(Auto_Line::Project, Step_Status::OK);
        std::string polls;
        // The size to read is the count times one record's bytes, so a count of 3 reads three
        // records.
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
        // The byte sum of the saved bytes is checked against the record's third word; a mismatch
        // keeps the file but fails the line.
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

template <class Run> Auto_Run_Result Run_To_End(Run& run, Auto_Run_Host& host)
{
    // host.Run_Ended is called exactly once per run, on success or on either exception, before the
    // exception goes on.
    try {
        Auto_Run_Result r = run.Go();
        host.Run_Ended(r);
        return r;
    } catch (const LinkError& e) {
        run.Ended_By(e, Exit_Code::Link_Failed);
        host.Run_Ended(run.Result());
        throw;
    } catch (const std::exception& e) {
        run.Ended_By(e, Exit_Code::Step_Failed);
        host.Run_Ended(run.Result());
        throw;
    }
}

// Text that is not a number gives -1, which the search never counts as found.
int Index_Of(const std::string& text) { return Tool_Integer(text).value_or(-1); }
}

std::optional<Verify_Request> Parse_Verify_Args(const std::vector<std::string>& args, std::string& error)
{
    if (args.size() != 4) {
        error = "--verify takes 4 arguments (PORT CAN_INDEX FIRMWARE_FILE|- PROJECT_FOLDER/|-), " +
                std::to_string(args.size()) + " given";
        return std::nullopt;
    }
    // A "-" leaves that line unused by giving it an empty field.
    Verify_Request q{args[0], Index_Of(args[1]), args[2] == "-" ? "" : args[2], args[3] == "-" ? "" : args[3]};
    if (q.Firmware_File.empty() && q.Project_Folder.empty()) {
        error = "Nothing to verify: both the firmware file and the project folder are \"-\"";
        return std::nullopt;
    }
    return q;
}

std::optional<Read_Request> Parse_Read_Args(const std::vector<std::string>& args, std::string& error)
{
    // An empty output folder is refused along with a wrong argument count.
    if (args.size() != 3 || args[2].empty()) {
        error = "--read takes 3 arguments (PORT CAN_INDEX OUT_FOLDER/), " + std::to_string(args.size()) + " given";
        return std::nullopt;
    }
    return Read_Request{args[0], Index_Of(args[1]), args[2]};
}

std::string Read_Output_File(const Read_Request& request, const char* name)
{
    // Joined as a path, so the folder may end in a separator or not.
    return (fs::path(request.Out_Folder) / name).string();
}

Auto_Run_Result Run_Verify(const Verify_Request& request, TUSB_CAN& worker, Auto_Run_Host& host)
{
    Verify_Run run(request, worker, host);
    return Run_To_End(run, host);
}

Auto_Run_Result Run_Read(const Read_Request& request, TUSB_CAN& worker, Auto_Run_Host& host)
{
    Read_Run run(request, worker, host);
    return Run_To_End(run, host);
}
