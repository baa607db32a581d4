#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "sdk/adserver/AdKind.h"

namespace kesto::sdk::adserver {

// How one network answers requests for one kind of ad.
struct AdBehaviour {
    // The share of requests that are filled, 0..1.
    double fill = 1;
    // Seconds from a request to its answer.
    double latency = 1;
    // The message of a request that was not filled.
    std::string failure = "No fill";
};

// The ads file: per network and kind the fill, the latency and the failure message, and the seed
// that makes the fills repeatable. Anything it leaves out keeps the built-in behaviour, under
// which every request is filled after one second.
//
//   { "seed": 7,
//     "networks": { "admob": { "latency": 0.5, "banner": { "fill": 0 } },
//                   "kidoz": { "interstitial": { "fill": 0.5, "failure": "No inventory" } } } }
//
// Values at a network's level apply to all its kinds; a kind's own object overrides them.
class AdsFile {
public:
    static constexpr std::uint64_t DEFAULT_SEED = 1;

    std::uint64_t seed = DEFAULT_SEED;

    // The behaviour of one network for one kind (the built-in one unless the file set it).
    AdBehaviour Behaviour(const std::string& network, AdKind kind) const;
    void Set(const std::string& network, AdKind kind, AdBehaviour behaviour);

    // Reads a file. A file that cannot be read or is not a JSON object gives the built-in
    // behaviour; a value of the wrong type or out of range keeps the value it would have had.
    // Each problem is an error line of the log.
    static AdsFile Load(const std::filesystem::path& path);
    // The same from text; `origin` names it in log lines.
    static AdsFile Parse(const std::string& text, const std::string& origin);

private:
    std::map<std::pair<std::string, AdKind>, AdBehaviour> behaviours;
};

}  // namespace kesto::sdk::adserver
