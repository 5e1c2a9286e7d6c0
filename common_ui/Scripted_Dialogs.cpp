/*
 * Answers the dialogs from scripted queues and records each text shown. An empty queue gives what
 * a cancel gives: No, -1 or an empty file name.
 */
#include "Scripted_Dialogs.h"

void Scripted_Dialogs::Error(QWidget*, const QString& text)
{
    errors << text;
}

bool Scripted_Dialogs::Confirm(QWidget*, const QString& text)
{
    questions << text;
    if (answers.empty())
        return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

void Scripted_Dialogs::Open_Url(const QString& url)
{
    urls << url;
}

void Scripted_Dialogs::Notice(QWidget*, const QString& text)
{
    notices << text;
}

// Both file dialogs share one queue of names and record only the caption.
QString Scripted_Dialogs::Open_File_Name(QWidget*, const QString& caption, const QString&, const QString&)
{
    return Next_File(caption);
}

QString Scripted_Dialogs::Save_File_Name(QWidget*, const QString& caption, const QString&, const QString&)
{
    return Next_File(caption);
}

int Scripted_Dialogs::Choose(QWidget*, const QString& text, const QStringList&)
{
    // Confirm and Choose write into the same list, which keeps the order of all questions asked.
    questions << text;
    if (choices.empty())
        return -1;
    const int choice = choices.front();
    choices.pop_front();
    return choice;
}

QString Scripted_Dialogs::Next_File(const QString& caption)
{
    file_dialogs << caption;
    if (file_names.empty())
        return {};
    const QString name = file_names.front();
    file_names.pop_front();
    return name;
}
