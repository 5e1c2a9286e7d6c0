/*
 * Opens once, then retries only EACCES or EPERM refusals, pausing 50 ms through the caller's
 * `sleep` each time.
 */
#include "Open_Retry.h"

#include <cerrno>

Open_Result Open_Retrying_Denied(const std::function<Open_Result()>& open_once, const std::function<void(int ms)>& sleep)
{
    Open_Result r = open_once();
    // With `waited` running 0, 50, …, 950, at most 20 pauses and 21 tries are made before the last
    // result stands.
    for (int waited = 0; r.Fd < 0 && (r.Error == EACCES || r.Error == EPERM) && waited < Denied_Retry_Ms;
         waited += Denied_Retry_Step_Ms) {
        sleep(Denied_Retry_Step_Ms);
        r = open_once();
    }
    return r;
}
