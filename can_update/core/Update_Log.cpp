/*
 * Builds the update log's JSON lines and appends them to the log file. A Run_Log is made when a
 * run begins: it records the mode, host and port, and it describes its input files then, with
 * their size and hash. Finish fills in the steps, the bit rate, the first difference and the exit
 * code, either from an Auto_Run_Result or from steps passed in directly. Write adds the output
 * files and the duration, then appends one line through Record_Json and Append_Log_Line, unless
 * the target is disabled. Record_Fields writes the record's fields in a fixed order.
 */
#include "Update_Log.h"

#include "Byte_Layout.h"
#include "Local_Host.h"
#include "Path_Text.h"
#include "Record_File.h"
#include "Ports.h"
#include "Project_Version.h"
#include "Sha256.h"
#include "Step_Codes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
// A file the log hashes is one a run may send; anything far larger is named, not read.
constexpr std::uint64_t Largest_Hashed_File = 64ull << 20;

// Callers pass a byte value from 0 to 255, so the result is "0x" followed by two upper-case hex
// digits; for example, 10 gives "0x0A".
std::string Hex_Byte(int b)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", b);
    return text;
}

// A line as the run left it: one still waiting never started, and says so.
Update_Record::Step Step_Of(const char* name, Auto_Line line, const Step_Result& step)
{
    return {name, Final_Step_Text(line, step.Status), step.Reason, Final_Step_Code(step.Status)};
}
}

std::string Default_Log_Path(const std::string& workspace_dir)
{
    // The log goes under LOG in the workspace folder, joined as paths so that the platform's
    // separator is used.
    return Text_Of(Path_Of(workspace_dir) / "LOG" / "updates.jsonl");
}

Json_Object Record_Fields(const Update_Record& r)
{
    Json_Object o;
    o.Text("tool", "CAN_20958_Update").Text("version", Project_Version);
    o.Text("mode", r.Mode).Text("operation", r.Operation);
    o.Text("start", Iso_8601(r.Start)).Number("duration_ms", r.Duration_Ms);
    o.Text("host", r.Host).Text("port", r.Port).Text("port_stable", r.Port_Stable);
    // The three bit-rate keys appear on every line, as null when no index above zero is known;
    // Adapter_Rate_Of turns the index into the rate itself.
    if (r.Bit_Rate_Index > 0)
        o.Number("bit_rate", Adapter_Rate_Of(r.Bit_Rate_Index))
            .Number("bit_rate_index", r.Bit_Rate_Index)
            .Text("bit_rate_source", Rate_Source_Name(r.Bit_Rate_Source));
    else
        o.Null("bit_rate").Null("bit_rate_index").Null("bit_rate_source");
    std::vector<std::string> files;
    for (const Update_Record::File& f : r.Files) {
        Json_Object j;
        j.Text("role", f.Role).Text("path", f.Path);
        // An unknown size and an empty hash become null, but the error key is written only when
        // there is an error.
        if (f.Size) j.Number("size", static_cast<long long>(*f.Size));
        else j.Null("size");
        if (!f.Sha256.empty()) j.Text("sha256", f.Sha256);
        else j.Null("sha256");
        if (!f.Error.empty()) j.Text("error", f.Error);
        files.push_back(j.Str());
    }
    o.Raw("files", Json_Array(files));
    std::vector<std::string> steps;
    for (const Update_Record::Step& s : r.Steps) {
        Json_Object j;
        j.Text("step", s.Name).Text("status", s.Status);
        // The code and reason keys are left out when they are empty, not written as null.
        if (!s.Code.empty()) j.Text("code", s.Code);
        if (!s.Reason.empty()) j.Text("reason", s.Reason);
        steps.push_back(j.Str());
    }
    o.Raw("steps", Json_Array(steps));
    if (r.First_Difference) {
        const Update_Record::Difference& d = *r.First_Difference;
        Json_Object j;
        j.Text("file", d.File).Text("area", d.Area).Number("offset", static_cast<long long>(d.Offset));
        // A byte of -1 means that side had no byte at that offset; it is logged as null rather
        // than as hex.
        if (d.File_Byte >= 0) j.Text("file_byte", Hex_Byte(d.File_Byte));
        else j.Null("file_byte");
        if (d.Device_Byte >= 0) j.Text("device_byte", Hex_Byte(d.Device_Byte));
        else j.Null("device_byte");
        o.Raw("first_difference", j.Str());
    } else {
        o.Null("first_difference");
    }
    std::vector<std::string> compared;
    for (const Image_Comparison& c : r.Compared) compared.push_back(Comparison_Json(c));
    o.Raw("compared", Json_Array(compared));
    std::vector<std::string> notes;
    for (const std::string& n : r.Notes) notes.push_back(Json_String(n));
    o.Raw("notes", Json_Array(notes));
    // Unlike notes, which are always written (possibly as an empty array), the warnings key
    // appears only when there is at least one warning.
    if (!r.Warnings.empty()) {
        std::vector<std::string> warnings;
        for (const std::string& w : r.Warnings) warnings.push_back(Json_String(w));
        o.Raw("warnings", Json_Array(warnings));
    }
    if (!r.Error.empty()) o.Text("error", r.Error);
    // The extra fields are copied as finished JSON after the fixed fields, so exit_code always
    // comes last.
    for (const auto& [name, json] : r.Extra) o.Raw(name, json);
    o.Number("exit_code", r.Exit);
    return o;
}

