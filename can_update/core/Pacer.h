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
    void Sleep(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};
