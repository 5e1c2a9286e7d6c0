// CAN_20958_Update: batch mode is decided here, before any window exists, so that a
// production line can run it without a display.
#include "Batch_Run.h"
#include "Update_Args.h"

#ifdef CAN_UPDATE_WINDOW
#include "UMain.h"
#include "Update_Application.h"
#endif

#include <cstring>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--batch") == 0)
        return Run_Batch(Program_Arguments(argc, argv, 2), std::cout, std::cerr);
#ifdef CAN_UPDATE_WINDOW
    Update_Application app(argc, argv);
    TFMain window(Program_Arguments(argc, argv, 1), QCoreApplication::applicationDirPath().toStdString());
    window.show();
    return app.exec();
#else
    std::cerr << "CAN_20958_Update: built without windows; only --batch is available.\n";
    return 2;
#endif
}
