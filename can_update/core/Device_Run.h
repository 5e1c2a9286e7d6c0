#pragma once
// The skeleton of every run that reaches the device: the update (Auto_Run.cpp), the verify
// (Verify_Run.cpp) and the read (Read_Run.cpp). It checks the files before anything is sent,
// opens the port and searches the device, hands the steps to the run, ends the run on every
// path with its exit code, and tells the host. The steps are built from the requests below; a
// request that loses the link ends the run there, with the line it cut short at "Error".
#include "Compare_Before_Write.h"
#include "Run_Host.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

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

class Device_Run {
public:
    Device_Run(std::string port, int index, TUSB_CAN& worker, Auto_Run_Host& host);
    virtual ~Device_Run() = default;

    // Runs to the end; the host hears of the end (Run_Ended) on every path.
    Auto_Run_Result Go();

protected:
    // --- what each run fills in ---
    // The lines the run asks for, before anything else: each at "Waiting..." or "Not Used".
    virtual void Begin_Lines() = 0;
    // Every file the run sends or compares is checked before the port is opened; a file that
    // fails puts its line at "Error" (or "File ... not found") and nothing is sent.
    virtual bool Files_Pass() { return true; }
    // After the device was found: the steps and the end of the run (the device started again,
    // or a note that it stays in its boot loader).
    virtual void Steps() = 0;
    // The note when the link is lost in a transfer.
    virtual const char* Link_Lost_Note() const { return Note_Link_Lost; }

    // A scan (index 0) tries these rates first: where the adapter last found a device, and the
    // CAN bit rate of the image being written.
    void Scan_Hints(std::optional<std::uint32_t> last_found, std::optional<std::uint32_t> image_rate);

    // --- the requests the steps are built from; each false when its line failed ---
    // Whether the device already holds the file in its area; the line shows "Compare in
    // Progress..." meanwhile, and the host hears what was found. Equal: nothing to write;
    // Differs or Not_Proven: write it; Stopped or Link_Lost: the run ends.
    Compare_Outcome Compare_Before(Auto_Line line, const std::string& path, ImageKind kind);
    // Writes a file into its area; its size goes to `size`. A stop that came before the first
    // block of the run went out leaves the device as it was, and the line as it was.
    bool Write_File(Auto_Line line, const std::string& path, ImageKind kind, std::uint32_t& size);
    // The firmware record of the last file write.
    bool Write_Record(Auto_Line line);
    // Reads `size` bytes of the area into `path` (whole blocks: longer than `size`); `what` names
    // the file in the error when it cannot be created.
    bool Read_Area(Auto_Line line, ImageKind kind, std::uint32_t size, const std::string& path,
                   BlockReads reads = BlockReads::Once, const char* what = "file");
    // Reads the area back into a copy in the temporary folder (which works also for files in a
    // folder this user cannot write) and compares it with the file (Read_Back.h: a block that
    // differs is read again); a difference puts the line at "Error After Read" with the first
    // differing byte.
    bool Compare_Area(Auto_Line line, const std::string& path, ImageKind kind, std::uint32_t size,
                      const std::string& copy_prefix, const char* what = "file");
    // The 12 bytes of the firmware record; nothing when the device did not give them.
    std::optional<Record_Bytes> Read_Record(Auto_Line line, BlockReads reads = BlockReads::Once);
    // The firmware record read once differed from `expected`: it is read afresh until it proves
    // equal (true) or different, `device` then holding what two fresh reads agreed on (false). A
    // record that never reads the same twice, or a read that fails, fails the line (nothing).
    std::optional<bool> Recheck_Record(Auto_Line line, const Record_Bytes& expected, Record_Bytes& device);
    // Sends the device back to its application after the start pause.
    void Start_Application();

    // --- the run's state ---
    // The link was lost (or the port did not open): the run ends without another request.
    bool Lost() const { return Link_Gone; }
    // A stop was asked for: the run is marked stopped, and the steps still to come are skipped.
    bool Stop_Here();
    bool Written_Any() const { return Wrote; }
    void Want(Auto_Line line, bool wanted);
    bool Wanted(Auto_Line line) const { return line == Auto_Line::Firmware ? Wants_Firmware : Wants_Project; }

    void Note(const std::string& text);
    void Show() { Host.Show_Status(R.Init, R.Firmware.Status, R.Project.Status); }
    Step_Result& Step(Auto_Line line) { return line == Auto_Line::Firmware ? R.Firmware : R.Project; }
    void Set(Auto_Line line, Step_Status status);
    // The line goes to `status` with its reason, which the host hears first.
    void Fail(Auto_Line line, Step_Status status, const std::string& reason, Exit_Code code = Exit_Code::Step_Failed);
    // Only the first failure of a run counts for its outcome.
    void Failure(Exit_Code code);
    // A read-back's first difference on its step; gives the exit code it stands for (a copy
    // that could not be opened found no difference: the step failed).
    Exit_Code Note_Mismatch(Step_Result& step, const Compare_Result& c, const std::string& path, ImageKind kind);

    TUSB_CAN& Worker;
    Auto_Run_Host& Host;
    Auto_Run_Result R;

private:
    bool Reach_Device();
    // Waits for the request in hand; a lost link ends the run (Link_Lost_Here).
    Request_Result Wait();
    bool Failed(Auto_Line line, const Request_Result& result);
    // Wait, for a helper that hands its own requests to the worker (Read_Back.h).
    std::function<Request_Result()> Waiter() { return [this] { return Wait(); }; }
    void Link_Lost_Here(const std::string& reason);
    void Done();

    const std::string Port;
    const int Index;
    std::optional<std::uint32_t> Last_Found, Image_Rate;
    bool Wants_Firmware = false, Wants_Project = false;
    bool Link_Gone = false;
    bool Wrote = false;  // a write request was handed to the worker
};
