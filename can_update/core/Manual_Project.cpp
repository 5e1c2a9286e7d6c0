/*
 * Writes or reads the project header through the worker and finishes the run's log with one
 * project line; Logged turns the request's result into the exit code, the log's status and the
 * window's texts.
 */
#include "Manual_Project.h"

#include "Step_Codes.h"

namespace {
// The log's line of a manual step, and what the window is told.
Manual_Result Logged(Run_Log& log, const Request_Result& r, const std::string& shown, const std::string& status)
{
    Manual_Result result;
    result.Shown = shown;
    Exit_Code code = Exit_Code::OK;
    std::string logged = status;
    // A lost link puts its reason into both the result and the log line, with Link_Failed; any
    // other failure is Step_Failed, with the status as given.
    if (r.Status == Request_Status::Link_Lost) {
        result.Link_Error = r.Reason;
        code = Exit_Code::Link_Failed;
        logged = r.Reason;
    } else if (!r.Ok()) {
        code = Exit_Code::Step_Failed;
    }
    const int exit_code = static_cast<int>(code);
    result.Log_Warning = log.Finish(exit_code, {{"project", logged, {}, Manual_Step_Code(logged, exit_code)}});
    return result;
}
}

Manual_Result Manual_Project_Write(TUSB_CAN& worker, Run_Host& host, const Header_Bytes& header, const Log_Target& log)
{
    Run_Log record(log, "manual", "write project", worker.DeviceName(), {});
    record.Record.Extra.push_back({"project_header", Project_Header_Json(header.data())});
    // A request that could not start returns an empty result without Finish being called on the
    // log.
    if (!worker.StartBufferWrite(BufferKind::ProjectHeader, header).Started()) return {};
    const Request_Result r = Finish_Request(host, worker);
    // A lost link shows nothing; Logged supplies the reason.
    if (r.Status == Request_Status::Link_Lost) return Logged(record, r, {}, {});
    const std::string failed = "Error on Write Project data";
    return Logged(record, r, r.Ok() ? std::string() : failed, r.Ok() ? "OK" : failed);
}

Project_Read_Result Manual_Project_Read(TUSB_CAN& worker, Run_Host& host, const Log_Target& log)
{
    Run_Log record(log, "manual", "read project", worker.DeviceName(), {});
    if (!worker.StartHeaderRead().Started()) return {};
    const Request_Result r = Finish_Request(host, worker);
    // A reply shorter than a header is treated as not read, like a failed request.
    if (!r.Ok() || r.Bytes.size() < Project_Header_Bytes) {
        const std::string failed = r.Status == Request_Status::Link_Lost ? std::string() : "Error on Read Project data";
        return {Logged(record, r, failed, failed), std::nullopt};
    }
    record.Record.Extra.push_back({"project_header", Project_Header_Json(r.Bytes.data())});
    Project_Header_View view = Decode_Project_Header(r.Bytes.data());
    // The decoded view's result text is both shown and logged as the step's status.
    return {Logged(record, r, view.Result, view.Result), view};
}
