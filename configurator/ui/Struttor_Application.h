#pragma once
// The application object, the last resort behind the guarded handlers (Guarded.h): an
// exception that escapes an event handler is shown in an error box and ends the operation in
// progress, instead of ending the program.
#include <QApplication>

class Struttor_Application : public QApplication {
public:
    Struttor_Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
