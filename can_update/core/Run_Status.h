#pragma once
// The three lines of a run as the automatic panel and batch mode show them: the INIT line and
// the FIRMWARE and PROJECT step lines, each with its codes, texts and colours; and the position
// of a progress bar.
#include <cstdint>
#include <string>

// The two step lines of the panel, below the INIT line.
enum class Auto_Line { Firmware, Project };

// The codes of the INIT line.
enum class Init_Status : int { Waiting = 0, OK = 1, Device_Not_Found = 2 };
// The codes of the FIRMWARE and PROJECT lines.
enum class Step_Status : int {
    Not_Used = 0,
    Waiting = 1,
    OK = 2,
    Writing = 3,
    Reading = 4,
    Error = 5,
    Error_After_Read = 6,  // the read-back differs from the file
    File_Not_Found = 7,
    Skipped = 8,    // every image of the step was already on the device: nothing written
    Comparing = 9,  // the device is read to find out whether it already holds the image
};

// A step that ended as it should: "OK", or "OK (already on the device)".
bool Step_Done(Step_Status status);

std::string Auto_Status_Text(Init_Status status);
std::string Auto_Status_Text(Auto_Line line, Step_Status status);
struct Rgb {
    int R, G, B;
};
Rgb Auto_Status_Colour(Init_Status status);
Rgb Auto_Status_Colour(Auto_Line line, Step_Status status);
// A step line once the run has ended: a step still "Waiting..." never started, and says so in
// grey; every other status shows what it showed during the run.
std::string Auto_Final_Text(Auto_Line line, Step_Status status);
Rgb Auto_Final_Colour(Auto_Line line, Step_Status status);

// Position of the progress bar: 0 when nothing is to be done or done, at most 100.
int Progress_Percent(std::uint32_t cur, std::uint32_t start, std::uint32_t end);
