// The noted files in fixed storage that a signal handler may read: no allocation, no lock.
#include "Temp_Files.h"

#include <array>
#include <atomic>
#include <cstring>

namespace {

constexpr std::size_t Slots = 16;
constexpr std::size_t Path_Chars = 4096;

// A writer claims a slot, fills its path, then marks it ready for the handler.
struct Slot {
    std::atomic<bool> claimed{false};
    std::atomic<bool> ready{false};
    std::filesystem::path::value_type path[Path_Chars];
};
std::array<Slot, Slots> Noted;

} // namespace

int Remember_Temp_File(const std::filesystem::path& path)
{
    const auto& text = path.native();
    if (text.size() >= Path_Chars) return -1;
    for (std::size_t i = 0; i < Slots; ++i) {
        Slot& slot = Noted[i];
        bool expected = false;
        if (!slot.claimed.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) continue;
        std::memcpy(slot.path, text.c_str(), (text.size() + 1) * sizeof(text[0]));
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

void Remove_Noted_Temp_Files()
{
    for (const Slot& slot : Noted)
        if (slot.ready.load(std::memory_order_acquire)) Remove_File_Now(slot.path);
}
