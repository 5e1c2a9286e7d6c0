#pragma once
// Message boxes and the browser, behind one interface so that tests answer them.
#include <QString>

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
};

// The dialogs in use: the Qt ones unless a test installed its own.
Dialogs& App_Dialogs();
void Set_Dialogs(Dialogs* dialogs);  // nullptr restores the Qt ones

class Qt_Dialogs : public Dialogs {
public:
    void Error(QWidget* parent, const QString& text) override;
    bool Confirm(QWidget* parent, const QString& text) override;
    void Open_Url(const QString& url) override;
};
