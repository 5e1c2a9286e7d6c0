// Stop requests on POSIX systems: SIGINT, SIGTERM and SIGHUP set a flag; a second one ends the
// program with the default action of that signal, so the caller sees it die by that signal.
#include "Stop_Signals.h"

#include <atomic>
#include <csignal>

namespace {
std::atomic<int> First_Signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the flag is set inside a signal handler");

extern "C" void On_Stop_Signal(int signal_number)
{
    int none = 0;
    if (First_Signal.compare_exchange_strong(none, signal_number)) return;
    // The signal is blocked while its handler runs: it takes effect, with its default action,
    // as soon as the handler returns.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}
}

void Catch_Stop_Signals()
{
    struct sigaction action{};
    action.sa_handler = On_Stop_Signal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait for Enter between two devices ends at the signal instead of
    // holding the stop back until someone presses a key.
    action.sa_flags = 0;
    for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &action, nullptr);
}

std::string Stop_Signal()
{
    switch (First_Signal.load()) {
    case 0: return {};
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    }
    return "signal " + std::to_string(First_Signal.load());
}

void Ignore_Broken_Pipes() { std::signal(SIGPIPE, SIG_IGN); }
