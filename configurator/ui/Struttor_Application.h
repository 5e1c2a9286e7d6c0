#pragma once
// The application object: an exception that escapes a window's handler is shown in an error
// box and ends the operation in progress, instead of ending the program.
#include <QApplication>

class Struttor_Application : public QApplication {
public:
    Struttor_Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
