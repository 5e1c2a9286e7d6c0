/*
 * Turns the status of the INIT line and of each step into the stable codes of the log and JSON
 * events; the Final_ forms rewrite states that mean nothing once a run has ended, and the manual
 * form derives its code from the window's text and the step's exit code.
 */
#include "Step_Codes.h"

namespace {
constexpr const char* Not_Started = "not_started";
}

std::string Step_Code(Init_Status status)
{
    switch (status) {
    case Init_Status::Waiting: return "waiting";
    case Init_Status::OK: return "ok";
    case Init_Status::Device_Not_Found: return "device_not_found";
    }
    // A value outside the listed enumerators falls out of the switch and gets "unknown".
    return "unknown";
}

std::string Step_Code(Step_Status status)
{
    switch (status) {
    case Step_Status::Not_Used: return "not_used";
    case Step_Status::Waiting: return "waiting";
    case Step_Status::OK: return "ok";
    case Step_Status::Writing: return "writing";
    case Step_Status::Reading: return "reading";
    case Step_Status::Error: return "error";
    case Step_Status::Error_After_Read: return "error_after_read";
    case Step_Status::File_Not_Found: return "file_not_found";
    case Step_Status::Skipped: return "skipped";
    case Step_Status::Comparing: return "comparing";
    }
    return "unknown";
}

std::string Final_Step_Code(Init_Status status)
{
    return status == Init_Status::Waiting ? Not_Started : Step_Code(status);
}

std::string Final_Step_Code(Step_Status status)
{
    if (status == Step_Status::Waiting) return Not_Started;
    // A step still writing, reading or comparing when the run ended was cut short.
    if (status == Step_Status::Writing || status == Step_Status::Reading || status == Step_Status::Comparing)
        return "interrupted";
    return Step_Code(status);
}

std::string Final_Step_Text(Init_Status status)
{
    return status == Init_Status::Waiting ? "Not Started" : Auto_Status_Text(status);
}

std::string Final_Step_Text(Auto_Line line, Step_Status status) { return Auto_Final_Text(line, status); }

std::string Manual_Step_Code(const std::string& text, int exit_code)
{
    // Texts are compared exactly; any other text is decided by the exit code alone, so exit code 3
    // gives "error".
    if (text == "Error after read") return "error_after_read";
    if (text == Manual_Already_There) return "skipped";
    return exit_code == 0 ? "ok" : "error";
}
