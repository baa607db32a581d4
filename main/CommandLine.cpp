#include "main/CommandLine.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "engine/time/WallClock.h"

namespace kesto {

std::optional<int> ParseCommandLine(int argc, char** argv, Options& options) {
    CLI::App app{"Kesto Rhymes: nursery-rhyme videos for small children"};
    app.set_version_flag("--version", std::string("kesto-rhymes ") + KESTO_VERSION);
    app.add_flag("--headless", options.headless, "No window: virtual clock, silent audio");
    app.add_flag("--realtime", options.realtime, "Headless, but paced by the real clock");
    app.add_option("--seconds", options.seconds, "Run this many seconds, then quit")->check(CLI::NonNegativeNumber);
    app.add_option("--frames", options.frames, "Run this many frames, then quit")->check(CLI::NonNegativeNumber);
    app.add_option("--script", options.scriptPath, "Scenario file, one command a line")->check(CLI::ExistingFile);
    app.add_option("--trace", options.tracePath, "Write the trace (JSON lines) to FILE, or - for standard output");
    app.add_option("--data-dir", options.dataDir, "Persistent data folder (default: XDG data home + app id)");
    app.add_option("--config", options.configPath, "Operator configuration (JSON)")->check(CLI::ExistingFile);
    app.add_option("--remote-settings", options.remoteSettingsPath, "Remote-settings cache to use (JSON)")
        ->check(CLI::ExistingFile);
    app.add_option("--screenshot-dir", options.screenshotDir, "Folder for the scenario's screenshots");
    app.add_option("--assets", options.assetsDir, "Built-in resources folder (default: the installed assets)");
    app.add_option("--send-push", options.sendPushPath,
                   "Put the push message in FILE (JSON) into the data folder's push inbox, then exit")
        ->check(CLI::ExistingFile);
    app.add_option("--ads", options.adsPath, "Ads file: fill, latency and failure per ad network (JSON)")
        ->check(CLI::ExistingFile);
    app.add_option("--seed", options.seed, "Seed of the random source, to repeat a run (default: fresh each run)");
    std::string now;
    app.add_option("--now", now, "Set the wall clock at start-up, UTC (2026-01-02T10:00:00Z); it moves on with the run")
        ->check([](const std::string& text) {
            return engine::WallClock::Parse(text) ? std::string() : std::string("not a UTC date-time like 2026-01-02T10:00:00Z");
        });
    std::string network;
    app.add_option("--net", network, "Force network reachability")->check(CLI::IsMember({"on", "off"}));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return code == 0 ? 0 : 2;
    }
    if (!network.empty()) options.network = network == "on";
    if (!now.empty()) options.now = engine::WallClock::Parse(now);
    return std::nullopt;
}

}  // namespace kesto
