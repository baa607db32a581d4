#pragma once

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
};

}  // namespace kesto::testing
