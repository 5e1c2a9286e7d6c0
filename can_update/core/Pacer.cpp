#include "Pacer.h"

#include <chrono>
#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace {
// The kernel may let a sleeping thread wake up to 50 us late so as to batch wake-ups; a
// frame every 10 ms would pay that at every pause, so the pacing thread asks for precision.
void Precise_Wake_Ups()
{
#ifdef __linux__
    thread_local bool asked = (::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL), true);
    (void)asked;
#endif
}
}

void RealPacer::Sleep(int ms)
{
    using Clock = std::chrono::steady_clock;
    Precise_Wake_Ups();
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (auto now = Clock::now(); now < end; now = Clock::now()) std::this_thread::sleep_for(end - now);
}
