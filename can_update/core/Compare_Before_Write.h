#pragma once
// Whether the device already holds an image, found out before it is written. The reads go to
// the worker as requests and are proven as a read-back is; only an image found equal byte for
// byte, the padding of its last block included (and for the firmware its record), counts as there.
#include "Image_Comparison.h"
#include "UUSB_CAN.h"

#include <functional>
#include <string>

enum class Compare_Outcome {
    Equal,       // the device holds it: nothing to write
    Differs,     // write it
    Not_Proven,  // the file or a block could not be read for the comparison: write it
    Stopped,     // a stop was asked for
    Link_Lost,   // the port or the adapter failed
};

struct [[nodiscard]] Compare_Before_Write_Result {
    Compare_Outcome Outcome = Compare_Outcome::Not_Proven;
    Image_Comparison Comparison;
    std::string Reason;  // Stopped, Link_Lost: why, as the request said it
};

// The firmware: its record first, then its area; bank_PG.bin: the block of its checksum first,
// then the whole image; bank_Polls.bin: the whole image, each block read twice. `wait` waits for
// the request handed to the worker and gives how it ended.
Compare_Before_Write_Result Compare_Before_Write(TUSB_CAN& worker, const std::function<Request_Result()>& wait,
                                                 ImageKind kind, const std::string& path);
