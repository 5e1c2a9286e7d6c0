/*
 * Names the application "Struttor" and catches any exception that escapes an event's delivery,
 * showing it and returning false.
 */
#include "Struttor_Application.h"

#include "Guarded.h"

Struttor_Application::Struttor_Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName("Struttor");
}

bool Struttor_Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Show_Current_Exception(nullptr);
    }
    return false;
}
