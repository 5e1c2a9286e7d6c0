// On Windows the console's Ctrl-C, Ctrl-Break, close, log-off and shut-down events end a
// console program; their handler runs on a thread of its own, so it removes the noted files
// after any writer's held step has finished.
#include "Temp_Files.h"

#include <windows.h>

namespace {

CRITICAL_SECTION Held_Steps;
INIT_ONCE Held_Steps_Made = INIT_ONCE_STATIC_INIT;

BOOL CALLBACK Make_Held_Steps(PINIT_ONCE, PVOID, PVOID*)
{
    ::InitializeCriticalSection(&Held_Steps);
    return TRUE;
}

CRITICAL_SECTION& Steps()
{
    ::InitOnceExecuteOnce(&Held_Steps_Made, Make_Held_Steps, nullptr, nullptr);
    return Held_Steps;
}

BOOL WINAPI Remove_Then_End(DWORD)
{
    ::EnterCriticalSection(&Steps());
    Remove_Noted_Temp_Files();
    // The default handler ends the program; the steps stay held until it does.
    return FALSE;
}

} // namespace

void Remove_File_Now(const wchar_t* path)
{
    ::DeleteFileW(path);
}

void Remove_Temp_Files_On_Signals()
{
    Steps();
    ::SetConsoleCtrlHandler(Remove_Then_End, TRUE);
}

Signals_Held::Signals_Held()
{
    ::EnterCriticalSection(&Steps());
}

Signals_Held::~Signals_Held()
{
    ::LeaveCriticalSection(&Steps());
}
