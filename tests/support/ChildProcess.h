#pragma once

#include <sys/resource.h>

#include <optional>
#include <string>
#include <vector>

namespace kesto::testing {

// Runs a program found on PATH with the given arguments, without a shell, and waits for it.
// Standard output and standard error go to /dev/null unless asked otherwise, so that a chatty
// tool does not drown the test output.
class ChildProcess {
public:
    enum class Output { Discard, Inherit };

    // Returns the exit status, or -1 when the program could not be started or was killed.
    static int Run(const std::vector<std::string>& arguments, Output output = Output::Discard);

    // Limits the child runs under, as `ulimit` sets them in a shell; absent: the test's own.
    struct Limits {
        // The largest file the child may write (ulimit -f, in bytes here).
        std::optional<rlim_t> fileBytes;
        // The child's whole address space (ulimit -v, in bytes here).
        std::optional<rlim_t> addressSpaceBytes;
    };
    // How the child ended: its exit status, or the signal that ended it.
    struct Ending {
        std::optional<int> exitCode;
        std::optional<int> signal;
    };
    // Runs the program at `arguments[0]` (a path) under the limits and waits for it. An ending
    // with neither value: it could not be started.
    static Ending RunLimited(const std::vector<std::string>& arguments, const Limits& limits,
                             Output output = Output::Discard);
};

}  // namespace kesto::testing
