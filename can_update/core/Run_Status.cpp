/*
 * Turns INIT and step codes into the text and colour the panel and batch mode show, through two
 * `Lookup` tables that every public function reads from. The final-text and final-colour variants
 * re-label a step still "Waiting..." as a grey "Not Started" once the run is over.
 * `Progress_Percent` places the progress bar between a start and an end address.
 */
#include "Run_Status.h"

namespace {
struct Line_Text {
    const char* Text;
    Rgb Colour;
};
constexpr Rgb Black{0, 0, 0}, Lime{0, 255, 0}, Red{255, 0, 0}, Grey{128, 128, 128}, Green{0, 128, 0},
    Blue{0, 0, 255};

Line_Text Lookup(Init_Status status)
{
    switch (status) {
    case Init_Status::Waiting: return {"Waiting...", Black};
    case Init_Status::OK: return {"OK", Lime};
    case Init_Status::Device_Not_Found: return {"Device Not Found", Red};
    }
    // Reached only for a value outside the enumerators, such as a code cast from an int.
    return {"", Black};
}

Line_Text Lookup(Auto_Line line, Step_Status status)
{
    switch (status) {
    case Step_Status::Not_Used: return {"Not Used", Grey};
    case Step_Status::Waiting: return {"Waiting...", Black};
    case Step_Status::OK: return {"OK", Lime};
    case Step_Status::Writing: return {"Write in Progress...", Green};
    case Step_Status::Reading: return {"Read in Progress...", Blue};
    case Step_Status::Error: return {"Error", Red};
    case Step_Status::Error_After_Read: return {"Error After Read", Red};
    case Step_Status::File_Not_Found:
        // The only status whose text depends on the line.
        return {line == Auto_Line::Firmware ? "File Firmware not found" : "File Project not found", Red};
    case Step_Status::Skipped: return {"OK (already on the device)", Lime};
    case Step_Status::Comparing: return {"Compare in Progress...", Blue};
    }
    return {"", Black};
}

bool Never_Started(Step_Status status) { return status == Step_Status::Waiting; }
}

bool Step_Done(Step_Status status) { return status == Step_Status::OK || status == Step_Status::Skipped; }

std::string Auto_Status_Text(Init_Status status) { return Lookup(status).Text; }
std::string Auto_Status_Text(Auto_Line line, Step_Status status) { return Lookup(line, status).Text; }
Rgb Auto_Status_Colour(Init_Status status) { return Lookup(status).Colour; }
Rgb Auto_Status_Colour(Auto_Line line, Step_Status status) { return Lookup(line, status).Colour; }

std::string Auto_Final_Text(Auto_Line line, Step_Status status)
{
    return Never_Started(status) ? "Not Started" : Auto_Status_Text(line, status);
}

Rgb Auto_Final_Colour(Auto_Line line, Step_Status status)
{
    return Never_Started(status) ? Grey : Auto_Status_Colour(line, status);
}

int Progress_Percent(std::uint32_t cur, std::uint32_t start, std::uint32_t end)
{
    // Unsigned subtraction: a `cur` below `start` wraps to a large value and is clamped to 100.
    // Example: cur 0x8400, start 0x8000, end 0x9000 gives 1024 of 4096, 25 %. The 64-bit product
    // keeps `d * 100` from overflowing.
    std::uint32_t d = cur - start, t = end - start;
    // A zero span returns 0 rather than dividing by zero.
    if (d == 0 || t == 0) return 0;
    std::uint64_t p = static_cast<std::uint64_t>(d) * 100 / t;
    return p > 100 ? 100 : static_cast<int>(p);
}
