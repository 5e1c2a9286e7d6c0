#pragma once
// The tests' stand-in for the dialogs: records every text shown and answers from a script.
// Installed with Set_Dialogs(&scripted), removed with Set_Dialogs(nullptr).
#include "Dialogs.h"

#include <QStringList>

#include <deque>

class Scripted_Dialogs : public Dialogs {
public:
    std::deque<bool> answers;        // for Confirm, in order; No when empty
    std::deque<QString> file_names;  // for the file dialogs, in order; a cancel when empty
    std::deque<int> choices;         // for Choose, in order; Cancel (-1) when empty
    QStringList errors, questions, notices, urls;
    QStringList file_dialogs;        // the captions of the file dialogs shown

    void Error(QWidget* parent, const QString& text) override;
    bool Confirm(QWidget* parent, const QString& text) override;
    void Open_Url(const QString& url) override;
    void Notice(QWidget* parent, const QString& text) override;
    QString Open_File_Name(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) override;
    QString Save_File_Name(QWidget* parent, const QString& caption, const QString& path, const QString& filter) override;
    int Choose(QWidget* parent, const QString& text, const QStringList& choices) override;   // the text goes to questions

private:
    QString Next_File(const QString& caption);
};
