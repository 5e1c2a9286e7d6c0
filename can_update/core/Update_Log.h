#pragma once
// The log of every update: one JSON object per line in LOG/updates.jsonl of the workspace
// (or the file of --log), appended after each automatic run, verify, read, and after each
// write or read of the manual window. A log that cannot be written is a warning for the
// caller to show, never a failure of the update.
#include "Json_Text.h"
#include "Run_Result.h"
#include "Update_Args.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Where the lines go: nowhere (--no-log), or a file.
struct Log_Target {
    bool Enabled = true;
    std::string Path;
};
// <workspace>/LOG/updates.jsonl
std::string Default_Log_Path(const std::string& workspace_dir);

// A file that a run sent, compared or wrote, as the log names it.
struct Logged_File {
    std::string Role;  // "firmware", "bank_PG.bin", "bank_Polls.bin"
    std::string Path;
};

struct Update_Record {
    struct File {
        std::string Role, Path;
        std::optional<std::uint64_t> Size;
        std::string Sha256;  // empty when the file could not be read
        std::string Error;   // why not
    };
    struct Step {
        std::string Name, Status, Reason;
        std::string Code;  // the stable code beside the window's text: "ok", "not_started", ...
    };
    struct Difference {
        std::string File, Area;
        std::uint64_t Offset = 0;
        int File_Byte = -1, Device_Byte = -1;  // -1: that side has no byte there
    };
    std::string Mode;       // "batch", "window", "verify", "read", "manual"
    std::string Operation;  // what was done: "update", "verify", "read", "write firmware", ...
    std::chrono::system_clock::time_point Start;
    long long Duration_Ms = 0;
    std::string Host;
    std::string Port, Port_Stable;
    int Bit_Rate_Index = -1;  // -1: no device answered, or none was searched
    Rate_Source Bit_Rate_Source = Rate_Source::Given;  // where the rate that answered came from
    std::vector<Image_Comparison> Compared;  // the images compared before their write
    std::vector<File> Files;
    std::vector<Step> Steps;
    std::optional<Difference> First_Difference;
    std::vector<std::string> Notes;
    std::vector<std::string> Warnings;  // what went wrong beside the run without failing it
    std::string Error;
    std::vector<std::pair<std::string, std::string>> Extra;  // further fields, already JSON
    int Exit = 0;
};

// The record as the fields of a JSON object, every string valid UTF-8.
Json_Object Record_Fields(const Update_Record& record);
// The line as it stands in the log, without its line end.
std::string Record_Json(const Update_Record& record);

// Appends `line` and a line end in one write, creating the folder when missing. Gives the
// reason, naming the file, when it could not; empty when the line is in.
std::string Append_Log_Line(const std::string& path, const std::string& line);

// "2024-05-17T14:03:09.042+02:00": local time with its offset from UTC.
std::string Iso_8601(std::chrono::system_clock::time_point when);
// Role, path, size and SHA-256 of a regular file; the reason when it cannot be read.
Update_Record::File Describe_File(const Logged_File& file);

// The 16 bytes of a project header as the log gives them: both bit rates and the board id.
std::string Project_Header_Json(const std::uint8_t* header16);

// The files an update sends: the firmware with FW, the two project images with PW.
std::vector<Logged_File> Update_Run_Files(const UpdateArgs& args);

// One run's line: begun when the run begins (its inputs are hashed then, before anything is
// sent), written when it ends.
class Run_Log {
public:
    Run_Log(Log_Target target, std::string mode, std::string operation, const std::string& port,
            const std::vector<Logged_File>& inputs);
    // Fills the record from the run's result and writes the line. Gives the warning for the
    // user when the line could not be written; empty otherwise.
    std::string Finish(const Auto_Run_Result& result, const std::vector<Logged_File>& outputs = {});
    // The same for an operation that has no run result (the manual window). A step without a
    // code gets "ok" or "error" by the exit code.
    std::string Finish(int exit_code, const std::vector<Update_Record::Step>& steps,
                       const std::vector<Logged_File>& outputs = {});

    Update_Record Record;

private:
    std::string Write(const std::vector<Logged_File>& outputs);
    Log_Target Target;
    std::chrono::steady_clock::time_point Began;
};
