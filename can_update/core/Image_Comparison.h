#pragma once
// What the comparison before a write found for one image, as the batch output, the window and
// the log say it.
#include "Image_Match.h"

#include <string>

struct Image_Comparison {
    std::string Image;  // "firmware", "bank_PG.bin", "bank_Polls.bin"
    std::string Path;   // the file compared
    bool Skipped = false;         // equal: nothing was written
    bool Record_Differs = false;  // the firmware record (or the checksum's block) settled it
    Match_Figures Figures;
    std::string Error;  // why the device could not be read for the comparison (the image is written)
};

// "bank_Polls.bin is already on the device (128 bytes compared, all equal): not written",
// "zer20958.sim differs from the device at offset 0x0010 (file 0x9A, device 0x65): writing it", ...
// The file is named by its file name.
std::string Comparison_Text(const Image_Comparison& c);
// The entry of the log's "compared" array.
std::string Comparison_Json(const Image_Comparison& c);
