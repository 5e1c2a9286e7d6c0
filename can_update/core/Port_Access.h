#pragma once
// What to tell a user whom the system refuses a serial port: why, and what lets them in.
#include <string>

struct Port_Access_Facts {
    std::string User;              // the account's name; empty when unknown
    std::string Group;             // the group that owns the device; empty when unknown
    bool Group_May_Use = false;    // that group may read and write the device
    bool Listed_In_Group = false;  // the account is a member of it in the group database
};

// The reason and the fix, for the text after "Cannot open serial port DEVICE: ". A user the
// group database already lists (added after this session began) logs in again; one it does not
// list gets the command that adds them (to dialout when the port's group is unknown); a port no
// group may use needs the udev rule that gives the user at the desk access to USB serial adapters.
std::string Permission_Denied_Text(const Port_Access_Facts& facts);
