// Stop requests on Windows: the console's Ctrl+C and Ctrl+Break, and the console closing, the
// user logging off or the system shutting down set the flag as the signals do on Linux; a
// second one ends the program at once. After the last three Windows ends the program as soon
// as the handler returns, so the handler waits for the program to finish its stop (the block
// in hand, the log), for as long as Windows allows.
#include "Stop_Signals.h"

#include <atomic>
#include <cstdlib>

#include <windows.h>

namespace {
constexpr DWORD No_Event = MAXDWORD;
std::atomic<DWORD> First_Event{No_Event};
HANDLE Finished = nullptr;
// Windows gives a program 5 s after its console closed.
constexpr DWORD Close_Wait_Ms = 4500;

void Set_Finished()
{
    if (Finished) ::SetEvent(Finished);
}

// Runs on a thread that the system starts for the event.
BOOL WINAPI On_Console_Event(DWORD type)
{
    DWORD none = No_Event;
    if (!First_Event.compare_exchange_strong(none, type)) return FALSE;  // the default action ends the program
    if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT)
        ::WaitForSingleObject(Finished, Close_Wait_Ms);
    return TRUE;
}
}

void Catch_Stop_Signals()
{
    if (!Finished) {
        Finished = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::atexit(Set_Finished);
    }
    ::SetConsoleCtrlHandler(On_Console_Event, TRUE);
}

std::string Stop_Signal()
{
    switch (const DWORD type = First_Event.load()) {
    case No_Event: return {};
    case CTRL_C_EVENT: return "Ctrl+C";
    case CTRL_BREAK_EVENT: return "Ctrl+Break";
    case CTRL_CLOSE_EVENT: return "console closed";
    case CTRL_LOGOFF_EVENT: return "log-off";
    case CTRL_SHUTDOWN_EVENT: return "shut-down";
    default: return "console event " + std::to_string(type);
    }
}

// Windows has no SIGPIPE: a write to a pipe nobody reads fails with an error by itself.
void Ignore_Broken_Pipes() {}
