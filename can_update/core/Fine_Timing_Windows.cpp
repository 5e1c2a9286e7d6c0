#include "Fine_Timing.h"

#include <windows.h>
#include <timeapi.h>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {
// A high-resolution waitable timer (Windows 10 1803 and later) wakes within about half a
// millisecond whatever the system's tick; older systems get a plain one, which is as fine as
// the period Fine_Timer_Period sets. One per thread, made on first use.
HANDLE Thread_Timer()
{
    struct Timer {
        HANDLE handle = nullptr;
        Timer()
        {
            handle = ::CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
            if (!handle) handle = ::CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        }
        ~Timer()
        {
            if (handle) ::CloseHandle(handle);
        }
    };
    thread_local Timer timer;
    return timer.handle;
}
}

void Sleep_Until(std::chrono::steady_clock::time_point end)
{
    using Clock = std::chrono::steady_clock;
    const HANDLE timer = Thread_Timer();
    // A timer may fire a little early by the steady clock's reckoning: the loop waits the rest.
    for (auto now = Clock::now(); now < end; now = Clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(end - now).count();
        LARGE_INTEGER due;
        due.QuadPart = -((left + 99) / 100);  // relative, in units of 100 ns, rounded up
        if (timer && ::SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE))
            ::WaitForSingleObject(timer, INFINITE);
        else
            ::Sleep(static_cast<DWORD>((left + 999999) / 1000000));
    }
}

Fine_Timer_Period::Fine_Timer_Period() : raised_(::timeBeginPeriod(1) == TIMERR_NOERROR) {}

Fine_Timer_Period::~Fine_Timer_Period()
{
    if (raised_) ::timeEndPeriod(1);
}
