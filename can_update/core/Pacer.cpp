/*
 * Passes Sleep_Until a steady-clock deadline `ms` from the call.
 */
#include "Pacer.h"

#include "Fine_Timing.h"

#include <chrono>

void RealPacer::Sleep(int ms)
{
    Sleep_Until(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
}
