#include "Update_Application.h"

#include "Guarded.h"

Update_Application::Update_Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // The window class (X11) is the application name and the app id (Wayland) the menu entry's
    // file name: docks group the windows under the entry (StartupWMClass).
    setApplicationName(QStringLiteral("CAN_20958_Update"));
    setDesktopFileName(QStringLiteral("struttor-update"));
}

bool Update_Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Show_Current_Exception(nullptr);
    }
    return false;
}
