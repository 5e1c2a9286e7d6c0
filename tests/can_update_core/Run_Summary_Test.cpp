/*
 * Checks the one-line summary Run_Summary builds from a run's result, the steps asked for and the
 * duration in milliseconds: elapsed time, the rate when a device was found, and what became of
 * firmware and project.
 */
#include "Run_Summary.h"

#include <gtest/gtest.h>

namespace {

UpdateArgs Args(bool fw, bool fr, bool pw, bool pr)
{
    UpdateArgs a;
    a.Given = true;
    a.DoFirmwareWrite = fw;
    a.DoFirmwareRead = fr;
    a.DoProjectWrite = pw;
    a.DoProjectRead = pr;
    return a;
}

// Builds a run whose device was found at index 8, which the summary prints as 250000 bit/s; it
// succeeds only if each step is OK or Not_Used.
Auto_Run_Result Found(Step_Status firmware, Step_Status project)
{
    Auto_Run_Result r;
    r.Init = Init_Status::OK;
    r.Bit_Rate_Index = 8;
    r.Firmware.Status = firmware;
    r.Project.Status = project;
    r.Success = (firmware == Step_Status::OK || firmware == Step_Status::Not_Used) &&
                (project == Step_Status::OK || project == Step_Status::Not_Used);
    return r;
}

} // namespace

TEST(Run_Summary, Says_How_Long_At_Which_Rate_And_What_Became_Of_Each_Step)
{
    // Results without a found device carry no rate, so their lines give only the cause and that
    // nothing was written.
    Auto_Run_Result no_device;
    no_device.Init = Init_Status::Device_Not_Found;
    no_device.Outcome = Exit_Code::No_Device;
    no_device.Firmware.Status = Step_Status::Waiting;
    Auto_Run_Result no_port;
    no_port.Outcome = Exit_Code::Link_Failed;
    Auto_Run_Result refused;
    refused.Outcome = Exit_Code::Step_Failed;
    refused.Project.Status = Step_Status::Error;

    // Time is shown in tenths of a second, rounded (60 ms is 0.1 s, 3 ms is 0.0 s), and at two
    // minutes as minutes and two-digit seconds (125000 ms is 2 min 05 s).
    const struct {
        Auto_Run_Result result;
        UpdateArgs args;
        long long ms;
        const char* line;
    } cases[] = {
        {Found(Step_Status::OK, Step_Status::OK), Args(true, true, true, false), 17949,
         "Done in 17.9 s at 250000 bit/s: firmware written and verified, project written."},
        {Found(Step_Status::Not_Used, Step_Status::Error_After_Read), Args(false, false, true, true), 4200,
         "Failed after 4.2 s at 250000 bit/s: firmware not requested, project written, read-back failed."},
        {Found(Step_Status::Error, Step_Status::Waiting), Args(true, false, true, false), 125000,
         "Failed after 2 min 05 s at 250000 bit/s: firmware failed, project not started."},
        {Found(Step_Status::File_Not_Found, Step_Status::Not_Used), Args(true, true, false, false), 900,
         "Failed after 0.9 s at 250000 bit/s: firmware file not found, project not requested."},
        {no_device, Args(true, false, false, false), 30000, "Failed after 30.0 s: no device answered; nothing was written."},
        {no_port, Args(true, false, false, false), 60, "Failed after 0.1 s: the port or the adapter failed; nothing was written."},
        {refused, Args(false, false, true, false), 3, "Failed after 0.0 s: a file was refused; nothing was written."},
    };
    for (const auto& c : cases) EXPECT_EQ(Run_Summary(c.result, c.args, c.ms), c.line);
}
