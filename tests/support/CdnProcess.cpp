/*
 * Starts the content server as a child process and reads its output through a pipe. The
 * constructor spawns it, FirstLine waits for a full line, PortOf takes the port from such a line,
 * and StopWith or Wait collects the exit status. Wait then sets the pid to -1, so the destructor
 * does not kill or wait for a child already collected.
 */
#include "tests/support/CdnProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kesto::testing {

CdnProcess::CdnProcess(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), std::string(KESTO_BUILD_DIR) + "/kesto-cdn");
    std::vector<char*> argv;
    // The pointers lead into the strings of `arguments`, which must stay unchanged until the
    // spawn.
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end; while it held one, reading would never reach end of file
    // after the server exits.
    close(out[1]);
    output_ = out[0];
}

CdnProcess::~CdnProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) close(output_);
}

std::string CdnProcess::FirstLine() {
    std::string line;
    while (line.find('\n') == std::string::npos) {
        pollfd ready{output_, POLLIN, 0};
        if (poll(&ready, 1, 20000) <= 0) return {};
        char buffer[256];
        const ssize_t n = read(output_, buffer, sizeof(buffer));
        if (n <= 0) return {};
        line.append(buffer, static_cast<std::size_t>(n));
    }
    return line.substr(0, line.find('\n'));
}

int CdnProcess::StopWith(int signal) {
    kill(pid_, signal);
    return Wait();
}

int CdnProcess::Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int CdnProcess::PortOf(const std::string& line) {
    const std::string prefix = "listening on http://127.0.0.1:";
    if (!line.starts_with(prefix) || !line.ends_with("/")) return 0;
    // stoi stops at the closing slash, so "8080/" gives 8080.
    return std::stoi(line.substr(prefix.size()));
}

}  // namespace kesto::testing
