#pragma once
// What a run without a window tells its caller. When several failures occur, the first in
// run order decides.
enum class Exit_Code : int {
    OK = 0,           // every requested step ended OK
    Step_Failed = 1,  // a step failed on the device (write refused, a block failed after its attempts), or a file
    Usage = 2,        // nothing requested, an unknown option, a wrong argument count
    Link_Failed = 3,  // the port or the adapter failed: cannot open, permission, adapter gone
    No_Device = 4,    // no device answered at any bit rate tried
    Difference = 5,   // a read-back or a verify found a difference
    Stopped = 6,      // stopped before its end (a signal, the window closed) after the block in hand
};

// "a step failed on the device" and the like, for one-line results.
const char* Exit_Code_Meaning(Exit_Code code);
