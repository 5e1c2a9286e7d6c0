/*
 * Maps each exit code to the short phrase used in one-line results; a value outside the seven
 * named codes falls past the switch to the last return.
 */
#include "Exit_Code.h"

const char* Exit_Code_Meaning(Exit_Code code)
{
    switch (code) {
    case Exit_Code::OK: return "every requested step ended OK";
    case Exit_Code::Step_Failed: return "a step failed";
    case Exit_Code::Usage: return "wrong usage";
    case Exit_Code::Link_Failed: return "the port or the adapter failed";
    case Exit_Code::No_Device: return "no device answered";
    case Exit_Code::Difference: return "the device differs from the file";
    case Exit_Code::Stopped: return "stopped before the run ended";
    }
    return "";
}
