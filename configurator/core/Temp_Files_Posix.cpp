// The noted files in fixed storage, for the signal handler, which may only call
// async-signal-safe functions (unlink, signal, raise).
#include "Temp_Files.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

#include <pthread.h>
#include <unistd.h>

namespace {

constexpr std::size_t Slots = 16;
constexpr std::size_t Path_Bytes = 4096;

// A writer claims a slot, fills its path, then marks it ready for the handler.
struct Slot {
    std::atomic<bool> claimed{false};
    std::atomic<bool> ready{false};
    char path[Path_Bytes];
};
std::array<Slot, Slots> Noted;

// Every signal whose default action ends the program and that a program may catch.
constexpr int Ending_Signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

void Remove_Then_End(int signal_number)
{
    for (Slot& slot : Noted)
        if (slot.ready.load(std::memory_order_acquire)) ::unlink(slot.path);
    // Blocked while this handler runs: delivered, with its default action, once it returns.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

sigset_t Ending_Set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : Ending_Signals) sigaddset(&set, s);
    return set;
}

} // namespace

static_assert(sizeof(sigset_t) <= 128, "Signals_Held keeps a signal mask");

int Remember_Temp_File(const std::filesystem::path& path)
{
    const std::string& text = path.native();
    if (text.size() >= Path_Bytes) return -1;
    for (std::size_t i = 0; i < Slots; ++i) {
        Slot& slot = Noted[i];
        bool expected = false;
        if (!slot.claimed.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) continue;
        std::memcpy(slot.path, text.c_str(), text.size() + 1);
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
    for (int s : Ending_Signals) {
        struct sigaction action {};
        action.sa_handler = Remove_Then_End;
        sigemptyset(&action.sa_mask);
        // A signal the program was started to ignore (nohup) stays ignored.
        struct sigaction old {};
        if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(s, &action, nullptr);
    }
}

Signals_Held::Signals_Held()
{
    const sigset_t set = Ending_Set();
    sigset_t old;
    pthread_sigmask(SIG_BLOCK, &set, &old);
    std::memcpy(saved_, &old, sizeof old);
}

Signals_Held::~Signals_Held()
{
    sigset_t old;
    std::memcpy(&old, saved_, sizeof old);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}
