#include "Terminal.h"

#include <windows.h>

// A console answers GetConsoleMode; a file, a pipe and NUL (which _isatty takes for a
// terminal) do not, so a redirected run gets plain lines.
bool Standard_Output_Is_Terminal()
{
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}
