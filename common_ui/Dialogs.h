#pragma once
// Message boxes, file dialogs and the browser, behind one interface so that tests answer them.
#include <QString>
#include <QStringList>

class QWidget;

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Error box with one OK button.
    virtual void Error(QWidget* parent, const QString& text) = 0;
    // Confirmation box with Yes and No; true for Yes.
    virtual bool Confirm(QWidget* parent, const QString& text) = 0;
    // Opens a web page in the user's browser; a failure is not reported.
    virtual void Open_Url(const QString& url) = 0;
    // Information box with one OK button.
    virtual void Notice(QWidget* parent, const QString& text) = 0;
    // A file picked in a file dialog, to read or to write; empty when the user cancels.
    // `filter` lists the file kinds as QFileDialog takes them.
    virtual QString Open_File_Name(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter) = 0;
    virtual QString Save_File_Name(QWidget* parent, const QString& caption, const QString& path,
                                   const QString& filter) = 0;
    // A question with the answers `choices` and the platform's Cancel after them: the index of
    // the answer picked, or -1 for Cancel (also the Escape key and the close box).
    virtual int Choose(QWidget* parent, const QString& text, const QStringList& choices) = 0;
};

// The dialogs in use: the Qt ones unless a test installed its own.
Dialogs& App_Dialogs();
void Set_Dialogs(Dialogs* dialogs); // nullptr restores the Qt ones

// The boxes carry the application's name as their title; a question's default answer is No,
// so a stray Enter never starts what it asks about.
class Qt_Dialogs : public Dialogs {
public:
    void Error(QWidget* parent, const QString& text) override;
    bool Confirm(QWidget* parent, const QString& text) override;
    void Open_Url(const QString& url) override;
    void Notice(QWidget* parent, const QString& text) override;
    QString Open_File_Name(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) override;
    QString Save_File_Name(QWidget* parent, const QString& caption, const QString& path, const QString& filter) override;
    int Choose(QWidget* parent, const QString& text, const QStringList& choices) override;
};
