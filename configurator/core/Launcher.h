#pragma once
// Starting an update tool and waiting for it to end.
#include <chrono>
#include <functional>
#include <string>

enum class Launch_Result {
    Ended,        // the program ran and ended
    Still_Running,  // the wait limit passed; the program goes on by itself
    Not_Started,  // the program could not be started (missing file, no access, ...)
};

struct Launch_Outcome {
    Launch_Result result = Launch_Result::Not_Started;
    std::string error;  // why it could not be started, naming the program
};

struct Launch_Options {
    std::chrono::milliseconds limit = std::chrono::seconds(150);
    std::chrono::milliseconds poll = std::chrono::milliseconds(10);
    // Called at every poll while waiting, so a window can repaint; it must not start another launch.
    std::function<void()> on_poll;
};

// Starts NomeSW without a shell, with Parameter split by the update tool's command-line rule
// (Windows hands a program one command line: there the string goes over whole, after the
// program's quoted path), and waits until it ends or the limit passes. tipo 0 shows the program normally; any other
// value starts it hidden (a Qt program then runs without a visible window).
Launch_Outcome Start_Program(const std::string& NomeSW, const std::string& Parameter, int tipo,
                             const Launch_Options& options = {});

// The seam the windows use, so tests can record launches instead of starting programs.
class Program_Launcher {
public:
    virtual ~Program_Launcher() = default;
    virtual Launch_Outcome Start_Program(const std::string& NomeSW, const std::string& Parameter, int tipo) = 0;
};

class Real_Launcher : public Program_Launcher {
public:
    explicit Real_Launcher(Launch_Options options = {}) : options_(std::move(options)) {}
    Launch_Outcome Start_Program(const std::string& NomeSW, const std::string& Parameter, int tipo) override
    {
        return ::Start_Program(NomeSW, Parameter, tipo, options_);
    }
    Launch_Options& Options() { return options_; }

private:
    Launch_Options options_;
};
