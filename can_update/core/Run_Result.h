#pragma once
// What a run (update, verify, read) ended with: each line's status and why it failed, the bit
// rate at which the device answered, the notes, the files saved, and the run's exit code.
#include "Compare_Files.h"
#include "Exit_Code.h"
#include "Image_Comparison.h"
#include "Rate_Candidates.h"
#include "Run_Status.h"

#include <optional>
#include <string>
#include <vector>

// How a step ended, and why when it failed.
struct Step_Result {
    Step_Status Status = Step_Status::Not_Used;
    std::string Reason;                      // the last failure's text, as Step_Failed gave it
    std::optional<Compare_Result> Mismatch;  // the first difference of a read-back
    std::string Mismatch_File;               // the file it differs from
    std::string Mismatch_Area;               // where in the device: "firmware area", "firmware record", ...
};

struct Auto_Run_Result {
    Init_Status Init = Init_Status::Waiting;
    Step_Result Firmware, Project;
    int Bit_Rate_Index = -1;  // the index at which the device answered, -1 when it did not
    Rate_Source Bit_Rate_Source = Rate_Source::Given;  // where that rate came from
    bool Success = false;     // every requested step ended "OK" (or "OK (already on the device)")
    Exit_Code Outcome = Exit_Code::OK;  // the first failure of the run
    std::string Error;        // a failure that ended the run: the port's or the adapter's, or an unexpected one
    std::vector<std::string> Notes;  // what Show_Note said
    std::vector<std::string> Saved;  // the files a read wrote, in the order written
    std::vector<Image_Comparison> Compared;  // the images compared before their write, in order
    bool Stopped = false;     // a stop request (Request_Stop) cut the run short: Outcome Stopped
};

// The notes of Show_Note.
extern const char* const Note_Nothing_Sent;
extern const char* const Note_Firmware_Unfinished;
extern const char* const Note_Project_Unfinished;
extern const char* const Note_Link_Lost;
extern const char* const Note_Link_Lost_Reading;
extern const char* const Note_Stopped_Searching;
extern const char* const Note_Stopped_Nothing_Written;
