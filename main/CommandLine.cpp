/*
 * Turns argv into Options with CLI11 and decides whether the program goes on running. Each option
 * is bound to a field of the caller's Options, with validators that refuse bad text before it is
 * converted. Reachability and the wall clock go through local strings instead and are set only
 * after the whole parse succeeds. When an exit code is returned, the options may be only partly
 * filled and should not be used.
 */
#include "main/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>

#include "engine/time/WallClock.h"

namespace kesto {

namespace {

constexpr const char* PROGRAM = "kesto-rhymes";
// The catalogue among the built-in resources, the one file an assets folder cannot do without.
constexpr const char* CATALOGUE_FILE = "thumbnaildata.json";

// The largest --seconds: its frames must still be counted in a long long, with room to spare.
constexpr double MAX_SECONDS = 1e12;

std::string NotANumber(const char* what, const std::string& text) {
    return std::string("needs ") + what + " of 0 or more, not '" + text + "'";
}

// Accepts a whole number of 0 or more that fits a long long; the message says what is wanted,
// not a type's range.
CLI::Validator WholeNotNegative(const char* what) {
    // CLI11 takes an empty string from a validator as acceptance and any other text as the error
    // message. The pointer `what` is kept, not its text, so it must outlive the validator, as the
    // string literals passed here do.
    return CLI::Validator(
        [what](std::string& text) -> std::string {
            long long value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            // All the text must be used up: "12x" stops at the x and is refused, and so is an
            // empty text. A number too large for a long long sets the error, while "-3" parses and
            // falls to the last test.
            if (error == std::errc() && end == text.data() + text.size() && value >= 0) return {};
            return NotANumber(what, text);
        },
        "N");
}

// Accepts a whole number from 0 to `max`.
CLI::Validator WholeUpTo(const char* what, unsigned long long max) {
    return CLI::Validator(
        [what, max](std::string& text) -> std::string {
            unsigned long long value = 0;
            // Reading into an unsigned type, from_chars accepts no minus sign, so "-1" is refused
            // rather than wrapped round to a huge number.
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (error == std::errc() && end == text.data() + text.size() && value <= max) return {};
            return std::string("needs ") + what + " from 0 to " + std::to_string(max) + ", not '" + text + "'";
        },
        "N");
}

// Accepts a finite number from 0 to MAX_SECONDS.
CLI::Validator SecondsNotNegative(const char* what) {
    return CLI::Validator(
        [what](std::string& text) -> std::string {
            double value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            // from_chars also reads "inf" and "nan" as valid doubles, so isfinite has to turn them
            // away; "1.5" and "1e3" pass.
            const bool number = error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
            if (number && value >= 0 && value <= MAX_SECONDS) return {};
            return NotANumber(what, text);
        },
        "S");
}

// Accepts a readable folder that holds a catalogue: a mistyped folder would otherwise start an
// empty app that says nothing of why.
CLI::Validator AssetsFolder() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            namespace fs = std::filesystem;
            // With an error code the checks return false instead of throwing, so a path that
            // cannot be examined ends in one of the messages below.
            std::error_code error;
            if (!fs::is_directory(text, error)) return "the assets folder '" + text + "' is not a folder";
            const fs::path catalogue = fs::path(text) / CATALOGUE_FILE;
            if (!fs::is_regular_file(catalogue, error)) {
                return "the assets folder '" + text + "' holds no catalogue (" + CATALOGUE_FILE + ")";
            }
            // Opened only to see whether it can be read; the temporary stream closes at once.
            if (!std::ifstream(catalogue)) return "the assets folder '" + text + "' cannot be read";
            return {};
        },
        "DIR");
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, Options& options) {
    CLI::App app{"Kesto Rhymes: nursery-rhyme videos for small children"};
    // Usage lines name the program, wherever it was started from.
    app.name(PROGRAM);
    app.set_version_flag("--version", std::string(PROGRAM) + " " + KESTO_VERSION);
    app.add_flag("--headless", options.headless, "No window: virtual clock, silent audio");
    app.add_flag("--realtime", options.realtime, "Headless, but paced by the real clock");
    app.add_flag("--fullscreen", options.fullscreen, "Start fullscreen (F11 or Alt+Enter switch)");
    app.add_flag("--lock", options.lock,
                 "Lock mode: fullscreen, and closing or minimising the window asks a grown-up first");
    app.add_flag("--verbose", options.verbose, "Also print the informational lines of start-up");
    app.add_option("--seconds", options.seconds, "Run this many seconds, then quit")
        ->check(SecondsNotNegative("a number of seconds"));
    app.add_option("--frames", options.frames, "Run this many frames, then quit")
        ->check(WholeNotNegative("a whole number of frames"));
    app.add_option("--script", options.scriptPath, "Scenario file, one command a line")->check(CLI::ExistingFile);
    // Not checked for existence, as the file may be yet to be written and "-" names no file at
    // all.
    app.add_option("--trace", options.tracePath, "Write the trace (JSON lines) to FILE, or - for standard output");
    app.add_option("--data-dir", options.dataDir, "Persistent data folder (default: XDG data home + app id)");
    app.add_option("--config", options.configPath, "Operator configuration (JSON)")->check(CLI::ExistingFile);
    app.add_option("--remote-settings", options.remoteSettingsPath, "Remote-settings cache to use (JSON)")
        ->check(CLI::ExistingFile);
    app.add_option("--screenshot-dir", options.screenshotDir, "Folder for the scenario's screenshots");
    app.add_option("--assets", options.assetsDir, "Built-in resources folder (default: the installed assets)")
        ->check(AssetsFolder());
    // The option is kept so that --broker can name it as a requirement; --broker without
    // --send-push is a usage error.
    auto* sendPush = app.add_option("--send-push", options.sendPushPath,
                                    "Put the push message in FILE (JSON) into the data folder's push inbox, then exit")
                         ->check(CLI::ExistingFile);
    app.add_option(
           "--broker", options.brokerUrl,
           "With --send-push: publish the message to this MQTT broker (mqtt://HOST:PORT, mqtts://HOST:PORT) instead")
        ->needs(sendPush);
    app.add_option("--ads", options.adsPath, "Ads file: fill, latency and failure per ad network (JSON)")
        ->check(CLI::ExistingFile);
    app.add_option("--seed", options.seed, "Seed of the random source, to repeat a run (default: fresh each run)")
        ->check(WholeUpTo("a whole number", std::numeric_limits<unsigned>::max()));
    std::string now;
    app.add_option("--now", now, "Set the wall clock at start-up, UTC (2026-01-02T10:00:00Z); it moves on with the run")
        ->check([](const std::string& text) {
            return engine::WallClock::Parse(text) ? std::string()
                                                  : std::string("not a UTC date-time like 2026-01-02T10:00:00Z");
        });
    std::string network;
    app.add_option("--net", network, "Force network reachability")->check(CLI::IsMember({"on", "off"}));
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done);  // --help, --version
    } catch (const CLI::ParseError& error) {
        std::cerr << PROGRAM << ": " << error.what() << "\n"
                  << "Try '" << PROGRAM << " --help' for more information.\n";
        // One code for every usage error, in place of CLI11's own code for each kind.
        return 2;
    }
    // "off" stores false, which forces the network off, while a missing --net leaves the field
    // empty and forces nothing. IsMember has let only "on" and "off" through, so one comparison is
    // enough.
    if (!network.empty()) options.network = network == "on";
    if (!now.empty()) options.now = engine::WallClock::Parse(now);
    return std::nullopt;
}

}  // namespace kesto
