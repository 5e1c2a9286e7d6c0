#pragma once
// Right after an adapter is plugged in, its device node exists a moment before the system
// gives it the group that lets the user in: a refusal then is tried again for about a second
// before it counts.
#include <functional>

inline constexpr int Denied_Retry_Ms = 1000;
inline constexpr int Denied_Retry_Step_Ms = 50;

struct Open_Result {
    int Fd = -1;
    int Error = 0;  // errno of a failed try
};

// Calls `open_once` until it gives a descriptor, fails for another reason than a permission
// refusal, or Denied_Retry_Ms of pauses (through `sleep`) have passed; the last try's result.
Open_Result Open_Retrying_Denied(const std::function<Open_Result()>& open_once, const std::function<void(int ms)>& sleep);
