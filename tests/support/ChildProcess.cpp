/*
 * Starts a program for a test, blocks until it ends and turns the wait status into a result. Run
 * spawns through a PATH search and folds a failed start or a killing signal into -1. RunLimited
 * forks by hand, because the limits have to be set inside the child before the program replaces
 * it, and keeps exit code and signal apart.
 */
#include "tests/support/ChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <cerrno>

extern char** environ;

namespace kesto::testing {

int ChildProcess::Run(const std::vector<std::string>& arguments, Output output) {
    if (arguments.empty()) return -1;
    std::vector<char*> argv;
    // The pointers lead into the caller's strings, which must stay unchanged until the child has
    // started; the closing null ends the list.
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output == Output::Discard) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;

    int status = 0;
    // A signal handled by the test can interrupt the wait, so EINTR means wait again; giving up
    // there would leave the child unreaped.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ChildProcess::Ending ChildProcess::RunLimited(const std::vector<std::string>& arguments, const Limits& limits,
                                              Output output) {
    if (arguments.empty()) return {};
    // Everything the child needs is made before the fork: between fork and exec a child of a
    // threaded process may only make plain system calls.
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        if (limits.fileBytes) {
            const rlimit limit{*limits.fileBytes, *limits.fileBytes};
            // _exit skips the exit handlers and the buffered output copied from the test process,
            // which exit would run and print a second time.
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        if (limits.addressSpaceBytes) {
            const rlimit limit{*limits.addressSpaceBytes, *limits.addressSpaceBytes};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
        }
        if (output == Output::Discard) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return {};
    }
    Ending ending;
    if (WIFEXITED(status)) ending.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ending.signal = WTERMSIG(status);
    return ending;
}

}  // namespace kesto::testing
