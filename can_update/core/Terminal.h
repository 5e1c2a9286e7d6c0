#pragma once
// Whether the standard output is a terminal that a person watches, where progress may be
// redrawn in place; each platform has its file (Terminal_Posix.cpp, Terminal_Windows.cpp).

bool Standard_Output_Is_Terminal();
