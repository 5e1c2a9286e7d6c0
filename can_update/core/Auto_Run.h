#pragma once
// The automatic run: find the device, write (and verify) the firmware, write (and
// verify) the two project images, start the application. One sequence for the window
// and for batch mode; it reports through the host.
#include "UUSB_CAN.h"
#include "Update_Args.h"

#include <cstdint>
#include <string>

enum class Auto_Line { Init, Firmware, Project };

// Status codes of the three lines: 0..7 as the panel shows them.
std::string Auto_Status_Text(Auto_Line line, int code);
struct Rgb {
    int R, G, B;
};
Rgb Auto_Status_Colour(Auto_Line line, int code);
// A line once the run has ended: a FIRMWARE or PROJECT step still "Waiting..." (code 1) never
// started, and says so in grey; every other line shows what it showed during the run.
std::string Auto_Final_Text(Auto_Line line, int code);
Rgb Auto_Final_Colour(Auto_Line line, int code);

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
    virtual int Progress_Period_Ms() const { return 500; }
};

// Waits for the running request; a link failure inside the worker is raised here as LinkError.
void Wait_Request_Checked(Run_Host& host, TUSB_CAN& worker);

class Auto_Run_Host : public virtual Run_Host {
public:
    virtual void Show_Status(int init, int firmware, int project) = 0;
    // Why a line went to "Error" or "Error After Read", for hosts that can say more.
    virtual void Step_Failed(Auto_Line, const std::string& /*reason*/) {}
    // What the run as a whole left behind: nothing sent, or a device kept in its boot loader.
    virtual void Show_Note(const std::string& /*text*/) {}
};

// The notes of Show_Note.
extern const char* const Note_Nothing_Sent;
extern const char* const Note_Firmware_Unfinished;
extern const char* const Note_Project_Unfinished;
extern const char* const Note_Link_Lost;

struct Auto_Run_Result {
    int Init = 0, Firmware = 0, Project = 0;
    bool Success = false;  // every requested step ended "OK"
};

// Every file is checked before the port is opened: a file that fails leaves its line at
// "Error" and the device untouched. The application is started again only when the firmware
// step was not requested, found no file, or ended "OK" (and the project step allows it).
// Throws LinkError when the adapter fails, std::runtime_error when the port cannot be opened.
Auto_Run_Result RunAutomatic(const UpdateArgs& args, TUSB_CAN& worker, Auto_Run_Host& host);
