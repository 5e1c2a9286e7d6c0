// Struttor: the configurator. The command line is read before any window exists, so --help
// and --version answer without a display; the workspace is decided once, here.
#include "Program_Options.h"
#include "Project_Version.h"
#include "Signal_Close.h"
#include "Guarded_Application.h"
#include "Struttor_Options.h"
#include "UStruttoreFirmWare.h"
#include "Workspace.h"

#include <QLocale>

#include <iostream>

int main(int argc, char** argv)
{
    const Parsed_Options options = Parse_Options(std::vector<std::string>(argv + 1, argv + argc),
                                                 Struttor_Option_Table());
    std::string error = options.error;
    if (error.empty() && !options.positional.empty())
        error = "unexpected argument \"" + options.positional[0] + "\"";
    if (!error.empty()) {
        std::cerr << "Struttor: " << error << "\nTry 'Struttor --help'.\n";
        return 2;
    }
    if (options.Has("--help")) {
        std::cout << Struttor_Usage();
        return 0;
    }
    if (options.Has("--version")) {
        std::cout << "Struttor " << Project_Version << "\n";
        return 0;
    }
    const std::string program_dir = Program_Folder();
    const Workspace workspace = Choose_Workspace(program_dir, options.Value("--workspace"));
    // A workspace that cannot be made is said now, with its path and the reason, not when the
    // first save fails.
    if (!workspace.Problem.empty()) {
        std::cerr << "Struttor: " << workspace.Problem << "\n";
        return 2;
    }
    if (!Create_Workspace_Folders(workspace, &error)) {
        std::cerr << "Struttor: " << (workspace.mode == Workspace::Mode::Chosen ? "--workspace: " : "") << error
                  << "\n";
        return 2;
    }
    if (!Display_Available()) {
        std::cerr << "Struttor: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n";
        return 2;
    }

    int qt_argc = 1; // our options are read; none is meant for Qt
    Guarded_Application app(qt_argc, argv, QStringLiteral("Struttor"), QStringLiteral("struttor"));
    Signal_Close signal_close;
    App_Context context;
    context.System_Locale = QLocale::system().name().toStdString();
    TFStruttoreFirmWare main_window(context, program_dir, workspace);
    signal_close.Set_Window(&main_window);
    main_window.Create_Windows();
    main_window.show();
    return app.exec();
}
