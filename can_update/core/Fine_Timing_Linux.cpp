#include "Fine_Timing.h"

#include <thread>

#include <sys/prctl.h>

namespace {
// The kernel may let a sleeping thread wake up to 50 us late so as to batch wake-ups; a
// frame every 10 ms would pay that at every pause, so the pacing thread asks for precision.
void Precise_Wake_Ups()
{
    thread_local bool asked = (::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL), true);
    (void)asked;
}
}

void Sleep_Until(std::chrono::steady_clock::time_point end)
{
    using Clock = std::chrono::steady_clock;
    Precise_Wake_Ups();
    for (auto now = Clock::now(); now < end; now = Clock::now()) std::this_thread::sleep_for(end - now);
}

// Linux sleeps to the microsecond without being asked.
Fine_Timer_Period::Fine_Timer_Period() = default;
Fine_Timer_Period::~Fine_Timer_Period() = default;
