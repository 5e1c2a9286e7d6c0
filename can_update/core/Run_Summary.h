#pragma once
// The one line that ends the automatic panel: how long the run took, the bit rate at which the
// device answered, and what became of each step.
#include "Run_Result.h"
#include "Update_Args.h"

#include <string>

// "Done in 17.9 s at 250000 bit/s: firmware written and verified, project written." or
// "Failed after 30.2 s: no device answered; nothing was written."
std::string Run_Summary(const Auto_Run_Result& result, const UpdateArgs& args, long long duration_ms);
