/*
 * Windows reach their message boxes through App_Dialogs: the object given to Set_Dialogs when
 * there is one, else the built-in Qt message-box implementation.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace {

// Null until Set_Dialogs is called; setting null again brings back the Qt dialogs.
Dialogs* installed = nullptr;

} // namespace

Dialogs& App_Dialogs()
{
    static Qt_Dialogs qt_dialogs;
    return installed ? *installed : qt_dialogs;
}

void Set_Dialogs(Dialogs* dialogs)
{
    installed = dialogs;
}

void Qt_Dialogs::Error(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, QApplication::applicationName(), text, QMessageBox::Ok);
}

bool Qt_Dialogs::Confirm(QWidget* parent, const QString& text)
{
    // No is the default button, so a bare Enter declines.
    return QMessageBox::question(parent, QApplication::applicationName(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
        == QMessageBox::Yes;
}

void Qt_Dialogs::Open_Url(const QString& url)
{
    QDesktopServices::openUrl(QUrl(url));
}
