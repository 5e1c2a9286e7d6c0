// CAN_20958_Update: the command line is read before any window exists, so --help, --version
// and batch mode run without a display.
#include "Batch_Run.h"
#include "Logged_Finds.h"
#include "Port_Listing.h"
#include "Project_Version.h"
#include "Stop_Signals.h"
#include "Terminal.h"
#include "Tool_Options.h"
#include "UMain.h"
#include "Guarded_Application.h"
#include "Update_Args.h"
#include "Wire_Trace.h"
#include "Workspace.h"

#include <QTimer>

#include <iostream>
#include <memory>

namespace {
// How often the window looks for a stop signal: far below a block's time.
constexpr int Stop_Watch_Ms = 100;

// The log of the runs: --no-log, --log FILE, else LOG/updates.jsonl of the workspace.
Log_Target Log_Of(const Tool_Command& command, const Workspace& workspace)
{
    if (command.no_log) return {false, {}};
    return {true, command.log_file.empty() ? Default_Log_Path(workspace.Dir) : command.log_file};
}

Batch_Output Output_Of(const Tool_Command& command)
{
    return command.quiet ? Batch_Output::Quiet : command.verbose ? Batch_Output::Verbose : Batch_Output::Normal;
}

Batch_Mode Mode_Of(Tool_Action action)
{
    return action == Tool_Action::Verify ? Batch_Mode::Verify
           : action == Tool_Action::Read ? Batch_Mode::Read
                                         : Batch_Mode::Update;
}
}

int main(int argc, char** argv)
{
    // A trace or an output whose reader quits must not end the tool in the middle of a flash.
    Ignore_Broken_Pipes();
    const Tool_Command command = Read_Tool_Command_Line(Tool_Arguments(argc, argv));
    switch (command.action) {
    case Tool_Action::Usage_Error:
        std::cerr << "CAN_20958_Update: " << command.error << "\nTry 'CAN_20958_Update --help'.\n";
        if (command.json) std::cout << Usage_Error_Json(command.error) << std::endl;
        return 2;
    case Tool_Action::Help:
        std::cout << Tool_Usage();
        return 0;
    case Tool_Action::Version:
        std::cout << "CAN_20958_Update " << Project_Version << "\n";
        return 0;
    case Tool_Action::List_Ports: {
        const std::vector<Port_Entry> ports = List_Ports();
        std::cout << Port_Listing(ports, command.json) << std::flush;
        if (ports.empty() && !command.json) std::cerr << No_Ports_Text << "\n";
        return 0;
    }
    case Tool_Action::Batch:
    case Tool_Action::Verify:
    case Tool_Action::Read: {
        const Workspace workspace = Choose_Workspace(Program_Folder(), command.workspace);
        Batch_Settings settings;
        settings.Mode = Mode_Of(command.action);
        settings.Args = command.positional;
        settings.Json = command.json;
        settings.Repeat = command.repeat;
        settings.Output = Output_Of(command);
        settings.Terminal = Standard_Output_Is_Terminal();
        settings.Log = Log_Of(command, workspace);
        settings.Trace_File = command.trace_file;
        settings.Trace_As = command.trace_format;
        settings.Force_Write = command.force_write;
        settings.Last_Found = [log = settings.Log](const std::string& port) { return Remembered_Rate(log, port); };
        Catch_Stop_Signals();
        settings.Stop_Signal = Stop_Signal;
        return Run_Batch(settings, {std::cin, std::cout, std::cerr});
    }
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
    Guarded_Application app(qt_argc, argv, QStringLiteral("CAN_20958_Update"), QStringLiteral("struttor-update"));
    std::unique_ptr<Wire_Trace> trace;
    if (!command.trace_file.empty()) {
        try {
            trace = std::make_unique<Wire_Trace>(command.trace_file, command.trace_format);
        } catch (const std::exception& e) {
            std::cerr << "CAN_20958_Update: " << e.what() << "\n";
            return 2;
        }
    }
    // The window looks for master/Sim209xx.sim in the folder it is given: the workspace.
    TFMain window(command.positional, workspace.Dir);
    window.Set_Recording(Log_Of(command, workspace), trace.get());
    window.Set_Force_Write(command.force_write);
    // A signal closes the window as a confirmed close does: after the block in hand.
    Catch_Stop_Signals();
    QTimer stop_watch;
    QObject::connect(&stop_watch, &QTimer::timeout, [&] {
        const std::string cause = Stop_Signal();
        if (cause.empty()) return;
        stop_watch.stop();
        window.Stop_And_Close(QString::fromStdString(cause));
    });
    stop_watch.start(Stop_Watch_Ms);
    window.show();
    return app.exec();
}
