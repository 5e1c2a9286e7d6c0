/*
 * Feeds Open_Retrying_Denied a scripted series of open outcomes and records each pause it asks
 * for. The test checks which errors are tried again, how many tries are made and how long the
 * retries wait in all.
 */
#include "Open_Retry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <numeric>
#include <vector>

// Each try gives the next outcome of a script: an error code, or 0 for a descriptor.
TEST(Open_Retry, A_Refusal_Right_After_Plug_In_Is_Tried_Again_For_About_A_Second)
{
    struct Case {
        const char* what;
        std::vector<int> tries;  // the script; the last outcome repeats
        int fd;
        int error;
        int expected_tries;
    };
    // One first try plus one try after each step of the retry time.
    const int all_tries = Denied_Retry_Ms / Denied_Retry_Step_Ms + 1;
    const Case cases[] = {
        {"opens at once", {0}, 7, 0, 1},
        {"group given after three refusals", {EACCES, EACCES, EACCES, 0}, 7, 0, 4},
        {"EPERM is a refusal too", {EPERM, 0}, 7, 0, 2},
        {"never allowed: the refusal after a second", {EACCES}, -1, EACCES, all_tries},
        {"no such device is final", {ENOENT}, -1, ENOENT, 1},
        {"busy is final", {EBUSY}, -1, EBUSY, 1},
        {"gone while waiting", {EACCES, EACCES, ENOENT}, -1, ENOENT, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t tries = 0;
        std::vector<int> pauses;
        const Open_Result r = Open_Retrying_Denied(
            [&] {
                // The index stops at the script's last entry, so that outcome repeats. A 0 opens
                // as descriptor 7.
                const int outcome = c.tries[std::min(tries++, c.tries.size() - 1)];
                return outcome == 0 ? Open_Result{7, 0} : Open_Result{-1, outcome};
            },
            [&](int ms) { pauses.push_back(ms); });
        EXPECT_EQ(r.Fd, c.fd);
        EXPECT_EQ(r.Error, c.error);
        EXPECT_EQ(tries, static_cast<std::size_t>(c.expected_tries));
        // A pause comes only between two tries, never after the last.
        ASSERT_EQ(pauses.size(), tries - 1);
        const int waited = std::accumulate(pauses.begin(), pauses.end(), 0);
        EXPECT_LE(waited, Denied_Retry_Ms);
        if (c.error == EACCES) {
            // A refusal that never ends must wait at least nine tenths of the retry time before
            // giving up.
            EXPECT_GE(waited, Denied_Retry_Ms * 9 / 10);
        }
    }
}
