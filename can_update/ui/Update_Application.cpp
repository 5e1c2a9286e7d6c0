#include "Update_Application.h"

#include "Guarded.h"

Update_Application::Update_Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("CAN_20958_Update"));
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
