/*
 * Picks the reason and fix for a refused serial port from facts about the account and the device's
 * group. The cases are checked in this order: unknown group, a group that may not use the port, an
 * account already listed but not yet active, and an account not listed.
 */
#include "Port_Access.h"

std::string Permission_Denied_Text(const Port_Access_Facts& facts)
{
    // An unknown name prints the literal $USER, which the shell fills in when the user runs the
    // suggested command.
    const std::string user = facts.User.empty() ? "$USER" : facts.User;
    const std::string text = "permission denied";
    if (facts.Group.empty())
        return text + ". Serial ports are usually given to the group dialout. To fix it, run: sudo usermod -aG "
                      "dialout " + user + " (then log out and back in).";
    if (!facts.Group_May_Use)
        return text + " (only root may use this port). The udev rule of the struttor package gives the user "
                      "logged in at the desk access to USB serial adapters: with the package installed, plug the "
                      "adapter in again; otherwise ask the administrator for access.";
    if (facts.Listed_In_Group)
        return text + ": " + user + " was added to the group '" + facts.Group +
               "' after this session began. To fix it, log out and back in.";
    return text + ": the port belongs to the group '" + facts.Group + "', which " + user +
           " is not in. To fix it, run: sudo usermod -aG " + facts.Group + " " + user + " (then log out and back in).";
}
