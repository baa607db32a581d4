#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace kesto::engine {

// A scenario: one command a line, run in order, each command running frames or acting on the
// app between frames. A whole file is checked before any frame runs, so a typing error stops
// the run at once with its line number.
class Scenario {
public:
    struct Command {
        int line = 0;
        std::string name;
        std::vector<std::string> args;
    };

    // What a command does when its turn comes; a failure ends the run.
    using Action = std::function<Result<>(const Command&)>;
    // Checks a command's arguments when the file is read.
    using Check = std::function<Result<>(const std::vector<std::string>&)>;

    // Commands of the engine (wait, frames, net, pause, resume, quit, until) are built in;
    // subsystems add theirs.
    static void RegisterCommand(const std::string& name, Check check, Action action);
    static bool IsRegistered(const std::string& name);

    // Reads a scenario; a malformed line fails with "line N: ...".
    static Result<std::vector<Command>> Load(const std::string& text);
    static Result<std::vector<Command>> LoadFile(const std::string& path);

    // Runs the commands; fails with "line N: ..." when one failed.
    static Result<> Run(const std::vector<Command>& commands);

    // Helpers for commands.
    // A check: success when the arguments fit, else the failure "usage: USAGE".
    static Result<> CheckUsage(bool argumentsFit, const std::string& usage);
    static void RunFrames(long long count);
    static void RunSeconds(double seconds);
    // A finite number of the whole text, at most MAX_NUMBER either way; absent otherwise.
    static std::optional<double> ParseNumber(const std::string& text);
    static constexpr double MAX_NUMBER = 1e12;
};

}  // namespace kesto::engine
