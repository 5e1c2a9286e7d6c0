/*
 * Checks that Permission_Denied_Text turns the facts about a refused port into a message holding
 * the matching remedy, with the user and group filled in; each case only has to contain its
 * expected piece.
 */
#include "Port_Access.h"

#include <gtest/gtest.h>

// The fix says what to do for the case at hand, with the names filled in.
TEST(Port_Access, Permission_Denied_Names_The_Fix)
{
    // An empty user name is written as $USER in the command, and with an empty group the command
    // names dialout.
    const struct {
        Port_Access_Facts facts;
        const char* expected;
    } cases[] = {
        {{"alice", "dialout", true, false},
         "permission denied: the port belongs to the group 'dialout', which alice is not in. To fix it, run: "
         "sudo usermod -aG dialout alice (then log out and back in)."},
        {{"", "uucp", true, false}, "sudo usermod -aG uucp $USER"},
        {{"alice", "dialout", true, true}, "alice was added to the group 'dialout' after this session began. "
                                           "To fix it, log out and back in."},
        {{"alice", "root", false, false}, "only root may use this port"},
        {{"alice", "", false, false}, "To fix it, run: sudo usermod -aG dialout alice (then log out and back in)."},
    };
    for (const auto& c : cases) {
        const std::string text = Permission_Denied_Text(c.facts);
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    }
}
