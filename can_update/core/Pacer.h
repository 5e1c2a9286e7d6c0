#pragma once
// Every pause of the update tool goes through one pacer, so that tests can run the
// whole protocol without waiting for the clock.
#include <chrono>
#include <thread>

class Pacer {
public:
    virtual ~Pacer() = default;
    virtual void Sleep(int ms) = 0;
};

class RealPacer : public Pacer {
public:
    void Sleep(int ms) override
    {
        using namespace std::chrono;
        // Back-to-back pauses (the frames of a message) run from the previous pause's end,
        // so the scheduler's oversleep is not added up frame after frame: frame k never
        // goes out before k pauses have passed since the first. Up to 3 ms of lateness is
        // taken back; anything later starts a fresh pause.
        thread_local steady_clock::time_point last_end{};
        auto now = steady_clock::now();
        auto late = now - last_end;
        auto start = late >= steady_clock::duration::zero() && late < milliseconds(3) ? last_end : now;
        last_end = start + milliseconds(ms);
        std::this_thread::sleep_until(last_end);
    }
};
