/*
 * Checks the update log: start times in ISO 8601 with the local offset, the JSON text of one
 * update record, appending lines to a JSON Lines file, the run line built from an automatic run's
 * result, and the fixed step codes that scripts read. Time_Zone switches the TZ variable for one
 * scope so times come out the same on any host. A Run_Log is built at the start of a run and
 * hashes its files then. Its Finish turns a result into one record, which is appended to the log
 * unless logging is off. Append_Log_Line and Finish report failures as text, where an empty string
 * means the line was written.
 */
#include "Test_Files.h"
#include "Update_Log.h"
#include "Step_Codes.h"

#include "Json_Text.h"

#include "Project_Version.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>


namespace {
// Splits the file's contents on newlines; a final newline yields no empty last entry, so the
// counts below equal the number of records.
std::vector<std::string> Lines_Of(const std::string& path)
{
    std::istringstream in(Read_Bytes(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs with the time zone given (POSIX form, "UTC0" or "XYZ-2"), then puts the old one back.
struct Time_Zone {
    // Saves any current TZ before replacing it, and Had separates an unset variable from a set one
    // so the destructor can unset or restore it; tzset makes the C library reread TZ.
    explicit Time_Zone(const char* tz)
    {
        if (const char* old = std::getenv("TZ")) Old = old;
        Had = std::getenv("TZ") != nullptr;
        Set_Environment("TZ", tz);
        ::tzset();
    }
    // Restores the earlier zone and calls tzset again, so later tests see the host's own zone.
    ~Time_Zone()
    {
        if (Had) Set_Environment("TZ", Old);
        else Unset_Environment("TZ");
        ::tzset();
    }
    std::string Old;
    bool Had = false;
};

std::chrono::system_clock::time_point May_17_2024_12_03_09_042()
{
    // Builds the instant from milliseconds since the clock's epoch; the .042 part must survive
    // into the text.
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(1715947389042LL));
}
}

TEST(Update_Log, StartTimeIsIso8601WithTheLocalOffset)
{
    const auto when = May_17_2024_12_03_09_042();
    const struct {
        const char* Tz;
        const char* Text;
    } cases[] = {
        {"UTC0", "2024-05-17T12:03:09.042+00:00"},
        {"XYZ-2", "2024-05-17T14:03:09.042+02:00"},
        {"ABC+5:30", "2024-05-17T06:33:09.042-05:30"},
    };
    // In POSIX TZ form the sign is reversed: XYZ-2 is two hours ahead of UTC, so 12:03:09 UTC
    // reads 14:03:09+02:00, while ABC+5:30 is behind and gives 06:33:09-05:30.
    for (const auto& c : cases) {
        Time_Zone tz(c.Tz);
        EXPECT_EQ(Iso_8601(when), c.Text) << c.Tz;
    }
}

TEST(Update_Log, LineHoldsEveryFieldAsValidUtf8Json)
{
    // UTC0 keeps the start text the same on any host.
    Time_Zone tz("UTC0");
    Update_Record r;
    r.Mode = "batch";
    r.Operation = "update";
    r.Start = May_17_2024_12_03_09_042();
    r.Duration_Ms = 1234;
    // 0xFF is not valid UTF-8 and must come out as U+FFFD, whose UTF-8 bytes R holds; the lone
    // 0xE9 in the file path below is replaced the same way.
    r.Host = "bench\xff" "1";  // bytes that are not UTF-8 become U+FFFD
    r.Port = "ttyUSB0";
    r.Port_Stable = "/dev/serial/by-id/usb-Maker_A50285BI-if00-port0";
    r.Bit_Rate_Index = 8;
    r.Bit_Rate_Source = Rate_Source::Log;
    r.Compared = {{"firmware", "/m/fw.sim", false, true, {320, 0, std::nullopt, -1, -1}, {}}};
    // The second file could not be read, so its size and hash are written as null and its error is
    // added; the first has no error and gets no error key.
    r.Files = {{"firmware", "/m/fw\xe9.sim", 300, "ab", {}}, {"bank_PG.bin", "/p/bank_PG.bin", std::nullopt, {}, "no such file"}};
    // A step with no reason gets no reason key in the JSON.
    r.Steps = {{"init", "OK", {}, {}}, {"firmware", "Error After Read", "/m/fw.sim: first difference", {}}};
    // The differing bytes are written as hexadecimal text with two digits, such as 0x12 and 0xED.
    r.First_Difference = Update_Record::Difference{"/m/fw.sim", "firmware area", 16, 0x12, 0xED};
    r.Notes = {"kept in \"boot\" loader"};
    r.Exit = 5;
    const std::string R = "\xEF\xBF\xBD";
    // Fields come in a fixed order, and bit rate index 8 is written as 250000 next to the index
    // itself.
    EXPECT_EQ(Record_Json(r),
              std::string("{\"tool\":\"CAN_20958_Update\",\"version\":\"") + Project_Version +
                  "\",\"mode\":\"batch\",\"operation\":\"update\",\"start\":\"2024-05-17T12:03:09.042+00:00\","
                  "\"duration_ms\":1234,\"host\":\"bench" + R + "1\",\"port\":\"ttyUSB0\","
                  "\"port_stable\":\"/dev/serial/by-id/usb-Maker_A50285BI-if00-port0\",\"bit_rate\":250000,"
                  "\"bit_rate_index\":8,\"bit_rate_source\":\"log\",\"files\":[{\"role\":\"firmware\",\"path\":\"/m/fw" + R + ".sim\",\"size\":300,"
                  "\"sha256\":\"ab\"},{\"role\":\"bank_PG.bin\",\"path\":\"/p/bank_PG.bin\",\"size\":null,"
                  "\"sha256\":null,\"error\":\"no such file\"}],\"steps\":[{\"step\":\"init\",\"status\":\"OK\"},"
                  "{\"step\":\"firmware\",\"status\":\"Error After Read\",\"reason\":\"/m/fw.sim: first difference\"}],"
                  "\"first_difference\":{\"file\":\"/m/fw.sim\",\"area\":\"firmware area\",\"offset\":16,"
                  "\"file_byte\":\"0x12\",\"device_byte\":\"0xED\"},\"compared\":[{\"image\":\"firmware\","
                  "\"path\":\"/m/fw.sim\",\"result\":\"written\",\"bytes\":320,\"compared\":0,\"record\":\"differs\"}],"
                  "\"notes\":[\"kept in \\\"boot\\\" loader\"],"
                  "\"exit_code\":5}");
    // An index of -1 means no known bit rate, so both fields become null; with no difference the
    // key stays, holding null.
    r.Bit_Rate_Index = -1;
    r.First_Difference.reset();
    const std::string line = Record_Json(r);
    EXPECT_NE(line.find("\"bit_rate\":null,\"bit_rate_index\":null"), std::string::npos) << line;
    EXPECT_NE(line.find("\"first_difference\":null"), std::string::npos) << line;
}

TEST(Update_Log, LinesAreAppendedAndTheFolderIsCreated)
{
    Temp_Dir dir;
    const std::string path = Default_Log_Path(dir / "ws");
    EXPECT_EQ(std::filesystem::path(path), std::filesystem::path(dir / "ws/LOG/updates.jsonl"));
    // An empty string means the line was written; the LOG folder is created on the first append.
    EXPECT_EQ(Append_Log_Line(path, "{\"a\":1}"), "");
    EXPECT_EQ(Append_Log_Line(path, "{\"b\":2}"), "");
    EXPECT_EQ(Lines_Of(path), (std::vector<std::string>{"{\"a\":1}", "{\"b\":2}"}));

    // A line left broken (a crash, a full disk) is ended first: the next one stays a line of its own.
    Write_Bytes(path, Read_Bytes(path) + "{\"cut");
    // The file now ends in a cut line with no newline, and the append ends that line first, so the
    // cut text stays a line of its own.
    EXPECT_EQ(Append_Log_Line(path, "{\"c\":3}"), "");
    EXPECT_EQ(Lines_Of(path), (std::vector<std::string>{"{\"a\":1}", "{\"b\":2}", "{\"cut", "{\"c\":3}"}));

    // A log that cannot be written says why and where; it never throws.
    Write_Bytes(dir / "file", "x");
    // A regular file where the folder should be makes creating the folder fail, and the message
    // names that folder.
    const std::string under_a_file = Append_Log_Line(dir / "file/LOG/updates.jsonl", "{}");
    EXPECT_NE(under_a_file.find(dir / "file/LOG"), std::string::npos) << under_a_file;
    std::filesystem::create_directory(dir / "dir.jsonl");
    // A folder at the log path cannot be opened as a file, and the message gives the fixed prefix,
    // the path and then the reason.
    const std::string a_folder = Append_Log_Line(dir / "dir.jsonl", "{}");
    EXPECT_NE(a_folder.find("Cannot write the log " + dir / "dir.jsonl" + ": "), std::string::npos) << a_folder;
    // Nor does a pipe that nobody reads hold the tool: it is refused at once (Windows has no FIFO).
    if (Make_Fifo(dir / "fifo")) {
        // A FIFO with no reader is refused with its own reason instead of blocking the append.
        EXPECT_EQ(Append_Log_Line(dir / "fifo", "{}"), "Cannot write the log " + dir / "fifo" + ": no process reads the pipe");
    }
}

TEST(Update_Log, RunLineFromTheResultWithTheFilesHashedAtTheStart)
{
    Temp_Dir dir;
    Write_Bytes(dir / "fw.sim", "abc");
    const std::string log_path = dir / "LOG/updates.jsonl";
    // Run_Log reads and hashes its files when built: the file is rewritten right after, yet the
    // line must show the 3-byte size and the SHA-256 of abc.
    Run_Log log({true, log_path}, "window", "update", dir / "port", {{"firmware", dir / "fw.sim"}});
    Write_Bytes(dir / "fw.sim", "changed while the run went on");
    Auto_Run_Result r;
    r.Init = Init_Status::OK;
    // Index 11 is written as 1000000.
    r.Bit_Rate_Index = 11;
    r.Firmware.Status = Step_Status::Error_After_Read;
    r.Firmware.Reason = "differs";
    // This mismatch must come out as offset 64, file byte 0x01 and a null device byte.
    r.Firmware.Mismatch = Compare_Result{false, true, 0x40, 0x01, -1};
    r.Firmware.Mismatch_File = dir / "fw.sim";
    r.Firmware.Mismatch_Area = "firmware area";
    // Exit_Code::Difference is written as exit code 5.
    r.Outcome = Exit_Code::Difference;
    r.Notes = {"note"};
    EXPECT_EQ(log.Finish(r), "");
    const std::vector<std::string> lines = Lines_Of(log_path);
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    // The project step, never set in the result, is logged as Not Used; port_stable equals the
    // port path here.
    for (const std::string& part : std::vector<std::string>{
             "\"mode\":\"window\"", "\"bit_rate\":1000000", "\"bit_rate_index\":11",
          "\"path\":" + Json_String(dir / "fw.sim") + ",\"size\":3,\"sha256\":\"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\"",
          "{\"step\":\"init\",\"status\":\"OK\",\"code\":\"ok\"}",
          "{\"step\":\"firmware\",\"status\":\"Error After Read\",\"code\":\"error_after_read\",\"reason\":\"differs\"}",
          "{\"step\":\"project\",\"status\":\"Not Used\",\"code\":\"not_used\"}",
          "\"first_difference\":{\"file\":" + Json_String(dir / "fw.sim") + ",\"area\":\"firmware area\",\"offset\":64,\"file_byte\":\"0x01\",\"device_byte\":null}",
          "\"notes\":[\"note\"]", "\"exit_code\":5}", "\"port\":" + Json_String(dir / "port") + ",\"port_stable\":" + Json_String(dir / "port")})
        EXPECT_NE(line.find(part), std::string::npos) << part << "\n" << line;

    // --no-log: the record is made, nothing is written.
    Run_Log quiet({false, {}}, "batch", "update", "ttyUSB0", {});
    // With logging off, Finish still builds the record and reports success, but the log keeps its
    // single line.
    EXPECT_EQ(quiet.Finish(r), "");
    EXPECT_EQ(Lines_Of(log_path).size(), 1u);
    EXPECT_EQ(quiet.Record.Exit, 5);
}

// Scripts compare these codes, so each is fixed here once: changing one breaks its readers.
TEST(Update_Log, EveryStepHasAStableCodeAndOneThatNeverStartedSaysSo)
{
    const struct {
        Step_Status Status;
        const char* Live;
        const char* Final;
        const char* Final_Text;
    } steps[] = {
        {Step_Status::Not_Used, "not_used", "not_used", "Not Used"},
        {Step_Status::Waiting, "waiting", "not_started", "Not Started"},
        {Step_Status::OK, "ok", "ok", "OK"},
        {Step_Status::Writing, "writing", "interrupted", "Write in Progress..."},
        {Step_Status::Reading, "reading", "interrupted", "Read in Progress..."},
        {Step_Status::Error, "error", "error", "Error"},
        {Step_Status::Error_After_Read, "error_after_read", "error_after_read", "Error After Read"},
        {Step_Status::File_Not_Found, "file_not_found", "file_not_found", "File Project not found"},
    };
    for (const auto& c : steps) {
        // Step_Code gives the code while a run is live, and Final_Step_Code maps states that
        // cannot hold after the end: Waiting to not_started, Writing and Reading to interrupted.
        EXPECT_EQ(Step_Code(c.Status), c.Live);
        EXPECT_EQ(Final_Step_Code(c.Status), c.Final);
        EXPECT_EQ(Final_Step_Text(Auto_Line::Project, c.Status), c.Final_Text);
    }
    // The init step follows the same rule: a Waiting init at the end was never started.
    EXPECT_EQ(Final_Step_Code(Init_Status::Waiting), "not_started");
    EXPECT_EQ(Final_Step_Text(Init_Status::Waiting), "Not Started");
    EXPECT_EQ(Final_Step_Code(Init_Status::OK), "ok");
    EXPECT_EQ(Final_Step_Code(Init_Status::Device_Not_Found), "device_not_found");

    // The manual window's steps: by their exit code, and a read-back that differed by its text.
    Temp_Dir dir;
    const std::string log_path = dir / "LOG/updates.jsonl";
    Run_Log log({true, log_path}, "manual", "write firmware, read back", "ttyUSB0", {});
    // A manual Finish takes the exit code and the steps; this step's code comes from
    // Manual_Step_Code applied to its text.
    EXPECT_EQ(log.Finish(1, {{"firmware", "Error after read", {}, Manual_Step_Code("Error after read", 1)}}), "");
    Run_Log other({true, log_path}, "manual", "write project", "ttyUSB0", {});
    // This step brings no code of its own, and with exit code 3 it is logged as error.
    EXPECT_EQ(other.Finish(3, {{"project", "Write error (Error: 5) ", {}, {}}}), "");
    const std::vector<std::string> lines = Lines_Of(log_path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(R"({"step":"firmware","status":"Error after read","code":"error_after_read"})"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find(R"({"step":"project","status":"Write error (Error: 5) ","code":"error"})"), std::string::npos)
        << lines[1];
    // A success text with exit code 0 maps to ok.
    EXPECT_EQ(Manual_Step_Code("Project readed correctly", 0), "ok");
}
