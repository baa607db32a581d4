#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kesto::testing {

// The content server kesto-cdn of this build as a child process, with its standard output on a
// pipe. It is killed, if still running, when the object goes.
class CdnProcess {
public:
    explicit CdnProcess(std::vector<std::string> arguments);
    ~CdnProcess();
    CdnProcess(const CdnProcess&) = delete;
    CdnProcess& operator=(const CdnProcess&) = delete;

    // The first line the server printed; empty when none came within a generous bound.
    std::string FirstLine();
    // Sends `signal` and gives the exit status, or -1 when the process did not exit by itself.
    int StopWith(int signal);
    // Waits for the exit and gives its status, or -1 when the process was killed.
    int Wait();

    // The port of a "listening on http://127.0.0.1:PORT/" line; 0 for any other line.
    static int PortOf(const std::string& line);

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

}  // namespace kesto::testing
