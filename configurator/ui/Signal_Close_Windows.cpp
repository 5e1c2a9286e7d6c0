#include "Signal_Close.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QSessionManager>

#include <atomic>

#include <windows.h>

namespace {
Signal_Close* Instance = nullptr;
std::atomic<int> Events{0};
// Set once the window has closed: the system ends the process as soon as the handler of a
// close, log-off or shut-down event returns, so that handler waits for it.
HANDLE Closed = nullptr;
constexpr DWORD Close_Wait_Ms = 4000;
}

Signal_Close::Signal_Close()
{
    Instance = this;
    Closed = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    QObject::connect(qGuiApp, &QCoreApplication::aboutToQuit, this, [] {
        if (Closed) ::SetEvent(Closed);
    });
    // A window program has no console: the end of the session reaches it as a request to save.
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, this,
                     [this](QSessionManager&) { Take_Signal(); });
    // Runs on a thread of its own that the system starts for the event.
    ::SetConsoleCtrlHandler(
        [](DWORD type) -> BOOL {
            if (Events.fetch_add(1) > 0) return FALSE;  // the default action ends the program
            QMetaObject::invokeMethod(Instance, [] { Instance->Take_Signal(); }, Qt::QueuedConnection);
            if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT)
                ::WaitForSingleObject(Closed, Close_Wait_Ms);
            return TRUE;
        },
        TRUE);
}

void Signal_Close::Take_Signal()
{
    if (window_) window_->close();
}
