// Struttor: the configurator. Its workspace (MASTER, PROJECTS, LANGUAGE, Struttor.xml) lives
// beside the program, whatever the current folder.
#include "Struttor_Application.h"
#include "UStruttoreFirmWare.h"

int main(int argc, char** argv)
{
    Struttor_Application app(argc, argv);
    App_Context context;
    TFStruttoreFirmWare main_window(context, QCoreApplication::applicationDirPath().toStdString());
    main_window.Create_Windows();
    main_window.show();
    return app.exec();
}
