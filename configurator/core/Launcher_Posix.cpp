// Starting an update tool on POSIX systems: spawned without a shell, the parameter string
// split by the tool's own rule into its arguments.
#include "Launcher.h"

#include "Command_Line.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::vector<std::string> Child_Environment(int tipo)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (tipo != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) == 0) continue;
        env.emplace_back(*e);
    }
    if (tipo != 0) env.emplace_back("QT_QPA_PLATFORM=offscreen");
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> p;
    for (auto& t : texts) p.push_back(t.data());
    p.push_back(nullptr);
    return p;
}

} // namespace

Launch_Outcome Start_Program(const std::string& NomeSW, const std::string& Parameter, int tipo,
                             const Launch_Options& options)
{
    std::vector<std::string> args = Split_Command_Line(Parameter);
    args.insert(args.begin(), NomeSW);
    std::vector<std::string> env = Child_Environment(tipo);
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(env);

    pid_t pid = 0;
    const int err = ::posix_spawn(&pid, NomeSW.c_str(), nullptr, nullptr, argv.data(), envp.data());
    if (err != 0)
        return {Launch_Result::Not_Started, "Cannot start \"" + NomeSW + "\": " + std::strerror(err)};

    const auto start = std::chrono::steady_clock::now();
    while (true) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        // An exit state that cannot be read counts as ended.
        if (r == pid || (r < 0 && errno != EINTR)) return {Launch_Result::Ended, {}};
        if (std::chrono::steady_clock::now() - start >= options.limit) {
            // Nobody waits for it any more: a detached reaper keeps it from lingering as a zombie.
            std::thread([pid] {
                int s = 0;
                while (::waitpid(pid, &s, 0) < 0 && errno == EINTR) {}
            }).detach();
            return {Launch_Result::Still_Running, {}};
        }
        if (options.on_poll) options.on_poll();
        std::this_thread::sleep_for(options.poll);
    }
}
