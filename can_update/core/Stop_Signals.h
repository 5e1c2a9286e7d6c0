#pragma once
// Requests from outside to stop a run: on POSIX systems SIGINT (Ctrl+C), SIGTERM (a kill, a
// shutdown) and SIGHUP (the terminal closed), on Windows the console's Ctrl+C, Ctrl+Break,
// closing, log-off and shut-down; each platform has its file (Stop_Signals_Posix.cpp,
// Stop_Signals_Windows.cpp).
// The first request only sets a flag that the run polls, so that it stops after the block in
// hand and cleans up; a second one ends the program at once.
#include <string>

// Installs the handlers for the rest of the program.
void Catch_Stop_Signals();

// The name of the first request ("SIGINT"), empty while none came.
std::string Stop_Signal();

// A write to a pipe whose reader has gone fails with an error instead of ending the program,
// so that output nobody reads any more never cuts a transfer short.
void Ignore_Broken_Pipes();