std::string Record_Json(const Update_Record& record) { return Record_Fields(record).Str(); }

std::string Append_Log_Line(const std::string& path, const std::string& line)
{
    std::error_code ec;
    const fs::path parent = Path_Of(path).parent_path();
    // A bare file name has no parent, so nothing is created and the log goes to the current
    // folder.
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) return "Cannot create the log folder " + Text_Of(parent) + ": " + ec.message();
    Record_File log;
    if (std::string why = log.Open(path, Record_File::Mode::Append); !why.empty())
        return "Cannot write the log " + path + ": " + why;
    // One write of the whole line to a file opened for appending: lines of tools that run at
    // the same time do not interleave. A line left broken (a crash, a full disk) is ended first,
    // so that this one stays a line of its own.
    const std::string text = (log.Ends_Line() ? "" : "\n") + line + "\n";
    std::string why = log.Write(text);
    // Close runs even after a failed write, but its error is reported only when the write
    // succeeded, so the first failure is the one given.
    if (std::string closed = log.Close(); why.empty()) why = closed;
    if (!why.empty()) return "Cannot write the log " + path + ": " + why;
    return {};
}

std::string Iso_8601(std::chrono::system_clock::time_point when)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    // Before the epoch, this remainder is negative and is shifted at the print; for example, -42
    // becomes 958.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    const Local_Time local = Local_Time_Of(t);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local.Fields);
    // The sign and the absolute minutes are printed separately; for example, -330 prints as
    // "-05:30".
    const long offset = local.Utc_Offset_Minutes;
    char text[64];
    std::snprintf(text, sizeof text, "%s.%03d%c%02ld:%02ld", date, static_cast<int>(ms < 0 ? ms + 1000 : ms),
                  offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
    return text;
}

Update_Record::File Describe_File(const Logged_File& file)
{
    std::error_code ec;
    // Absolute, so that the line still names the file when read elsewhere.
    const fs::path absolute = fs::absolute(Path_Of(file.Path), ec);
    // If the path cannot be made absolute, the path is logged as given; otherwise lexically_normal
    // removes "." and "..", so "x/../bank_PG.bin" is logged as the folder's bank_PG.bin.
    Update_Record::File f{file.Role, ec ? file.Path : Text_Of(absolute.lexically_normal()), std::nullopt, {}, {}};
    const fs::file_status st = fs::status(Path_Of(file.Path), ec);
    // A status error, or a path that does not exist, leaves Size empty and the hash empty; only
    // the reason is recorded.
    if (ec || !fs::exists(st)) {
        f.Error = ec ? ec.message() : "no such file";
        return f;
    }
    if (!fs::is_regular_file(st)) {
        f.Error = "not a regular file";
        return f;
    }
    f.Size = fs::file_size(Path_Of(file.Path), ec);
    if (ec) {
        // The size is cleared again so the line shows null, not the value left behind by a failed
        // call.
        f.Size.reset();
        f.Error = ec.message();
        return f;
    }
    // Above 64 MiB, the size is kept and only the hash is left out.
    if (*f.Size > Largest_Hashed_File) {
        f.Error = "too large to be hashed";
        return f;
    }
    std::string error;
    if (auto digest = File_Sha256_Hex(file.Path, &error)) f.Sha256 = *digest;
    else f.Error = error;
    return f;
}

