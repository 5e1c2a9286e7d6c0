/*
 * Turns an exception into an error box through App_Dialogs, so scripted tests see it in their
 * errors; Run_Guarded wraps a handler in that catch.
 */
#include "Guarded.h"

#include "Dialogs.h"

#include <QApplication>

#include <exception>

void Show_Current_Exception(QWidget* parent)
{
    if (!parent)
        parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    try {
        // Rethrows the exception being handled to learn its type.
        throw;
    } catch (const std::exception& e) {
        App_Dialogs().Error(parent, QString::fromStdString(e.what()));
    } catch (...) {
        App_Dialogs().Error(parent, QStringLiteral("Unexpected error"));
    }
}

void Run_Guarded(QWidget* parent, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        Show_Current_Exception(parent);
    }
}
