#pragma once
// SIGTERM, SIGINT and SIGHUP (on Windows the console's Ctrl-C, Ctrl-Break, close, log-off and
// shut-down events) close the main window as its close box does, so a session that ends or a
// Ctrl-C keeps the settings; a second signal ends the program at once.
#include <QObject>
#include <QPointer>
#include <QWidget>

class Signal_Close : public QObject {
public:
    // Catches the signals from now on (the application object must exist); a signal that
    // comes before the window is named waits in the event loop until then.
    Signal_Close();
    void Set_Window(QWidget* window) { window_ = window; }

private:
    void Take_Signal();
    QPointer<QWidget> window_;
};
