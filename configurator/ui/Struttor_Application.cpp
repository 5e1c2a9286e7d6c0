#include "Struttor_Application.h"

#include "Dialogs.h"

#include <exception>

Struttor_Application::Struttor_Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName("Struttor");
}

bool Struttor_Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        App_Dialogs().Error(activeModalWidget() ? activeModalWidget() : activeWindow(), QString::fromStdString(e.what()));
    }
    return false;
}
