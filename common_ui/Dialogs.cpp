/*
 * Implements the dialogs with Qt message boxes, file dialogs and the desktop's URL opener, and
 * keeps the switch by which tests replace them. Callers reach the dialogs through App_Dialogs, so
 * that switch takes effect everywhere.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {

// Not owned: whoever calls Set_Dialogs keeps the object alive until it is replaced or reset to
// nullptr.
Dialogs* installed = nullptr;

} // namespace

Dialogs& App_Dialogs()
{
    // Built on the first call, even when a test has already installed its own dialogs.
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
    // The last argument makes No the default button.
    return QMessageBox::question(parent, QApplication::applicationName(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
        == QMessageBox::Yes;
}

void Qt_Dialogs::Open_Url(const QString& url)
{
    QDesktopServices::openUrl(QUrl(url));
}

void Qt_Dialogs::Notice(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, QApplication::applicationName(), text, QMessageBox::Ok);
}

QString Qt_Dialogs::Open_File_Name(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString Qt_Dialogs::Save_File_Name(QWidget* parent, const QString& caption, const QString& path, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, path, filter);
}

int Qt_Dialogs::Choose(QWidget* parent, const QString& text, const QStringList& choices)
{
    // No standard buttons, so the box shows only the answers added below and Cancel.
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> buttons;
    // Each answer's position in `buttons` equals its index in `choices`.
    for (const QString& choice : choices) buttons << box.addButton(choice, QMessageBox::AcceptRole);
    // Cancel is the default: a stray Enter changes nothing.
    box.setDefaultButton(box.addButton(QMessageBox::Cancel));
    box.exec();
    // Cancel, Escape and the close box give a button not in `buttons`, or none, so indexOf yields
    // -1; clicking the second answer gives 1.
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
}
