#pragma once
// Every pause of the update tool goes through one pacer, so that tests can run the
// whole protocol without waiting for the clock.

class Pacer {
public:
    virtual ~Pacer() = default;
    virtual void Sleep(int ms) = 0;
};

class RealPacer : public Pacer {
public:
    // A pause is a minimum the device needs, so it runs in full from the moment it is asked
    // for. Lateness from before (the scheduler's oversleep, a slow write) is absorbed by
    // adding nothing to it; it is never repaid by cutting a later pause short.
    void Sleep(int ms) override;
};
