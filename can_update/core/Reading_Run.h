#pragma once
// What --verify and --read have in common: reaching the device, reading an area or the firmware
// record, the three lines, and the first failure as the run's outcome. Used by Verify_Run.cpp
// and Read_Run.cpp only.
#include "Auto_Run.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using Record_Bytes = std::array<std::uint8_t, Record_Size>;

bool Is_Regular_File(const std::string& path);
std::string Read_All(const std::string& path);
std::uint32_t Byte_Sum(std::string_view bytes);
std::uint32_t Le32(const std::uint8_t* at);
std::string Hex8(std::uint32_t v);
// "start 0x00008000, end 0x0000812C, sum 0x00009A3B"
std::string Record_Text(std::uint32_t start, std::uint32_t end, std::uint32_t sum);

class Reading_Run {
public:
    Reading_Run(const std::string& port, int index, TUSB_CAN& w, Auto_Run_Host& h)
        : Port(port), Index(index), Worker(w), Host(h)
    {
    }

    // The run ends on an error raised inside it: the first failure it was, unless one came before.
    void Ended_By(const std::exception& e, Exit_Code code);
    const Auto_Run_Result& Result() const { return R; }

protected:
    // The boot loader answers: INIT is "OK". Throws LinkError when the port does not open.
    bool Reach_Device();
    // Nothing was written, so the device goes back to what it ran before it was woken.
    void Start_Application();

    // Runs the steps; a link that fails in a transfer marks that line and is raised again.
    template <class Steps> void Guard_Link(Steps steps)
    {
        try {
            steps();
        } catch (const LinkError& e) {
            Link_Lost(e.what());
            throw;
        }
    }

    // The 12 bytes of the firmware record; nothing when the device did not give them.
    std::optional<Record_Bytes> Read_Record(Auto_Line line);
    // Reads `size` bytes of the area into `path` (whole blocks; longer than `size`).
    bool Read_Area(Auto_Line line, ImageKind kind, std::uint32_t size, const std::string& path,
                   BlockReads reads = BlockReads::Once);

    void Wait() { Wait_Request_Checked(Host, Worker); }
    // The request in hand failed: its line goes to "Error" with the worker's reason.
    bool Failed(Auto_Line line);
    // A stop was asked for: the run is marked stopped, and the steps still to come are skipped.
    bool Stop_Here();
    // After Start_Application: a stopped run says that the device got nothing and runs again.
    void Stopped_End();
    Auto_Run_Result Done(bool firmware, bool project);
    void Failure(Exit_Code code)
    {
        if (R.Outcome == Exit_Code::OK) R.Outcome = code;
    }
    void Note(const std::string& text);
    void Show() { Host.Show_Status(R.Init, R.Firmware.Status, R.Project.Status); }
    Step_Result& Step(Auto_Line line) { return line == Auto_Line::Firmware ? R.Firmware : R.Project; }
    void Set(Auto_Line line, Step_Status status)
    {
        Step(line).Status = status;
        Show();
    }
    void Fail(Auto_Line line, Step_Status status, const std::string& reason, Exit_Code code = Exit_Code::Step_Failed);

    const std::string Port;
    const int Index;
    TUSB_CAN& Worker;
    Auto_Run_Host& Host;
    Auto_Run_Result R;

private:
    void Link_Lost(const std::string& reason);
};
