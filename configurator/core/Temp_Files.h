#pragma once
// Temporary files that a signal ending the program removes before the program ends: a run of
// struttorc stopped by SIGTERM, SIGHUP, SIGINT (or Ctrl-C and the closing of its console on
// Windows) leaves no half-made file behind. The file writers note their temporary files here;
// a program that ends on such signals asks for the removal once at its start.
#include <filesystem>

// Notes `path`; the slot to forget it by, or -1 when every slot is taken (the file is then
// only removed by its writer).
int Remember_Temp_File(const std::filesystem::path& path);
void Forget_Temp_File(int slot);

// From now on each signal that ends the program first removes the files noted at that moment,
// then ends the program as the signal would have.
void Remove_Temp_Files_On_Signals();

// For the platform's handler: removes every file noted at this moment, and the platform's
// removal of one file; both safe inside a signal handler.
void Remove_Noted_Temp_Files();
void Remove_File_Now(const std::filesystem::path::value_type* path);

// While one lives, such a signal waits: a writer creates and notes a file, or replaces two files
// that belong together, as one step. Nests.
class Signals_Held {
public:
    Signals_Held();
    ~Signals_Held();
    Signals_Held(const Signals_Held&) = delete;
    Signals_Held& operator=(const Signals_Held&) = delete;

private:
    unsigned char saved_[128];   // what the platform needs to restore (a signal mask)
};
