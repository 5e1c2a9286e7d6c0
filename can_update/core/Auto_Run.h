#pragma once
// The automatic run: find the device, write (and verify) the firmware, write (and
// verify) the two project images, start the application. One sequence for the window
// and for batch mode; it reports through the host.
#include "Compare_Files.h"
#include "Exit_Code.h"
#include "UUSB_CAN.h"
#include "Update_Args.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The two step lines of the panel, below the INIT line.
enum class Auto_Line { Firmware, Project };

// The codes of the INIT line.
enum class Init_Status : int { Waiting = 0, OK = 1, Device_Not_Found = 2 };
// The codes of the FIRMWARE and PROJECT lines.
enum class Step_Status : int {
    Not_Used = 0,
    Waiting = 1,
    OK = 2,
    Writing = 3,
    Reading = 4,
    Error = 5,
    Error_After_Read = 6,  // the read-back differs from the file
    File_Not_Found = 7,
};

// Pauses of the runs, each a minimum the device is granted before the next message:
// once it was found, so that its boot loader is ready for the first block;
inline constexpr int Found_Pause_Ms = 500;
// after an image was written, so that the boot loader has stored its last block;
inline constexpr int Image_Written_Pause_Ms = 500;
// after the firmware record, which the boot loader stores before it takes anything else;
inline constexpr int Record_Written_Pause_Ms = 1000;
// after the firmware step, before the project step or the start of the application;
inline constexpr int Step_Pause_Ms = 500;
// before the application is started, so that the last write has settled.
inline constexpr int Start_Pause_Ms = 500;
// The window's progress timer: often enough for a bar that moves every few blocks.
inline constexpr int Progress_Timer_Ms = 500;

// The panel's texts and colours of each line's codes.
std::string Auto_Status_Text(Init_Status status);
std::string Auto_Status_Text(Auto_Line line, Step_Status status);
struct Rgb {
    int R, G, B;
};
Rgb Auto_Status_Colour(Init_Status status);
Rgb Auto_Status_Colour(Auto_Line line, Step_Status status);
// A step line once the run has ended: a step still "Waiting..." never started, and says so in
// grey; every other status shows what it showed during the run.
std::string Auto_Final_Text(Auto_Line line, Step_Status status);
Rgb Auto_Final_Colour(Auto_Line line, Step_Status status);

// Position of the progress bar: 0 when nothing is to be done or done, at most 100.
int Progress_Percent(std::uint32_t cur, std::uint32_t start, std::uint32_t end);
// Year, month, day, hour, minute, second, millisecond, each without leading zeros.
std::string Copy_Stamp();

// What a sequence of transfers needs from whoever shows it: a window or batch mode.
class Run_Host {
public:
    virtual ~Run_Host() = default;
    virtual void Progress(int percent) = 0;
    virtual void Pause(int ms) = 0;
    // Waits until the worker is idle, painting progress meanwhile.
    virtual void Wait_Request(TUSB_CAN& worker);
    virtual int Progress_Period_Ms() const { return Progress_Timer_Ms; }
};

// Waits for the running request; a link failure inside the worker is raised here as LinkError.
void Wait_Request_Checked(Run_Host& host, TUSB_CAN& worker);

struct Auto_Run_Result;

class Auto_Run_Host : public virtual Run_Host {
public:
    virtual void Show_Status(Init_Status init, Step_Status firmware, Step_Status project) = 0;
    // Why a line went to "Error" or "Error After Read", for hosts that can say more.
    virtual void Step_Failed(Auto_Line, const std::string& /*reason*/) {}
    // What the run as a whole left behind: nothing sent, or a device kept in its boot loader.
    virtual void Show_Note(const std::string& /*text*/) {}
    // The device answered at the bit rate of this index; called before INIT turns "OK".
    virtual void Device_Found(int /*index*/) {}
    // The run has ended, however it ended (also just before a link failure is raised), with
    // what it got so far: where the record of the run is written.
    virtual void Run_Ended(const Auto_Run_Result& /*result*/) {}
};

// The notes of Show_Note.
extern const char* const Note_Nothing_Sent;
extern const char* const Note_Firmware_Unfinished;
extern const char* const Note_Project_Unfinished;
extern const char* const Note_Link_Lost;
extern const char* const Note_Stopped_Searching;
extern const char* const Note_Stopped_Nothing_Written;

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
    bool Success = false;     // every requested step ended "OK"
    Exit_Code Outcome = Exit_Code::OK;  // the first failure of the run
    std::string Error;        // a failure that ended the run (the link's error text)
    std::vector<std::string> Notes;  // what Show_Note said
    std::vector<std::string> Saved;  // the files a read wrote, in the order written
    bool Stopped = false;     // a stop request (Request_Stop) cut the run short: Outcome Stopped
};

// Notes a read-back's first difference on its step; gives the exit code it stands for (a copy
// that could not be opened found no difference: the step failed).
Exit_Code Note_Mismatch(Step_Result& step, const Compare_Result& c, const std::string& path, ImageKind kind);

// Runs an update, a verify or a read to its end: the host hears of the end on every path, and
// a failure that ends the run early gives its exit code to the result.
template <class Run> Auto_Run_Result Run_To_End(Run& run, Auto_Run_Host& host)
{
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

// Every file is checked before the port is opened: a file that fails leaves its line at
// "Error" and the device untouched. The application is started again only when the firmware
// step was not requested, found no file, or ended "OK" (and the project step allows it), or
// when a stop came before anything was written. Read-back copies go to the temporary folder.
// Throws LinkError when the port cannot be opened or the adapter fails (Outcome Link_Failed).
Auto_Run_Result RunAutomatic(const UpdateArgs& args, TUSB_CAN& worker, Auto_Run_Host& host);
