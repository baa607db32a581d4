#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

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

    // What a command does when its turn comes. Returns an error text to fail the run, or empty.
    using Action = std::function<std::string(const Command&)>;
    // Checks a command's arguments when the file is read. Returns an error text, or empty.
    using Check = std::function<std::string(const std::vector<std::string>&)>;

    // Commands of the engine (wait, frames, net, pause, resume, quit, until) are built in;
    // subsystems add theirs.
    static void RegisterCommand(const std::string& name, Check check, Action action);
    static bool IsRegistered(const std::string& name);

    // Reads a scenario; on a malformed line returns the error "line N: ..." instead.
    static std::optional<std::string> Load(const std::string& text, std::vector<Command>& commands);
    static std::optional<std::string> LoadFile(const std::string& path, std::vector<Command>& commands);

    // Runs the commands; returns an error text ("line N: ...") when one failed.
    static std::optional<std::string> Run(const std::vector<Command>& commands);

    // Helpers for commands.
    static void RunFrames(long long count);
    static void RunSeconds(double seconds);
    static std::optional<double> ParseNumber(const std::string& text);
};

}  // namespace kesto::engine
