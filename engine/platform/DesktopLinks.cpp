#include "engine/platform/DesktopLinks.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

extern char** environ;

namespace kesto::engine {

void DesktopLinks::Open(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    std::vector<char*> argv{program.data(), argument.data(), nullptr};
    // The app ignores SIGXFSZ (a full file is a failed write there); the handler and whatever it
    // starts get the usual disposition back.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failed = ::posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        Log::Error("The link could not be opened: " + program + " did not start (" + std::strerror(failed) + ")");
        return;
    }
    // The handler may take its time; someone has to collect it when it ends, and not the UI thread.
    try {
        std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    } catch (const std::system_error&) {
        ::waitpid(pid, nullptr, WNOHANG);
    }
}

}  // namespace kesto::engine
