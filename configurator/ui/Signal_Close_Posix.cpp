#include "Signal_Close.h"

#include "Guarded.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int Signal_Pipe[2] = {-1, -1};
constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};

// Only async-signal-safe work here: note the signal, the event loop does the rest.
void On_Signal(int signal_number)
{
    const char byte = static_cast<char>(signal_number);
    [[maybe_unused]] const ssize_t written = ::write(Signal_Pipe[0], &byte, 1);
}

} // namespace

Signal_Close::Signal_Close()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Signal_Pipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(Signal_Pipe[1], QSocketNotifier::Read, this);
    Guarded_Connect(notifier, &QSocketNotifier::activated, this, &Signal_Close::Take_Signal);
    for (int s : Signals)
        std::signal(s, On_Signal);
}

void Signal_Close::Take_Signal()
{
    char byte = 0;
    if (::read(Signal_Pipe[1], &byte, 1) != 1)
        return;
    // The next signal takes its default action, so a close that cannot finish can still be ended.
    for (int s : Signals)
        std::signal(s, SIG_DFL);
    if (window_)
        window_->close();
}