std::string Project_Header_Json(const std::uint8_t* h)
{
    // The caller must supply at least Project_Header_Bytes bytes at h.
    const std::span<const std::uint8_t> header(h, Project_Header_Bytes);
    // Each field is read as a little-endian 32-bit value at its offset in the header.
    const auto le = [&](std::size_t at) { return static_cast<long long>(Get_Le32(header, at)); };
    char id[16];
    // The board id is printed in hex with at least two digits; for example, 5 gives "0x05".
    std::snprintf(id, sizeof id, "0x%02llX", le(Header_Offset::Board_Id));
    return Json_Object()
        .Number("can0_bit_rate", le(Header_Offset::CAN0_Rate))
        .Number("can1_bit_rate", le(Header_Offset::CAN1_Rate))
        .Text("board_id", id)
        .Str();
}

// The order is the firmware, then bank_PG.bin, then bank_Polls.bin, each taken from the folder
// that Project_Folder returns with its separator.
std::vector<Logged_File> Update_Run_Files(const UpdateArgs& args)
{
    std::vector<Logged_File> files;
    if (args.DoFirmwareWrite) files.push_back({"firmware", args.FirmwareFileArg});
    if (args.DoProjectWrite) {
        const std::string dir = Project_Folder(args.ProjectDirArg);
        files.push_back({"bank_PG.bin", dir + "bank_PG.bin"});
        files.push_back({"bank_Polls.bin", dir + "bank_Polls.bin"});
    }
    return files;
}

Run_Log::Run_Log(Log_Target target, std::string mode, std::string operation, const std::string& port,
                 const std::vector<Logged_File>& inputs)
    : Target(std::move(target)), Began(std::chrono::steady_clock::now())
{
    Record.Mode = std::move(mode);
    Record.Operation = std::move(operation);
    Record.Start = std::chrono::system_clock::now();
    Record.Host = Host_Name();
    Record.Port = port;
    // With no port given, the stable name stays empty instead of being looked up.
    Record.Port_Stable = port.empty() ? port : Port_Stable_Name(Port_Device_Path(port));
    // The inputs are hashed here, in the constructor, so the log shows the files as they were
    // before anything was sent.
    for (const Logged_File& f : inputs) Record.Files.push_back(Describe_File(f));
}

std::string Run_Log::Finish(const Auto_Run_Result& r, const std::vector<Logged_File>& outputs)
{
    // The index is kept only when init succeeded; otherwise -1 makes the three bit-rate keys null.
    Record.Bit_Rate_Index = r.Init == Init_Status::OK ? r.Bit_Rate_Index : -1;
    Record.Bit_Rate_Source = r.Bit_Rate_Source;
    Record.Compared = r.Compared;
    Record.Steps = {{"init", Final_Step_Text(r.Init), {}, Final_Step_Code(r.Init)},
                    Step_Of("firmware", Auto_Line::Firmware, r.Firmware),
                    Step_Of("project", Auto_Line::Project, r.Project)};
    // The firmware step is looked at before the project step, and an earlier difference is never
    // replaced; a mismatch that was not opened is skipped.
    for (const Step_Result* step : {&r.Firmware, &r.Project}) {
        if (!step->Mismatch || !step->Mismatch->Opened || Record.First_Difference) continue;
        const Compare_Result& c = *step->Mismatch;
        Record.First_Difference =
            Update_Record::Difference{step->Mismatch_File, step->Mismatch_Area, c.Offset, c.Source_Byte, c.Copy_Byte};
    }
    Record.Notes = r.Notes;
    Record.Error = r.Error;
    Record.Exit = static_cast<int>(r.Outcome);
    return Write(outputs);
}

std::string Run_Log::Finish(int exit_code, const std::vector<Update_Record::Step>& steps,
                            const std::vector<Logged_File>& outputs)
{
    Record.Steps = steps;
    for (Update_Record::Step& step : Record.Steps)
        if (step.Code.empty()) step.Code = exit_code == 0 ? "ok" : "error";
    Record.Exit = exit_code;
    return Write(outputs);
}

std::string Run_Log::Write(const std::vector<Logged_File>& outputs)
{
    // The outputs are described only now, after the inputs, so their size and hash are those of
    // the files the operation wrote.
    for (const Logged_File& f : outputs) Record.Files.push_back(Describe_File(f));
    // The duration is measured on the steady clock from construction, so a change of the wall
    // clock during the run does not change it.
    Record.Duration_Ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Began).count();
    // The record is still completed when logging is disabled; only the append is skipped.
    if (!Target.Enabled) return {};
    return Append_Log_Line(Target.Path, Record_Json(Record));
}
