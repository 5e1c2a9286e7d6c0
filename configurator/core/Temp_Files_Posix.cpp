// The handler may only call async-signal-safe functions: unlink, signal, raise.
#include "Temp_Files.h"

#include <csignal>
#include <cstring>

#include <pthread.h>
#include <unistd.h>

namespace {

// Every signal whose default action ends the program and that a program may catch.
constexpr int Ending_Signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

void Remove_Then_End(int signal_number)
{
    Remove_Noted_Temp_Files();
    // Blocked while this handler runs: delivered, with its default action, once it returns.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

} // namespace

static_assert(sizeof(sigset_t) <= 128, "Signals_Held keeps a signal mask");

void Remove_File_Now(const char* path)
{
    ::unlink(path);
}

void Remove_Temp_Files_On_Signals()
{
    for (int s : Ending_Signals) {
        // A signal the program was started to ignore (nohup) stays ignored.
        struct sigaction old {};
        if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = Remove_Then_End;
        sigemptyset(&action.sa_mask);
        ::sigaction(s, &action, nullptr);
    }
}

Signals_Held::Signals_Held()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : Ending_Signals) sigaddset(&set, s);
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
