#pragma once
// The application object of both programs, the last resort behind the guarded handlers
// (Guarded.h): an exception that escapes an event handler is shown in an error box and ends
// the operation in progress, instead of ending the program.
#include <QApplication>

class Guarded_Application : public QApplication {
public:
    // `name` is the window class (X11), `desktop_file` the app id (Wayland), the menu entry's
    // file name: docks group the windows under the entry (StartupWMClass).
    Guarded_Application(int& argc, char** argv, const QString& name, const QString& desktop_file);
    bool notify(QObject* receiver, QEvent* event) override;
};
