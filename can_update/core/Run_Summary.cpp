/*
 * Builds the one-line summary of a finished run: how long it took, the bit rate it used, and what
 * happened to each line. A run that never reached the device gets a reason instead of line
 * phrases. For a project that ended OK, it also names the images the comparison found already on
 * the device.
 */
#include "Run_Summary.h"

#include "Byte_Layout.h"

#include <cstdio>

namespace {

std::string Duration(long long ms)
{
    char text[32];
    // Under a minute shows tenths: 12345 ms gives "12.3 s".
    if (ms < 60000)
        std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000.0);
    else
        std::snprintf(text, sizeof text, "%lld min %02lld s", ms / 60000, (ms % 60000 + 500) / 1000 % 60);
    return text;
}

std::string Step_Phrase(const char* name, Step_Status status, bool read_back)
{
    std::string what;
    switch (status) {
    case Step_Status::Not_Used: what = "not requested"; break;
    case Step_Status::Waiting: what = "not started"; break;
    case Step_Status::OK: what = read_back ? "written and verified" : "written"; break;
    case Step_Status::Skipped: what = "already on the device"; break;
    case Step_Status::Writing:
    case Step_Status::Reading:
    // A line still in progress when the run ended was cut short.
    case Step_Status::Comparing: what = "interrupted"; break;
    case Step_Status::Error: what = "failed"; break;
    case Step_Status::Error_After_Read: what = "written, read-back failed"; break;
    case Step_Status::File_Not_Found: what = "file not found"; break;
    }
    return std::string(name) + " " + what;
}

// Why a run ended before a device was found.
std::string Before_Device(const Auto_Run_Result& r)
{
    // Checked in this order, so "no device answered" wins over a link failure recorded with it.
    if (r.Init == Init_Status::Device_Not_Found) return "no device answered";
    if (r.Outcome == Exit_Code::Link_Failed) return "the port or the adapter failed";
    if (r.Firmware.Status == Step_Status::Error || r.Project.Status == Step_Status::Error) return "a file was refused";
    return "stopped before the device was found";
}

} // namespace

std::string Run_Summary(const Auto_Run_Result& r, const UpdateArgs& args, long long duration_ms)
{
    std::string line = r.Success ? "Done in " : "Failed after ";
    line += Duration(duration_ms);
    // Without INIT OK the line phrases are left out.
    if (r.Init != Init_Status::OK) return line + ": " + Before_Device(r) + "; nothing was written.";
    // Only a positive index is turned into a rate.
    if (r.Bit_Rate_Index > 0) line += " at " + std::to_string(Adapter_Rate_Of(r.Bit_Rate_Index)) + " bit/s";
    std::string project = Step_Phrase("project", r.Project.Status, args.DoProjectRead);
    // One image of the project written, the other already there: which one was left.
    if (r.Project.Status == Step_Status::OK)
        for (const Image_Comparison& c : r.Compared)
            if (c.Skipped && c.Image != "firmware") project += " (" + c.Image + " already on the device)";
    return line + ": " + Step_Phrase("firmware", r.Firmware.Status, args.DoFirmwareRead) + ", " + project + ".";
}
