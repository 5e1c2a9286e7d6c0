#include "Update_Application.h"

#include "Dialogs.h"

#include <exception>

Update_Application::Update_Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Update_Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        App_Dialogs().Error(nullptr, QString::fromStdString(e.what()));
    } catch (...) {
        App_Dialogs().Error(nullptr, QStringLiteral("Unexpected error"));
    }
    return false;
}
