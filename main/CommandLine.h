#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace kesto {

// What the command line asks for. Absent values keep the built-in behaviour.
struct Options {
    bool headless = false;
    bool realtime = false;
    bool fullscreen = false;
    bool lock = false;     // lock mode: fullscreen, leaving the app only through the parental gate
    bool verbose = false;  // the informational lines of start-up too
    std::optional<double> seconds;
    std::optional<long long> frames;
    std::string scriptPath;
    std::string tracePath;
    std::string dataDir;
    std::string configPath;
    std::string remoteSettingsPath;
    std::string screenshotDir;
    std::string assetsDir;
    std::string adsPath;           // how the stand-in ad networks answer
    std::optional<bool> network;   // forces reachability on or off
    std::string sendPushPath;      // a message file to put into the push inbox, then exit
    std::string brokerUrl;         // with sendPushPath: publish it to this broker instead
    std::optional<unsigned> seed;  // the random source's seed; absent: the system's entropy
    // The wall clock at start-up ("2026-01-02T10:00:00Z"); absent: the system clock.
    std::optional<std::chrono::system_clock::time_point> now;
};

// Parses argv. Returns the exit code to end with at once (0 after --help or --version, 2 after
// a usage error, both with their message printed), or nothing to go on running.
std::optional<int> ParseCommandLine(int argc, char** argv, Options& options);

}  // namespace kesto
