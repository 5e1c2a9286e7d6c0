#include "Pacer.h"

#include <gtest/gtest.h>

#include <chrono>

// Only a lower bound is checked: a busy machine can make a pause longer, never shorter.
TEST(RealPacer, NoPauseIsShorterThanAskedEvenAfterALateOne)
{
    using Clock = std::chrono::steady_clock;
    RealPacer pacer;
    for (int i = 0; i < 20; ++i) {
        // Work between two pauses (a frame being written) makes the pacer late; it must not
        // take that time back from the next pause.
        for (auto until = Clock::now() + std::chrono::microseconds(1500); Clock::now() < until;) {
        }
        const auto start = Clock::now();
        pacer.Sleep(2);
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(2)) << "pause " << i;
    }
}
