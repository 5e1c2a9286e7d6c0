/*
 * Picks the dialogs the program uses and implements the Qt ones with standard message boxes and
 * the desktop URL opener.
 */
#include "Dialogs.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace {
Dialogs* Installed = nullptr;
}

Dialogs& App_Dialogs()
{
    static Qt_Dialogs qt;
    // Built on first call and kept, so Set_Dialogs(nullptr) falls back to it.
    return Installed ? *Installed : qt;
}

void Set_Dialogs(Dialogs* dialogs) { Installed = dialogs; }

void Qt_Dialogs::Error(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, QStringLiteral("Error"), text, QMessageBox::Ok);
}

bool Qt_Dialogs::Confirm(QWidget* parent, const QString& text)
{
    return QMessageBox::question(parent, QStringLiteral("Confirm"), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void Qt_Dialogs::Open_Url(const QString& url) { QDesktopServices::openUrl(QUrl(url)); }
