#pragma once

#include <string>
#include <string_view>

namespace kesto::engine {

// Which lines reach the terminal: every line, or only errors (an ordinary start is quiet).
enum class LogVerbosity { Quiet, Verbose };

// The platform log: info and error lines to standard error while the switch is on. Every line
// also reaches the trace, with whether the switch was on, so tests can see lines the user never
// would. May be called from any thread.
class Log {
public:
    static void Info(std::string_view text);
    static void Error(std::string_view text);
    // An error the person running the app must see (a download that failed, a video that will
    // not play): traced like Error, and on standard error even while the switch is off.
    static void Report(std::string_view text);

    // The global switch; start-up turns it off.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    // Echo lines to standard error even while the switch is on (off in tests and headless runs
    // that write a trace to standard output).
    static void SetEcho(bool echo);
    // Quiet leaves info lines out of standard error (they still reach the trace).
    static void SetVerbosity(LogVerbosity verbosity);
};

}  // namespace kesto::engine
