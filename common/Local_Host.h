#pragma once
// What a record of a run says about when and where it ran: the local time of a moment with
// its offset from UTC, and this computer's name. Each platform answers in its own file.
#include <ctime>
#include <string>

struct Local_Time {
    std::tm Fields{};
    long Utc_Offset_Minutes = 0;  // east of UTC is positive
};

Local_Time Local_Time_Of(std::time_t t);

// The computer's name; empty when the system gives none.
std::string Host_Name();
