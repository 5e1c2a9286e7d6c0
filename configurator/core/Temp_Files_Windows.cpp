// On Windows the console's Ctrl-C, Ctrl-Break, close, log-off and shut-down events end a
// console program; their handler runs on a thread of its own, so the noted files are removed
// there, after any writer's held step has finished.
#include "Temp_Files.h"

#include <array>
#include <atomic>
#include <cstring>

#include <windows.h>

namespace {

constexpr std::size_t Slots = 16;
constexpr std::size_t Path_Chars = 4096;

// A writer claims a slot, fills its path, then marks it ready for the handler.
struct Slot {
    std::atomic<bool> claimed{false};
    std::atomic<bool> ready{false};
    wchar_t path[Path_Chars];
};
std::array<Slot, Slots> Noted;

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
    for (Slot& slot : Noted)
        if (slot.ready.load(std::memory_order_acquire)) ::DeleteFileW(slot.path);
    // The default handler ends the program; the steps stay held until it does.
    return FALSE;
}

} // namespace

int Remember_Temp_File(const std::filesystem::path& path)
{
    const std::wstring& text = path.native();
    if (text.size() >= Path_Chars) return -1;
    for (std::size_t i = 0; i < Slots; ++i) {
        Slot& slot = Noted[i];
        bool expected = false;
        if (!slot.claimed.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) continue;
        std::memcpy(slot.path, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        slot.ready.store(true, std::memory_order_release);
        return static_cast<int>(i);
    }
    return -1;
}

void Forget_Temp_File(int slot)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= Slots) return;
    Slot& noted = Noted[static_cast<std::size_t>(slot)];
    noted.ready.store(false, std::memory_order_release);
    noted.claimed.store(false, std::memory_order_release);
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
