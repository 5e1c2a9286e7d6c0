#pragma once
// The clock work behind the pauses of a transfer: a frame every 10 ms must wait at least that
// long and not much more. Each platform does it in its own file.
#include <chrono>

// Sleeps until `end` and never returns before it.
void Sleep_Until(std::chrono::steady_clock::time_point end);

// While one of these lives, the system's timer runs at its finest period, so that short waits
// (a 10 ms pause, a few ms for a reply) are not stretched to the default tick. Held while a
// transfer or a search runs, never for the whole life of a program.
class Fine_Timer_Period {
public:
    Fine_Timer_Period();
    ~Fine_Timer_Period();
    Fine_Timer_Period(const Fine_Timer_Period&) = delete;
    Fine_Timer_Period& operator=(const Fine_Timer_Period&) = delete;

private:
    bool raised_ = false;
};
