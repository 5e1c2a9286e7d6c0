#pragma once
// Batch mode: the automatic run without a window, its status lines printed.
#include <iosfwd>
#include <string>
#include <vector>

// Exit code: 0 every requested step ended "OK"; 1 a step failed, the device was not
// found or the link failed; 2 the arguments request nothing.
int Run_Batch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
