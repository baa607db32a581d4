/*
 * Funnels the public calls into one Write, which offers each line to the trace before any filter
 * decides whether it also reaches standard error.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"

namespace kesto::engine {

namespace {
std::atomic<bool> enabled{true};
std::atomic<bool> echo{true};
std::atomic<LogVerbosity> verbosity{LogVerbosity::Verbose};
std::mutex outputMutex;

// Always bypasses only the enabled switch; with echo off, even such a line stays out of standard
// error.
enum class Reach { Switched, Always };

void Write(const char* level, std::string_view text, bool isError, Reach reach = Reach::Switched) {
    // Read once, so the traced "on" and the decision to print agree even if another thread flips
    // the switch in between.
    const bool on = enabled.load();
    Trace::Emit([&] { return Trace::Json{{"ev", "log"}, {"level", level}, {"text", std::string(text)}, {"on", on}}; });
    const bool shown = on || reach == Reach::Always;
    if (shown && echo.load() && (isError || verbosity.load() == LogVerbosity::Verbose)) {
        // Held across the whole chain of insertions, so lines from different threads do not mix.
        std::lock_guard lock(outputMutex);
        std::cerr << "[" << level << "] " << text << '\n';
    }
}
}  // namespace

void Log::Info(std::string_view text) { Write("info", text, false); }
void Log::Error(std::string_view text) { Write("error", text, true); }
void Log::Report(std::string_view text) { Write("error", text, true, Reach::Always); }
void Log::SetVerbosity(LogVerbosity level) { verbosity = level; }
void Log::SetEnabled(bool on) { enabled = on; }
bool Log::IsEnabled() { return enabled; }
void Log::SetEcho(bool on) { echo = on; }

}  // namespace kesto::engine
