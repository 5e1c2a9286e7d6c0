/*
 * Starts the struttorc binary as a child process with posix_spawn. Standard input comes from a
 * file, and output and error go to two files in a scratch folder. It waits for the child, then
 * returns its exit code with both texts. A failed start is reported as a test failure and returns
 * the default result.
 */
#pragma once
// Runs the built struttorc binary as a user's script would.
#include "Configuration_Fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace config_test {

// exit_code stays -1 when the child could not start or ended without a normal exit, such as by a
// signal.
struct Run_Result {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Standard output and error go to files in `scratch`; `input` (a file) becomes standard
// input when given.
inline Run_Result Run_Struttorc(const Temp_Folder& scratch, std::vector<std::string> args,
                                const std::string& input = "/dev/null")
{
    // args is taken by value, so the binary path can be put in as argv[0] without touching the
    // caller's list.
    args.insert(args.begin(), STRUTTORC_PATH);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // posix_spawn needs argv to end with a null pointer.
    argv.push_back(nullptr);

    const std::string out_path = (scratch / "stdout.txt").string();
    const std::string err_path = (scratch / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child opens descriptors 0, 1 and 2 before the program starts. O_TRUNC empties the output
    // files, because every run in the same scratch folder reuses them.
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // environ hands this process's environment to the child. The null attributes keep the
    // defaults.
    const int spawn_error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Run_Result result;
    if (spawn_error != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return result;
    }
    int status = 0;
    // The output files are read only after waitpid returns, so they hold all the child wrote.
    waitpid(pid, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = Read_Text(out_path);
    result.err = Read_Text(err_path);
    return result;
}

} // namespace config_test
