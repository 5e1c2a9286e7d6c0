/*
 * The application object that catches any exception escaping an event's delivery and shows it in
 * an error box.
 */
#include "Guarded_Application.h"

#include "Guarded.h"

Guarded_Application::Guarded_Application(int& argc, char** argv, const QString& name, const QString& desktop_file)
    : QApplication(argc, argv)
{
    setApplicationName(name);
    setDesktopFileName(desktop_file);
}

bool Guarded_Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Show_Current_Exception(nullptr);
    }
    // False tells Qt that the failed event was not handled.
    return false;
}
