#pragma once
// One plain QApplication for the whole test program: no notify override stands behind the
// guard, so what it lets through reaches the test.
#include <QApplication>

inline QApplication& Test_App()
{
    static int argc = 1;
    static char name[] = "test_common_ui";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
