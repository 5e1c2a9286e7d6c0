#pragma once
// The stable codes of the three status lines, beside their window texts, for the log and the
// JSON events: scripts compare codes, never the texts a person reads.
#include "Auto_Run.h"

#include <string>

// While a run goes on: "waiting", "ok", "device_not_found" for INIT; "not_used", "waiting",
// "comparing", "writing", "reading", "ok", "skipped", "error", "error_after_read",
// "file_not_found" for a step.
std::string Step_Code(Init_Status status);
std::string Step_Code(Step_Status status);

// Once the run has ended: a line still waiting never started ("not_started"), and a transfer
// still under way was cut short ("interrupted"); every other code stays.
std::string Final_Step_Code(Init_Status status);
std::string Final_Step_Code(Step_Status status);
// The text of a line once the run has ended, as the log keeps it: "Not Started" for a line
// still waiting, else the window's text.
std::string Final_Step_Text(Init_Status status);
std::string Final_Step_Text(Auto_Line line, Step_Status status);

// The code of a step of the manual window, which has its own texts: "error_after_read" for a
// read-back that differed, "skipped" for a firmware already on the device, else "ok" or "error"
// by the step's exit code.
std::string Manual_Step_Code(const std::string& text, int exit_code);
// The manual window's text for a firmware that was already on the device.
inline constexpr const char* Manual_Already_There = "Update Done (already on the device)";
