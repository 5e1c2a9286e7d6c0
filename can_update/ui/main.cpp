// CAN_20958_Update: the command line is read before any window exists, so --help, --version
// and batch mode run without a display.
#include "Batch_Run.h"
#include "Project_Version.h"
#include "Tool_Options.h"
#include "UMain.h"
#include "Update_Application.h"
#include "Update_Args.h"
#include "Workspace.h"

#include <iostream>

int main(int argc, char** argv)
{
    const Tool_Command command = Read_Tool_Command_Line(Program_Arguments(argc, argv, 1));
    switch (command.action) {
    case Tool_Action::Usage_Error:
        std::cerr << "CAN_20958_Update: " << command.error << "\nTry 'CAN_20958_Update --help'.\n";
        return 2;
    case Tool_Action::Help:
        std::cout << Tool_Usage();
        return 0;
    case Tool_Action::Version:
        std::cout << "CAN_20958_Update " << Project_Version << "\n";
        return 0;
    case Tool_Action::Batch:
        return Run_Batch(command.positional, std::cout, std::cerr);
    case Tool_Action::Window:
        break;
    }
    const Workspace workspace = Choose_Workspace(Program_Folder(), command.workspace);
    std::string error;
    if (workspace.mode == Workspace::Mode::Chosen && !Create_Workspace_Folders(workspace, &error)) {
        std::cerr << "CAN_20958_Update: --workspace: " << error << "\n";
        return 2;
    }
    if (!Display_Available()) {
        std::cerr << "CAN_20958_Update: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is "
                     "set).\nRun it in a graphical session, or update without a window:\n"
                     "  CAN_20958_Update --batch PORT CAN_INDEX FW FR PW PR FIRMWARE_FILE PROJECT_FOLDER/\n";
        return 2;
    }
    int qt_argc = 1; // our arguments are read; none is meant for Qt
    Update_Application app(qt_argc, argv);
    // The window looks for master/Sim209xx.sim in the folder it is given: the workspace.
    TFMain window(command.positional, workspace.Dir);
    window.show();
    return app.exec();
}
